#pragma once

#include "market/grid/TblCache.h"
#include "records/RecordFieldTexts.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace velmora {

struct AccountFacts;
struct CThostFtdcOrderField;
struct MessageEnvelope;
class RecordContext;
class RecordTableModel;

// The orders store: turns the order records of every account into the orders grid (every order
// of the day) and the pending-orders grid (orders still working at the exchange), writes the
// status line when an order of this session is accepted, cancelled or fails, queues order
// notices and tells the clear-position and backhand jobs, the re-order manager and the batch
// window about order progress.
//
// Threads: OnOrder, OnOrderActionError, FlushMessages and FlushBatchWindow run on the session
// worker and touch no model; ApplyOrders and ApplyPending run on the GUI thread while the
// worker waits; OldestPendingRow and NewestPendingRow read the pending grid on the GUI thread.
class TEleWeiTuo
{
public:
    explicit TEleWeiTuo(RecordContext &context);

    // The grids this store writes (GUI-thread models); null leaves a grid unwritten.
    void bindModels(RecordTableModel *orders, RecordTableModel *pending);

    // Order key: account, front id, session id and order reference, without separators.
    static QString OrderKey(const QString &account, const CThostFtdcOrderField &order);
    // Cancel key: account, trimmed order system number and exchange code.
    static QString CancelKey(const QString &account, const CThostFtdcOrderField &order);

    // Worker: one order reply or pushed order record of an account, in arrival order.
    void OnOrder(const MessageEnvelope *envelope, const QString &account);
    // Worker: one rejected cancel or modify.
    void OnOrderActionError(const MessageEnvelope *envelope, const QString &account);
    // Worker, after every record: posts the notices and shows the status text.
    void FlushMessages();
    // Worker, after every batch: refreshes the batch window when it has news.
    void FlushBatchWindow();

    // GUI, inside the grid's update bracket: writes what the batch staged.
    void ApplyOrders();
    void ApplyPending();

    // GUI: the pending row with the oldest (newest) order time followed by its sequence
    // number, compared as text; ties go to the later (earlier) row. -1 for an empty grid.
    int OldestPendingRow() const;
    int NewestPendingRow() const;

    // The status text waiting for FlushMessages (tests).
    const QString &statusText() const { return m_statusText; }

private:
    void handleOrder(const CThostFtdcOrderField &order, const QString &account,
                     const AccountFacts &facts);
    TextId orderKey(const QString &account, const CThostFtdcOrderField &order);
    GridCell priceCell(TextId instrument, double price);
    TextId exchangeText(TextId exchangeId);
    void setStatus(const QString &text, bool normal);
    int pendingRowBy(bool newest) const;

    RecordContext &m_context;
    TblCache m_orders;
    TblCache m_pending;
    RecordTableModel *m_ordersModel = nullptr;
    RecordTableModel *m_pendingModel = nullptr;
    // Worker only: field texts, price decimals and exchange names already looked up.
    RecordFieldTexts m_fields;
    PriceCells m_prices;
    QHash<TextId, TextId> m_exchangeTexts;
    QSet<TextId> m_cancelSeen;  // order keys whose cancel was reported
    QSet<TextId> m_statusSeen;  // order keys that had a status other than "unknown"
    QSet<TextId> m_pendingGone; // order keys whose pending row this batch removes
    QString m_statusText;
    bool m_normalStyle = true;
    bool m_noticesPending = false;
    bool m_batchWindowDirty = false;
};

} // namespace velmora
