#pragma once

#include "orders/cancel/CancelContext.h"
#include "orders/cancel/CancelRow.h"

#include <QList>
#include <QSet>
#include <QString>

#include <mutex>
#include <optional>

namespace velmora {

struct BaseConfig;
class TCancelOrder;

// The clear-position job (清仓): one for the life of the program. After the operator's
// confirmation it optionally cancels the pending closing orders that lock the positions, waits
// until every one of those cancels is confirmed (OnCancelConfirmed), then makes the one
// ClearPosition call of the trading library.
//
// The actions run on the GUI thread; OnCancelConfirmed on the session worker thread. Every
// field is changed under the job's own lock.
class TClearPosition
{
public:
    enum class Scope {
        Account, // "清仓 (账户)(&U)": the focused row's account
        All,     // "清仓 (全部)(&C)"
    };
    enum class Result {
        Ignored,  // switched off, no rows, no account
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
    struct Call
    {
        QString account;
        int cancelFirstDone = 0;
        int priceMode = 0;
    };
    // Ends the job and returns the library call to make, if it was active.
    std::optional<Call> takeCallLocked();
    bool makeCall(const std::optional<Call> &call);

    CancelContext &m_context;
    TCancelOrder &m_cancel;
    mutable std::mutex m_lock;
    bool m_active = false;
    QString m_account;
    QSet<QString> m_pendingCancels;
    // Taken from the settings when the job starts, so the worker thread never reads them.
    int m_isCancelFirst = 0;
    int m_isClearPrice = 0;
};

} // namespace velmora
