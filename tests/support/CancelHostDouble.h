#pragma once

#include "orders/cancel/CancelContext.h"

#include <functional>

namespace velmora::test {

// The terminal around the cancel jobs, as a test sets it. Unset answers: every account is
// known and logged in, none is listed for a reload, no group exists; the event line and the
// settings save are counted only when a test asks.
class CancelHostDouble : public CancelHost
{
public:
    std::function<bool(const QString &account)> loggedIn;
    std::function<bool(const QString &account)> knownAccount;
    QStringList reloadAccounts;
    std::function<void(const QString &text, bool error, bool log)> onEventLine;
    std::function<QStringList(const QString &account)> referredBy;
    std::function<std::optional<QStringList>(const QString &group)> members;
    int settingsSaved = 0;

    bool isLoggedIn(const QString &account) const override
    {
        return !loggedIn || loggedIn(account);
    }
    bool isKnownAccount(const QString &account) const override
    {
        return !knownAccount || knownAccount(account);
    }
    QStringList loggedInAccounts() const override { return reloadAccounts; }
    void settingsChanged() override { ++settingsSaved; }
    void eventLine(const QString &text, bool error, bool log) override
    {
        if (onEventLine)
            onEventLine(text, error, log);
    }
    QStringList groupsReferredBy(const QString &account) const override
    {
        return referredBy ? referredBy(account) : QStringList();
    }
    std::optional<QStringList> groupMembers(const QString &group) const override
    {
        return members ? members(group) : std::nullopt;
    }
};

} // namespace velmora::test
