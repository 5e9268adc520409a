#pragma once

#include "core/road/RequestRoad.h"
#include "orders/cancel/CancelContext.h"
#include "orders/cancel/CancelRow.h"
#include "orders/cancel/CancelThenCallJob.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

struct BaseConfig;
class TCancelOrder;

// The clear-position job (清仓): one for the life of the program. After the operator's
// confirmation it optionally cancels the pending closing orders that lock the positions, waits
// until every one of those cancels is confirmed (OnCancelConfirmed), then makes the one
// ClearPosition call of the trading library.
//
// The actions run on the GUI thread; OnCancelConfirmed on the session worker thread. The
// waiting is CancelThenCallJob's, under its lock; the account is the GUI thread's.
class TClearPosition
{
public:
    enum class Scope {
        Account, // "清仓 (账户)(&U)": the focused row's account
        All,     // "清仓 (全部)(&C)"
    };
    enum class Result {
        Ignored,  // switched off, no rows, no account
        Locked,   // the screen is locked: the event line says so
        Busy,     // another account's clear is waiting: the operator was told
        Declined, // the operator said Cancel
        Finished, // ClearPosition was called
        Waiting,  // cancels sent, waiting for their confirmation
    };
    struct State
    {
        bool active = false;
        QString account;
        QStringList pendingCancels; // sorted
    };

    TClearPosition(CancelContext &context, TCancelOrder &cancel);

    // The two clear items and the separator above them are shown only while this is true.
    static bool MenuItemsVisible(const BaseConfig &settings);
    static QString BusyText(const QString &account);

    Result ClearPositionAction(Scope scope, const QString &focusedAccount, bool hasPositionRows,
                               const QList<CancelRow> &pendingRows);
    // Makes the library call of an active job; true when it returned 0.
    bool FinishClear();
    // The orders store confirmed a cancel (once per order); any thread.
    void OnCancelConfirmed(const QString &cancelKey);

    State state() const;

private:
    CancelContext &m_context;
    RequestRoad &m_road;
    CancelThenCallJob m_job;
    QString m_account; // of the last job started; counts only while it is active
};

} // namespace velmora
