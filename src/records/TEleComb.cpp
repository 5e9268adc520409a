/*
 * Keeps the combination-positions grid in step with the library's combination detail records. Each
 * record is staged under a key of investor, trimmed trade number and exchange text, and
 * ApplyCombinations writes the staged batch to the bound model. A record without an instrument is
 * ignored, and one whose amount is zero or less removes its row. Otherwise the row is inserted or
 * updated, but only for an investor found in the account list. The last record of a reply sets
 * m_firstReplyDone, whatever it held.
 */
#include "records/TEleComb.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/ThostRecords.h"
#include "market/DataDictionary.h"
#include "records/RecordContext.h"
#include "records/RecordText.h"

#include <QLoggingCategory>

namespace velmora {

namespace {

Q_LOGGING_CATEGORY(lcCombinations, "velmora.records.combinations")

} // namespace

TEleComb::TEleComb(RecordContext &context) : m_context(context), m_legs(GridId::ChiCangGroup) {}

void TEleComb::bindModel(RecordTableModel *combinations)
{
    m_legs.bind(combinations);
}

void TEleComb::OnCombinationPosition(const MessageEnvelope *envelope, const QString &account)
{
    try {
        const auto *leg =
            EnvelopeReader::record<CThostFtdcInvestorPositionCombineDetailField>(envelope);
        // A null record yields an empty instrument and is skipped the same way.
        const QString instrument = leg ? RecordText::trimmed(leg->InstrumentID) : QString();
        if (!instrument.isEmpty()) {
            QString investor = RecordText::trimmed(leg->InvestorID);
            // Without an investor in the record, the account the reply came for is used.
            if (investor.isEmpty())
                investor = account.trimmed();
            const QString tradeId = RecordText::field(leg->TradeID);
            const QString exchange = ExchangeText(RecordText::trimmed(leg->ExchangeID));
            // Looked up from the first record on: a leg delivered again during the login
            // replay updates its row rather than showing twice.
            const QString key = investor + QChar(0x1F) + tradeId.trimmed() + QChar(0x1F) + exchange;
            if (leg->TotalAmt <= 0) {
                // A removal needs no account-list check, so a leg whose investor is not on the
                // list can still leave the grid.
                m_legs.remove(key);
            } else if (const std::optional<AccountFacts> facts = m_context.findAccount(investor)) {
                TblCacheEntry entry = m_legs.makeEntry(key);
                const bool isNew = !m_legs.hasRow(key);
                // Descriptive cells are written only when the row opens. A later record of the
                // same leg changes only the amount.
                if (isNew) {
                    entry.set(u"ColCombInstrument", instrument);
                    entry.set(u"ColCombSell", RecordText::directionCell(leg->Direction));
                    entry.set(u"ColCombComb", HedgeFlagText(leg->HedgeFlag));
                    entry.set(u"ColCombUserID", investor);
                    entry.set(u"colCombCombID", RecordText::trimmed(leg->CombInstrumentID));
                    entry.set(u"colCombExchangeID", exchange);
                    entry.set(u"colCombTradeID", tradeId);
                    entry.set(u"colCombTradeName", facts->investorName);
                }
                entry.set(u"ColCombNumber", leg->TotalAmt);
                if (isNew)
                    m_legs.insert(std::move(entry));
                else
                    m_legs.update(std::move(entry));
            }
        }
    } catch (...) {
        qCWarning(lcCombinations) << "combination leg of" << account << "dropped";
    }
    // This check sits outside the try, so a last record that was skipped or threw still completes
    // the reply.
    if (EnvelopeReader::isLast(envelope))
        m_firstReplyDone = true;
}

void TEleComb::ApplyCombinations()
{
    m_legs.apply();
}

} // namespace velmora
