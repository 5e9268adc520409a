/*
 * Maintains two grids from the library's position records: position totals and position details.
 * Each On* call stages an insert, update or removal in its KeyedGridStage, keyed by text parts
 * joined with separator(). The matching Apply* call writes the staged batch to the model given in
 * bindModels. Totals change only for known accounts. Details are removed by volume first and
 * checked against the account list only when they stay.
 */
#include "records/TElePosition.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/ThostRecords.h"
#include "market/DataDictionary.h"
#include "records/RecordContext.h"
#include "records/RecordText.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmora {

namespace {

Q_LOGGING_CATEGORY(lcPositions, "velmora.records.positions")

QChar separator()
{
    // Joins key parts so that, for example, "A1"+"B" and "A"+"1B" give different keys, as long as
    // no part contains this character.
    return QChar(0x1F);
}

// The library's "no value" marker, written as 0 in the exchange margin cell.
constexpr double kMissingValue = 1.7e308;

// The sum of two volumes of a record, held to the int range however large the figures are.
int volumeSum(std::int32_t first, std::int32_t second)
{
    // The sum is taken in 64 bits and then clamped. For example, 2147483647 + 1 gives 2147483648,
    // which is held to 2147483647 instead of wrapping to a negative number.
    return int(std::clamp<std::int64_t>(std::int64_t(first) + second,
                                        std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

} // namespace

TElePosition::TElePosition(RecordContext &context)
    : m_context(context), m_totals(GridId::ChiCangCollect), m_details(GridId::ChiCangDetail)
{}

void TElePosition::bindModels(RecordTableModel *totals, RecordTableModel *details)
{
    m_totals.bind(totals);
    m_details.bind(details);
}

void TElePosition::OnPositionTotal(const MessageEnvelope *envelope, const QString &account)
{
    try {
        const auto *position = EnvelopeReader::record<PositionSummaryField>(envelope);
        if (position == nullptr)
            return;
        const QString instrument = RecordText::trimmed(position->InstrumentID);
        // Only the direction codes '0' and '1' can form a row; any other code drops the record.
        if (instrument.isEmpty() || (position->Direction != '0' && position->Direction != '1'))
            return;
        // The account check comes before the quantity check, so a zero-total record of an unknown
        // account leaves its row in place.
        const std::optional<AccountFacts> facts = m_context.findAccount(account);
        if (!facts)
            return;

        const QString direction = RecordText::directionCell(position->Direction);
        const QString hedge = HedgeFlagText(position->HedgeFlag);
        // The key uses the trimmed account and direction text, with instrument and hedge text as
        // they are. Records differing only in surrounding spaces therefore meet in one row.
        const QString key = account.trimmed() + separator() + instrument + separator() +
                            direction.trimmed() + separator() + hedge;

        // A total of zero or less removes the row and stages nothing else.
        if (position->TotalPosition <= 0) {
            m_totals.remove(key);
            return;
        }
        TblCacheEntry entry = m_totals.makeEntry(key);
        const bool isNew = !m_totals.hasRow(key);
        if (isNew) {
            // These cells keep the values of the record that opened the row.
            entry.set(u"colChiCangCollectInstrument", instrument);
            entry.set(u"colPositionCollectProductID", RecordText::trimmed(position->ProductID));
            entry.set(u"colChiCangSell", direction);
            entry.set(u"colChiCangHedge", hedge);
            entry.set(u"colChiCangExchange",
                      ExchangeText(RecordText::trimmed(position->ExchangeID)));
            // The last settlement price is fixed when the row opens and is not updated later.
            entry.set(u"colChiCangLastSettlement",
                      m_context.instrumentPrice(instrument, position->LastSettlementPrice));
            entry.set(u"colChiCangUserID", account.trimmed());
        }
        // Quantities, prices, margin and profits are rewritten from every record.
        entry.set(u"colChiCangTotalPosition", position->TotalPosition);
        entry.set(u"colChiCangTodayPosition", position->TodayPosition);
        // The closable count is the sum of the record's two closable volumes, clamped to the int
        // range.
        entry.set(u"colPositonCollectCanClose",
                  volumeSum(position->ClosableFirst, position->ClosableSecond));
        entry.set(u"colChiCangLastPrice",
                  m_context.instrumentPrice(instrument, position->LastPrice));
        entry.set(u"colChiCangAveriagePrice",
                  m_context.instrumentPrice(instrument, position->AveragePrice));
        entry.set(u"colPositionOpenPrice",
                  m_context.instrumentPrice(instrument, position->OpenPrice));
        entry.set(u"colChiCangMargin", position->Margin);
        entry.set(u"colChiCangPositionProfit", position->PositionProfit);
        entry.set(u"colChiCangCloseProfit", position->CloseProfit);
        entry.set(u"colChiCangTotalProfit", position->TotalProfit);
        entry.set(u"colChiCangCloseVolume", position->CloseVolume);
        // Strictly above the marker: a value exactly equal to it is shown as it stands.
        entry.set(u"colPositionTotalExchangeMargin",
                  position->ExchangeMargin > kMissingValue ? 0.0 : position->ExchangeMargin);
        entry.set(u"colChiCangName", facts->investorName);
        if (isNew)
            m_totals.insert(std::move(entry));
        else
            m_totals.update(std::move(entry));
    } catch (...) {
        qCWarning(lcPositions) << "position summary of" << account << "dropped";
    }
}

void TElePosition::ApplyPositionTotals()
{
    m_totals.apply();
}

void TElePosition::OnPositionDetail(const MessageEnvelope *envelope, const QString &account)
{
    try {
        const auto *detail =
            EnvelopeReader::record<CThostFtdcInvestorPositionDetailField>(envelope);
        // A null record yields an empty instrument and is skipped.
        const QString instrument = detail ? RecordText::trimmed(detail->InstrumentID) : QString();
        if (!instrument.isEmpty()) {
            const QString tradeId = RecordText::trimmed(detail->TradeID);
            const QString exchange = ExchangeText(RecordText::trimmed(detail->ExchangeID));
            const QString hedge = HedgeFlagText(detail->HedgeFlag);
            const QString direction =
                RecordText::directionCell(detail->Direction, QStringLiteral(" -"));
            // The key holds the raw trade id already trimmed and the direction text trimmed, so it
            // matches whatever padding the cells carry.
            const QString key = account.trimmed() + separator() + tradeId + separator() + exchange +
                                separator() + hedge + separator() + direction.trimmed();
            // A volume below one removes the row before the account check, unlike the totals path.
            if (detail->Volume < 1) {
                m_details.remove(key);
            } else if (const std::optional<AccountFacts> facts = m_context.findAccount(account)) {
                // Every cell is written on each record, so a detail row always mirrors the latest
                // record for its key.
                TblCacheEntry entry = m_details.makeEntry(key);
                entry.set(u"colChiCangDetailTradeID", tradeId);
                entry.set(u"colChiCangDetailInstrument", instrument);
                entry.set(u"colChiCangDetailSell", direction);
                entry.set(u"colChiCangOpenDay", RecordText::field(detail->OpenDate));
                // This column is always a dash.
                entry.set(u"cxViewChiCangDetailColumn10", RecordText::dash());
                entry.set(u"cxViewChiCangDetailColumn2",
                          m_context.instrumentPrice(instrument, detail->OpenPrice));
                entry.set(u"cxViewChiCangDetailColumn3",
                          m_context.instrumentPrice(instrument, detail->LastSettlementPrice));
                entry.set(u"colChiCangDetailNumber", detail->Volume);
                entry.set(u"cxViewChiCangDetailColumn5", detail->PositionProfitByDate);
                entry.set(u"cxViewChiCangDetailColumn6", detail->Margin);
                entry.set(u"cxViewChiCangDetailColumn7", detail->CloseVolume);
                entry.set(u"cxViewChiCangDetailColumn8", detail->CloseProfitByDate);
                entry.set(u"cxViewChiCangDetailHedge", hedge);
                entry.set(u"colChiCangDetailExchange", exchange);
                entry.set(u"cxViewChiCangDetailColumn12", TradeTypeText(detail->TradeType));
                entry.set(u"cxViewChiCangDetailColumn13",
                          RecordText::trimmed(detail->CombInstrumentID));
                entry.set(u"colPositionDetailUserID", account.trimmed());
                entry.set(u"colPositionDetailProductID", RecordText::trimmed(detail->ProductID));
                entry.set(u"colPositionDetailName", facts->investorName);
                if (m_details.hasRow(key))
                    m_details.update(std::move(entry));
                else
                    m_details.insert(std::move(entry));
            }
        }
    } catch (...) {
        qCWarning(lcPositions) << "position detail of" << account << "dropped";
    }
}

void TElePosition::ApplyPositionDetails()
{
    m_details.apply();
}

} // namespace velmora
