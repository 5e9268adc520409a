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

// What the cancel, modify, clear and backhand actions ask of the terminal around them.
class CancelHost
{
public:
    virtual bool isLoggedIn(const QString &account) const = 0;
    virtual bool isKnownAccount(const QString &account) const = 0;
    // Accounts whose parked orders a reload asks for.
    virtual QStringList loggedInAccounts() const = 0;
    // After "下次不提示" switched a setting off, so that it is saved.
    virtual void settingsChanged() = 0;
    // Event line of the main window: text, error look, keep in the log. May be called from the
    // session worker thread (modify completion).
    virtual void eventLine(const QString &text, bool error, bool log) = 0;
    // Account groups: the names of the groups whose refer account this is, in group-list order;
    // and the members of a group in list order (nullopt: no such group).
    virtual QStringList groupsReferredBy(const QString &account) const = 0;
    virtual std::optional<QStringList> groupMembers(const QString &group) const = 0;

protected:
    ~CancelHost() = default;
};

// What the cancel, modify, clear and backhand actions need; all of it outlives them.
struct CancelContext
{
    CancelContext(TThostControl &control, Prompter &prompter, BaseConfig &settings,
                  CancelHost &host, GroupTally *groupTally = nullptr)
        : control(control), prompter(prompter), settings(settings), host(host),
          groupTally(groupTally)
    {}

    TThostControl &control;
    Prompter &prompter;
    // Read for the switches; "下次不提示" writes into it (GUI thread only).
    BaseConfig &settings;
    CancelHost &host;
    // The summary line of cancels reaching several accounts; null: none.
    GroupTally *groupTally;
    // Monotonic milliseconds; empty: a steady clock (tests set their own).
    std::function<qint64()> nowMs;
};

} // namespace velmora
