#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

class GroupTally;
class TThostControl;
class Prompter;
struct BaseConfig;

// What the cancel, modify, clear and backhand actions need from the rest of the terminal.
// Every function may stay empty: the neutral answer is given (see each).
struct CancelContext
{
    TThostControl *control = nullptr; // required
    Prompter *prompter = nullptr;     // required for questions; null: every question says no
    // Read for the switches; "下次不提示" writes into it (GUI thread only).
    BaseConfig *settings = nullptr; // required
    // The summary line of cancels reaching several accounts; null: none.
    GroupTally *groupTally = nullptr;
    // Called after "下次不提示" switched a setting off, so that it is saved.
    std::function<void()> settingsChanged;

    // Empty: every account counts as logged in / in the account list.
    std::function<bool(const QString &account)> isLoggedIn;
    std::function<bool(const QString &account)> isKnownAccount;
    // Accounts whose parked orders a reload asks for.
    std::function<QStringList()> loggedInAccounts;
    // Event line of the main window: text, error look, keep in the log. May be called from the
    // session worker thread (modify completion).
    std::function<void(const QString &text, bool error, bool log)> eventLine;
    // Monotonic milliseconds; empty: a steady clock.
    std::function<qint64()> nowMs;

    // Account groups: the names of the groups whose refer account this is, in group-list order;
    // and the members of a group in list order (nullopt: no such group).
    std::function<QStringList(const QString &account)> groupsReferredBy;
    std::function<std::optional<QStringList>(const QString &group)> groupMembers;
};

} // namespace velmora
