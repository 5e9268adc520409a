#include "records/TEleTrade.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/ThostRecords.h"
#include "market/DataDictionary.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "records/RecordContext.h"
#include "records/RecordText.h"

#include <QLoggingCategory>

namespace velmora {

namespace {

Q_LOGGING_CATEGORY(lcTrades, "velmora.records.trades")

QChar separator()
{
    return QChar(0x1F);
}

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
    return account + RecordText::trimmed(trade.TradeID) + RecordText::field(trade.ExchangeID) +
           RecordText::code(trade.Direction) + RecordText::field(trade.OrderSysID) +
           RecordText::code(trade.HedgeFlag);
}

void TEleTrade::OnTrade(const MessageEnvelope *envelope, const QString &account)
{
    try {
        const auto *record = EnvelopeReader::record<CThostFtdcTradeField>(envelope);
        if (record == nullptr)
            return;
        const CThostFtdcTradeField trade = *record;
        const QString tradeId = RecordText::trimmed(trade.TradeID);
        if (tradeId.isEmpty())
            return;
        // The row belongs to the account the library names in the trade.
        QString rowAccount = RecordText::trimmed(trade.AccountID);
        if (rowAccount.isEmpty())
            rowAccount = account;
        const std::optional<AccountFacts> facts = m_context.findAccount(rowAccount);
        if (!facts)
            return;

        const QString key = TradeKey(account, trade);
        const bool isNew = m_details.RecallKey(key) < 0 && m_details.StagedInsert(key) == nullptr;

        const QString instrument = RecordText::trimmed(trade.InstrumentID);
        const QString offset = OffsetFlagText(trade.OffsetFlag);
        TblCacheEntry entry = m_details.MakeEntry(key);
        entry.set(u"colTradeID", tradeId);
        entry.set(u"colTradeDetailInstrument", instrument);
        entry.set(u"colChengJiaoSell",
                  RecordText::directionCell(trade.Direction, QStringLiteral(" -")));
        entry.set(u"colChengJiaoDetailClose", offset);
        entry.set(u"colTradeDetailNumber", trade.Volume);
        entry.set(u"colTradeDetailPrice", m_context.instrumentPrice(instrument, trade.Price));
        entry.set(u"colTradeExchange", ExchangeText(RecordText::trimmed(trade.ExchangeID)));
        entry.set(u"colTradeDetailTradeTime", RecordText::field(trade.TradeTime));
        entry.set(u"colTradeDetailSquence", trade.SequenceNo);
        entry.set(u"colTradeDetailSysid", RecordText::trimmed(trade.OrderSysID));
        entry.set(u"colTradeDetailCommission", trade.Commission);
        entry.set(u"colTradeDetailUserID", RecordText::trimmed(trade.InvestorID));
        entry.set(u"colTradeDetailHedge", HedgeFlagText(trade.HedgeFlag));
        entry.set(u"colTradeDetailProductID", RecordText::trimmed(trade.ProductID));
        entry.set(u"colTradeDetailOperator", RecordText::trimmed(trade.UserID));
        entry.set(u"colTradeDetailName", facts->investorName);
        if (isNew)
            m_details.StageInsert(std::move(entry));
        else if (m_details.StagedInsert(key) != nullptr)
            m_details.StageInsert(std::move(entry));
        else
            m_details.StageUpdate(std::move(entry));

        if (!isNew || !m_context.ownSession())
            return;
        const QString direction = RecordText::directionCell(trade.Direction);
        m_statusText = account + QStringLiteral(" 交易成功: ") + instrument + QLatin1Char(' ') +
                       direction + QLatin1Char(' ') + offset + QStringLiteral(" 数量") +
                       QString::number(trade.Volume) + QStringLiteral("手 价格") +
                       RecordText::messagePrice(trade.Price);
        const RecordHooks &hooks = m_context.hooks();
        if (hooks.noticeWanted && hooks.noticeWanted(EventNoticeQueue::Trade)) {
            EventNoticeQueue::Entry notice;
            notice.accountId = account.trimmed();
            notice.orderSysId = RecordText::trimmed(trade.OrderSysID);
            notice.instrument = instrument;
            notice.direction = trade.Direction == '0' ? 0 : 1;
            notice.offset =
                trade.OffsetFlag >= '0' && trade.OffsetFlag <= '9' ? trade.OffsetFlag - '0' : 0;
            notice.price = trade.Price;
            notice.volume = trade.Volume;
            notice.kind = EventNoticeQueue::Trade;
            if (hooks.queueNotice)
                hooks.queueNotice(notice);
            m_noticesPending = true;
        }
    } catch (...) {
        qCWarning(lcTrades) << "trade record of" << account << "dropped";
    }
}

void TEleTrade::FlushTradeMessages()
{
    const RecordHooks &hooks = m_context.hooks();
    if (m_noticesPending) {
        m_noticesPending = false;
        if (hooks.postDrainNotices)
            hooks.postDrainNotices();
    }
    if (!m_statusText.isEmpty()) {
        if (hooks.showEventStatus)
            hooks.showEventStatus(m_statusText, false, true);
        m_statusText.clear();
    }
}

void TEleTrade::ApplyTrades()
{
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
        const QString key = rowAccount + separator() + instrument + separator() +
                            direction.trimmed() + separator() + hedge + separator() + offset;

        TblCacheEntry entry = m_totals.MakeEntry(key);
        entry.set(u"colChengJiaoCollectInstrumentID", instrument);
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
    if (m_totalsModel)
        m_totals.ApplyTo(*m_totalsModel);
}

} // namespace velmora
