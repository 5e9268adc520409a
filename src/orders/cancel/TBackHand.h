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

// The backhand job (快速反手): one for the life of the program. Closes one position and opens
// the opposite one through the library's BackHand call, for one account or every member of a
// group, after the opposing pending closing orders of those accounts are cancelled and
// confirmed.
//
// The menu and the action run on the GUI thread; OnCancelConfirmed on the session worker
// thread. The waiting is CancelThenCallJob's, under its lock; the last job's description
// (accounts, instrument, direction, hedge) is the GUI thread's.
class TBackHand
{
public:
    // The focused row of the position summary grid.
    struct Position
    {
        QString account;
        QString instrument;
        QString direction; // "买   " or "   卖"
        QString hedge;     // hedge flag text
    };
    // A group item of the position menu, inserted after "止损止盈(&P)" in this order.
    struct MenuItem
    {
        QString caption;
        int tag = 0;
        QString group;
    };
    struct Menu
    {
        bool showSelected = false; // "反手 (选中)" (tag 1) and the separator before it
        QList<MenuItem> groupItems;
    };
    enum class Result {
        Ignored,  // switched off, unreadable row, unknown tag or group
        Locked,   // the screen is locked: the event line says so
        Refused,  // the position cannot be reversed: the operator was told
        Declined, // the operator said Cancel
        Finished, // BackHand was called
        Waiting,  // cancels sent, waiting for their confirmation
    };
    struct State
    {
        bool active = false;
        QString accounts;
        QString instrument;
        char direction = '0';
        char hedge = '1';
        QStringList pendingCancels; // sorted
    };

    static QString SelectedCaption() { return QStringLiteral("反手 (选中)"); }

    TBackHand(CancelContext &context, TCancelOrder &cancel);

    // Rebuilt each time the position menu pops up; null or an incomplete row: nothing shown.
    Menu BuildBackHandMenu(const Position *focused);
    QStringList targets() const;
    // The clicked item's tag and caption; the focused row (null: none).
    Result BackHandAction(int tag, const QString &caption, const Position *focused,
                          const QList<CancelRow> &pendingRows);
    // Makes the library call of an active job; true when it returned 0.
    bool FinishBackHand();
    // The orders store confirmed a cancel (once per order); any thread.
    void OnCancelConfirmed(const QString &cancelKey);

    State state() const;

private:
    // The account's pending closing orders opposite to the position, appended to `rows`.
    void addOpposing(const QString &account, const QString &directionText,
                     const QList<CancelRow> &pendingRows, QList<CancelRow> &rows) const;

    CancelContext &m_context;
    RequestRoad &m_road;
    CancelThenCallJob m_job;
    QStringList m_targets; // GUI thread only
    QString m_accounts;
    QString m_instrument;
    char m_direction = '0';
    char m_hedge = '1';
};

} // namespace velmora
