#pragma once

#include "records/AccountDirectory.h"

#include <QHash>

#include <mutex>

namespace velmora::test {

// The account list as the stores see it, filled in by the login replies on the library's
// threads.
class LiveAccounts : public AccountDirectory
{
public:
    void add(const QString &id);
    void setLogin(const QString &id, int frontId, int sessionId);
    // True once the account's login reply has arrived.
    bool loggedIn(const QString &id) const;

    std::optional<AccountFacts> find(const QString &id) const override;
    QStringList activeAccounts() const override;

private:
    mutable std::mutex m_lock;
    QStringList m_ids;
    QHash<QString, AccountFacts> m_facts;
};

} // namespace velmora::test
