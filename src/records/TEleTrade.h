#pragma once

#include "market/grid/TblCache.h"
#include "records/RecordFieldTexts.h"

#include <QHash>
#include <QString>

namespace velmora {

struct CThostFtdcTradeField;
struct MessageEnvelope;
class RecordContext;
class RecordTableModel;

// The trades store: one detail row per trade and the totals the library computes per account,
// instrument, direction, offset and hedge flag. Announces each new trade of this session on
// the status line and, when wanted, as a notice.
//
// Threads: OnTrade and FlushTradeMessages run on the session worker (no model touched);
// ApplyTrades, OnTradeTotal and ApplyTradeTotals on the GUI thread inside the grid brackets.
class TEleTrade
{
public:
    explicit TEleTrade(RecordContext &context);

    void bindModels(RecordTableModel *details, RecordTableModel *totals);

    // Account, trimmed trade number, exchange, direction, order system number as delivered and
    // hedge flag, without separators.
    static QString TradeKey(const QString &account, const CThostFtdcTradeField &trade);

    // Worker: a trade of an account (query reply or push).
    void OnTrade(const MessageEnvelope *envelope, const QString &account);
    // Worker, after every record.
    void FlushTradeMessages();
    // GUI, bracket of the details grid.
    void ApplyTrades();

    // GUI, inside the totals grid bracket: one trade summary record; applied at the bracket's
    // end by ApplyTradeTotals.
    void OnTradeTotal(const MessageEnvelope *envelope, const QString &account);
    void ApplyTradeTotals();

    const QString &statusText() const { return m_statusText; }

private:
    TextId tradeKey(const QString &account, const CThostFtdcTradeField &trade);
    GridCell priceCell(TextId instrument, double price);
    TextId exchangeText(TextId exchangeId);

    RecordContext &m_context;
    TblCache m_details;
    TblCache m_totals;
    RecordTableModel *m_detailsModel = nullptr;
    RecordTableModel *m_totalsModel = nullptr;
    // Worker only: field texts, price decimals and exchange names already looked up.
    RecordFieldTexts m_fields;
    PriceCells m_prices;
    QHash<TextId, TextId> m_exchangeTexts;
    QString m_statusText;
    bool m_noticesPending = false;
};

} // namespace velmora
