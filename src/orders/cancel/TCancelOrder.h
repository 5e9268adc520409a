#pragma once

#include "core/road/GroupTally.h"
#include "core/road/RequestRoad.h"
#include "orders/cancel/CancelContext.h"
#include "orders/cancel/CancelRow.h"

#include <QList>
#include <QString>

namespace velmora {

// Cancels from the two order grids: one order, all pending orders, the shown pending orders,
// the oldest/newest pending order (hot keys), parked cancels and the parked-order reload.
// Every cancel goes along the request road with the origin of the action; while the screen is
// locked an action the operator starts is refused before its question. GUI thread, except
// CancelOrder (also called from the jobs' threads).
class TCancelOrder
{
public:
    // The five buttons under the grids (and the menu items and double clicks that act as them).
    enum class Button {
        PendingCancel,    // btnGuaDanCancel "撤单"
        PendingCancelAll, // btnGuaDanCancelAll "全撤"
        ShowCancel,       // btnShowCancel "撤显示单"
        OrdersCancel,     // btnOrderCancel "撤单"
        OrdersCancelAll,  // btnOrdercancelAll "全撤"
    };
    // Confirmation modes: buttons, menus and double clicks ask by ConfirmBeforeCancelOrder,
    // hot keys by FastConfirmBeforeCancelOrder.
    static constexpr int ModeButton = 1;
    static constexpr int ModeHotKey = 5;
    // CancelOrder result when nothing was sent (empty account or exchange, not logged in).
    static constexpr int NotSent = -10000;
    // Library result of a session whose data connection was never set up.
    static constexpr int ConnectionBroken = -9999;
    static constexpr int ParkedCancelTries = 5;
    static constexpr int ParkedReloadSeconds = 5;

    // The rows a cancel action may reach, each list in the order its grid shows it.
    struct Grids
    {
        QList<CancelRow> pendingRows;     // every pending-grid record, in display order
        QList<CancelRow> pendingShown;    // the rows the pending grid's filter shows
        QList<CancelRow> pendingSelected; // selected pending rows
        QList<CancelRow> ordersSelected;  // selected orders-grid rows
    };

    // The reload clock starts now (the main window is built).
    TCancelOrder(CancelContext &context, RequestRoad &road);

    RequestRoad &road() { return m_road; }

    // account + trimmed order system number + exchange code (as the orders store builds it).
    static QString CancelKey(const QString &account, const QString &orderNumber,
                             const QString &exchangeCode);
    // The key of a grid row; empty when its exchange name maps to no code.
    static QString CancelKey(const CancelRow &row);
    // One line of the cancel lists, CR LF included.
    static QString OrderLine(const CancelRow &row);
    // Whether an orders-grid status can still be cancelled.
    static bool IsCancellableStatus(const QString &status);
    static QString ConfirmText() { return QStringLiteral("确定要进行该笔撤单操作吗?"); }
    static QString CancelAllCaption() { return QStringLiteral("确定要进行全撤操作吗?"); }
    static QString SelectedCaption(qsizetype rows)
    {
        return QStringLiteral("确定要撤销选中的%1笔委托吗?").arg(rows);
    }

    // Maps the exchange name to its code and cancels when account and code are present and
    // the account is logged in; the road's result (RequestRoad::LockedResult while locked), or
    // NotSent.
    int CancelOrder(const QString &account, const QString &orderNumber, const QString &exchangeName,
                    RequestOrigin origin);
    // One of the five buttons (or what acts as one: `origin`); returns the number of cancel
    // requests made. 撤单 takes every selected row: one row is asked about alone, several in
    // one list. Cancels reaching several accounts end with one summary line (GroupTally).
    int CancelAction(Button button, int mode, const Grids &grids, RequestOrigin origin);
    // Hot-key cancels; true when the cancel call returned 0.
    bool CancelOldestPending(const QList<CancelRow> &pendingRows);
    bool CancelNewestPending(const QList<CancelRow> &pendingRows);

    // Parked cancel (预埋撤单): repeated while refused, at most ParkedCancelTries calls; no
    // question. The last result, or NotSent.
    int ParkedCancel(const QString &account, const QString &orderNumber,
                     const QString &exchangeName, const QString &instrument, RequestOrigin origin);
    // Every row in turn (skipping the unreadable ones); the number of rows accepted.
    int ParkedCancelRows(const QList<CancelRow> &rows, RequestOrigin origin);
    // "刷新" of the parked grid: ReqQryParkedOrder for every logged-in account, at most once
    // in ParkedReloadSeconds whole seconds. False when refused as too soon.
    bool ReloadParked();

private:
    bool confirmSingle(const QString &text, int mode);
    bool confirmList(const QString &text, const QString &caption, int mode);
    static QString singleText(const CancelRow &row, bool pendingGrid);
    bool modeAsks(int mode) const;
    void switchOff(int mode);
    bool cancelOne(const CancelRow &row, RequestOrigin origin, GroupTally::Action &tally);
    int cancelRows(const QList<CancelRow> &rows, RequestOrigin origin);
    bool cancelHotKey(const CancelRow *row);
    qint64 now() const;

    CancelContext &m_context;
    RequestRoad &m_road;
    qint64 m_lastReloadMs;
};

} // namespace velmora
