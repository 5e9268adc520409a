#pragma once

#include "session/worker/EventNoticeQueue.h"

#include <QString>

#include <functional>

namespace velmora {

struct CThostFtdcOrderField;

// The places where the record stores reach the rest of the terminal. Each slot may stay empty:
// an empty slot does nothing (and a question slot answers "no"), so the stores run alone in
// tests and before the later subsystems are wired.
//
// Threads: the orders and trades stores call their slots on the session worker (status line,
// notices, conditional orders, re-order manager, clear-position and backhand jobs, batch
// window): those slots post to the GUI thread or take their own locks. The positions and funds
// stores call theirs (showEventStatus, reqQryTradingAccount) on
// the GUI thread.
struct RecordHooks
{
    // Main window: the one-line status text (text, error style, also into the event log).
    std::function<void(const QString &text, bool error, bool log)> showEventStatus;
    // Main window: whether the operator wants a notice of this kind ("TipsType*" not 0).
    std::function<bool(EventNoticeQueue::Kind kind)> noticeWanted;
    // The event notice queue (EventNoticeQueue::push) and the message that drains it (1250).
    std::function<void(const EventNoticeQueue::Entry &entry)> queueNotice;
    std::function<void()> postDrainNotices;

    // Conditional orders: an order record whose contingent condition is not "immediate".
    std::function<void(const QString &account, const CThostFtdcOrderField &order)>
        serverConditionalOrder;
    // Re-order manager: every ordinary order record, before the grids see it.
    std::function<void(const QString &account, const CThostFtdcOrderField &order)> chaseOrderStatus;
    // Clear-position and backhand jobs: a cancel was confirmed (once per order). Each job takes
    // its own lock, drops the key from its list and sends its closing orders when it empties.
    std::function<void(const QString &cancelKey)> clearPositionCancelConfirmed;
    std::function<void(const QString &cancelKey)> backhandCancelConfirmed;
    // Modify in place: the same confirmation, and a cancel the exchange or broker refused (the
    // key of the refused order, the reason as the status line shows it).
    std::function<void(const QString &cancelKey)> modifyCancelConfirmed;
    std::function<void(const QString &cancelKey, const QString &reason)> cancelRefused;
    // Batch order window: has the order engine handed it any order since start?
    std::function<bool()> batchWindowInUse;
    // Batch order window: progress of one of our own orders, then one refresh per batch.
    std::function<void(const QString &orderKey, const CThostFtdcOrderField &order,
                       bool firstRealStatus)>
        batchWindowOrder;
    std::function<void()> batchWindowRefresh;

    // Trading library: ask for an account's funds (the answer comes with QueryPurpose 1).
    std::function<int(const QString &account)> reqQryTradingAccount;
};

} // namespace velmora
