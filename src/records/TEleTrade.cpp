/*
 * Fills the trades grid and the trade totals grid from the library's trade and trade-summary
 * records. Detail rows use interned TextIds: column indices and direction, offset and hedge texts
 * are built once, and each trade's key is interned from its raw field bytes. Rows are staged in
 * m_details, which tracks applied and staged keys; ApplyTrades writes them to the bound details
 * model. A trade not seen before, in the own session, also leaves a status line and possibly a
 * queued notice, which FlushTradeMessages hands on. Totals rows use plain string keys and check
 * the model for an existing row.
 */
#include "records/TEleTrade.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/ThostRecords.h"
#include "market/DataDictionary.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "records/RecordContext.h"
#include "records/RecordFieldTexts.h"
#include "records/RecordText.h"

#include <QLoggingCategory>

namespace velmora {

namespace {

Q_LOGGING_CATEGORY(lcTrades, "velmora.records.trades")

QChar totalsKeySeparator()
{
    return QChar(0x1F);
}

// Column numbers of the trades grid, looked up once.
struct DetailColumns
{
    explicit DetailColumns(const GridColumnSet &c)
        : tradeId(c.indexOf(u"colTradeID")), instrument(c.indexOf(u"colTradeDetailInstrument")),
          direction(c.indexOf(u"colChengJiaoSell")), offset(c.indexOf(u"colChengJiaoDetailClose")),
          volume(c.indexOf(u"colTradeDetailNumber")), price(c.indexOf(u"colTradeDetailPrice")),
          exchange(c.indexOf(u"colTradeExchange")), time(c.indexOf(u"colTradeDetailTradeTime")),
          sequence(c.indexOf(u"colTradeDetailSquence")), sysId(c.indexOf(u"colTradeDetailSysid")),
          commission(c.indexOf(u"colTradeDetailCommission")),
          account(c.indexOf(u"colTradeDetailUserID")), hedge(c.indexOf(u"colTradeDetailHedge")),
          product(c.indexOf(u"colTradeDetailProductID")),
          operatorId(c.indexOf(u"colTradeDetailOperator")),
          investorName(c.indexOf(u"colTradeDetailName"))
    {}
    int tradeId, instrument, direction, offset, volume, price, exchange, time, sequence, sysId,
        commission, account, hedge, product, operatorId, investorName;
};

const DetailColumns &detailColumns()
{
    // A function-local static, initialised on the first call, so the column indices are looked up
    // once for the program's lifetime.
    static const DetailColumns columns(GridCatalog::columns(GridId::ChengJiaoDetail));
    return columns;
}

// The dictionary texts a trade shows, by code.
struct TradeCodes
{
    CodeTexts offset{&OffsetFlagText};
    CodeTexts hedge{&HedgeFlagText};
    // The buy and sell texts are interned once, so each trade only copies a TextId.
    TextId buy = TextPool::instance().intern(RecordText::directionCell('0'));
    TextId sell = TextPool::instance().intern(RecordText::directionCell('1'));
    TextId noDirection = TextPool::instance().intern(QStringLiteral(" -"));

    static const TradeCodes &get()
    {
        static const TradeCodes codes;
        return codes;
    }
    TextId direction(char code) const
    {
        // Any code other than '0' or '1' shows as " -".
        return code == '0' ? buy : code == '1' ? sell : noDirection;
    }
};

} // namespace

TEleTrade::TEleTrade(RecordContext &context)
    : m_context(context), m_details(GridCatalog::columns(GridId::ChengJiaoDetail)),
      m_totals(GridCatalog::columns(GridId::ChengJiaoCollect))
{}

void TEleTrade::bindModels(RecordTableModel *details, RecordTableModel *totals)
{
    m_detailsModel = details;
    m_totalsModel = totals;
}

QString TEleTrade::TradeKey(const QString &account, const CThostFtdcTradeField &trade)
{
    // The parts are joined with no separator. TradeID is trimmed; the other fields go in as the
    // record holds them.
    return account + RecordText::trimmed(trade.TradeID) + RecordText::field(trade.ExchangeID) +
           RecordText::code(trade.Direction) + RecordText::field(trade.OrderSysID) +
           RecordText::code(trade.HedgeFlag);
}

TextId TEleTrade::tradeKey(const QString &account, const CThostFtdcTradeField &trade)
{
    // TradeKey() once per trade: afterwards its parts' bytes find the key.
    KeyBytes bytes;
    bytes.add(account);
    bytes.add(trade.TradeID);
    bytes.add(trade.ExchangeID);
    bytes.add(trade.Direction);
    bytes.add(trade.OrderSysID);
    bytes.add(trade.HedgeFlag);
    return m_fields.made(bytes.view(), [&] {
        KeyText key; // TradeKey()
        key.add(account);
        key.addField(trade.TradeID, true);
        key.addField(trade.ExchangeID);
        key.addCode(trade.Direction);
        key.addField(trade.OrderSysID);
        key.addCode(trade.HedgeFlag);
        return key.text();
    });
}

GridCell TEleTrade::priceCell(TextId instrument, double price)
{
    // Price cells are formed through m_prices for each instrument, together with the context.
    return m_prices.cell(instrument, price, m_context);
}

void TEleTrade::OnTrade(const MessageEnvelope *envelope, const QString &account)
{
    try {
        const auto *record = EnvelopeReader::record<CThostFtdcTradeField>(envelope);
        if (record == nullptr)
            return;
        // The record is copied once, and every later read uses the copy.
        const CThostFtdcTradeField trade = *record;
        const TextId tradeId = m_fields.trimmed(trade.TradeID);
        // A trade without a trade id gives no row.
        if (tradeId == TextPool::Empty)
            return;
        // The row belongs to the account the library names in the trade.
        QString rowAccount = TextPool::instance().text(m_fields.trimmed(trade.AccountID));
        if (rowAccount.isEmpty())
            rowAccount = account;
        const std::optional<AccountFacts> facts = m_context.findAccount(rowAccount);
        if (!facts)
            return;

        const TextId key = tradeKey(account, trade);
        // A trade is new when it is neither a row already applied nor an insert staged earlier in
        // this batch.
        const bool isNew = m_details.RecallKey(key) < 0 && m_details.StagedInsert(key) == nullptr;

        const DetailColumns &c = detailColumns();
        const TradeCodes &codes = TradeCodes::get();
        const TextId instrument = m_fields.trimmed(trade.InstrumentID);
        TblCacheEntry entry = m_details.MakeEntry(key);
        entry.set(c.tradeId, GridCell::text(tradeId));
        entry.set(c.instrument, GridCell::text(instrument));
        entry.set(c.direction, GridCell::text(codes.direction(trade.Direction)));
        entry.set(c.offset, GridCell::text(codes.offset(trade.OffsetFlag)));
        entry.set(c.volume, GridCell::integer(trade.Volume));
        entry.set(c.price, priceCell(instrument, trade.Price));
        entry.set(c.exchange, GridCell::text(exchangeText(m_fields.trimmed(trade.ExchangeID))));
        entry.set(c.time, GridCell::text(m_fields.field(trade.TradeTime)));
        entry.set(c.sequence, GridCell::integer(trade.SequenceNo));
        entry.set(c.sysId, GridCell::text(m_fields.trimmed(trade.OrderSysID)));
        entry.set(c.commission, GridCell::number(trade.Commission));
        entry.set(c.account, GridCell::text(m_fields.trimmed(trade.InvestorID)));
        entry.set(c.hedge, GridCell::text(codes.hedge(trade.HedgeFlag)));
        entry.set(c.product, GridCell::text(m_fields.trimmed(trade.ProductID)));
        entry.set(c.operatorId, GridCell::text(m_fields.trimmed(trade.UserID)));
        entry.set(c.investorName, GridCell::text(m_fields.text(facts->investorName)));
        // A trade repeated before the batch is applied replaces its staged insert. Staging it as
        // an update would target a row the model does not hold yet.
        if (isNew)
            m_details.StageInsert(std::move(entry));
        else if (m_details.StagedInsert(key) != nullptr)
            m_details.StageInsert(std::move(entry));
        else
            m_details.StageUpdate(std::move(entry));

        // Repeat deliveries of a trade, and trades outside the own session, change the grid only.
        // They give no status line or notice.
        if (!isNew || !m_context.ownSession())
            return;
        const QString instrumentText = TextPool::instance().text(instrument);
        const QString offset = OffsetFlagText(trade.OffsetFlag);
        const QString direction = RecordText::directionCell(trade.Direction);
        // Each new trade overwrites the line, so a flush shows only the last trade since the
        // previous flush.
        m_statusText = account + QStringLiteral(" 交易成功: ") + instrumentText + QLatin1Char(' ') +
                       direction + QLatin1Char(' ') + offset + QStringLiteral(" 数量") +
                       QString::number(trade.Volume) + QStringLiteral("手 价格") +
                       RecordText::messagePrice(trade.Price);
        const RecordHooks &hooks = m_context.hooks();
        // A notice is built only when the hook exists and asks for trade notices.
        if (hooks.noticeWanted && hooks.noticeWanted(EventNoticeQueue::Trade)) {
            EventNoticeQueue::Entry notice;
            notice.accountId = account.trimmed();
            notice.orderSysId = RecordText::trimmed(trade.OrderSysID);
            notice.instrument = instrumentText;
            // Direction '0' gives 0 and every other code gives 1. A digit offset flag gives its
            // value, for example '3' gives 3; anything else gives 0.
            notice.direction = trade.Direction == '0' ? 0 : 1;
            notice.offset =
                trade.OffsetFlag >= '0' && trade.OffsetFlag <= '9' ? trade.OffsetFlag - '0' : 0;
            notice.price = trade.Price;
            notice.volume = trade.Volume;
            notice.kind = EventNoticeQueue::Trade;
            if (hooks.queueNotice)
                hooks.queueNotice(notice);
            // The flag is set even without a queue hook, so the next flush still asks for a drain.
            m_noticesPending = true;
        }
    } catch (...) {
        qCWarning(lcTrades) << "trade record of" << account << "dropped";
    }
}

TextId TEleTrade::exchangeText(TextId exchangeId)
{
    // Each exchange id is converted to display text once and then served from m_exchangeTexts.
    auto known = m_exchangeTexts.constFind(exchangeId);
    if (known == m_exchangeTexts.constEnd())
        known = m_exchangeTexts.insert(exchangeId, TextPool::instance().intern(ExchangeText(
                                                       TextPool::instance().text(exchangeId))));
    return *known;
}

void TEleTrade::FlushTradeMessages()
{
    const RecordHooks &hooks = m_context.hooks();
    // At most one drain request per flush, however many notices were queued.
    if (m_noticesPending) {
        m_noticesPending = false;
        if (hooks.postDrainNotices)
            hooks.postDrainNotices();
    }
    // The line is cleared after the flush even when no status hook is set.
    if (!m_statusText.isEmpty()) {
        if (hooks.showEventStatus)
            hooks.showEventStatus(m_statusText, false, true);
        m_statusText.clear();
    }
}

void TEleTrade::ApplyTrades()
{
    // Nothing is applied while no details model is bound.
    if (m_detailsModel)
        m_details.ApplyTo(*m_detailsModel);
}

void TEleTrade::OnTradeTotal(const MessageEnvelope *envelope, const QString &account)
{
    try {
        const auto *summary = EnvelopeReader::record<TradeSummaryField>(envelope);
        if (summary == nullptr)
            return;
        const QString instrument = RecordText::trimmed(summary->InstrumentID);
        if (instrument.isEmpty())
            return;
        // Without an AccountID in the summary, the trimmed account argument is used.
        QString rowAccount = RecordText::trimmed(summary->AccountID);
        if (rowAccount.isEmpty())
            rowAccount = account.trimmed();
        const std::optional<AccountFacts> facts = m_context.findAccount(rowAccount);
        if (!facts)
            return;

        const QString direction = RecordText::directionCell(summary->Direction);
        const QString offset = OffsetFlagText(summary->OffsetFlag);
        const QString hedge = HedgeFlagText(summary->HedgeFlag);
        // The exchange is not part of the match: one row per account, instrument, direction,
        // hedge flag and offset.
        const QString key = rowAccount + totalsKeySeparator() + instrument + totalsKeySeparator() +
                            direction.trimmed() + totalsKeySeparator() + hedge +
                            totalsKeySeparator() + offset;

        TblCacheEntry entry = m_totals.MakeEntry(key);
        entry.set(u"colChengJiaoCollectInstrumentID", instrument);
        // The exchange is rewritten from each summary, so a row that merges exchanges shows the
        // last one.
        entry.set(u"cxGridColumn5", ExchangeText(RecordText::trimmed(summary->ExchangeID)));
        entry.set(u"colChengJiaoCollectSell", direction);
        entry.set(u"colChengJiaoCollectClose", offset);
        entry.set(u"cxViewChengJiaoCollectColumn2", summary->Volume);
        entry.set(u"cxViewChengJiaoCollectColumn3",
                  m_context.instrumentPrice(instrument, summary->AveragePrice));
        entry.set(u"cxViewChengJiaoCollectColumn4", summary->Commission);
        entry.set(u"colTradeTotalUserID", rowAccount);
        entry.set(u"colTradeTotalHedge", hedge);
        entry.set(u"colTradeTotalProductID", RecordText::trimmed(summary->ProductID));
        entry.set(u"colTradeTotalName", facts->investorName);
        // An existing row is found only in the model's applied rows, not in this batch's staging.
        // Without a model, every summary is staged as an insert.
        const bool hasRow = m_totalsModel != nullptr && m_totalsModel->rowOfKey(key) >= 0;
        if (hasRow)
            m_totals.StageUpdate(std::move(entry));
        else
            m_totals.StageInsert(std::move(entry));
    } catch (...) {
        qCWarning(lcTrades) << "trade summary of" << account << "dropped";
    }
}

void TEleTrade::ApplyTradeTotals()
{
    // Nothing is applied while no totals model is bound.
    if (m_totalsModel)
        m_totals.ApplyTo(*m_totalsModel);
}

} // namespace velmora
