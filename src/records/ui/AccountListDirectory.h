#pragma once

#include "records/AccountDirectory.h"

namespace velmora {

class TAccountlist;

// The process-wide account list as the record stores see it. Kept beside the windows because
// the session library brings Qt Widgets, which the stores themselves do without.
class AccountListDirectory : public AccountDirectory
{
public:
    explicit AccountListDirectory(const TAccountlist &accounts) : m_accounts(accounts) {}

    std::optional<AccountFacts> find(const QString &accountId) const override;
    QStringList activeAccounts() const override;

private:
    const TAccountlist &m_accounts;
};

} // namespace velmora
