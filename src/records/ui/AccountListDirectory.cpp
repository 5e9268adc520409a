/*
 * Answers account lookups from a TAccountlist held by reference. find copies the active flag, ids
 * and investor name, or gives nothing for an unknown id.
 */
#include "records/ui/AccountListDirectory.h"

#include "session/TAccountlist.h"

namespace velmora {

std::optional<AccountFacts> AccountListDirectory::find(const QString &accountId) const
{
    const TAccount *account = m_accounts.find(accountId);
    if (account == nullptr)
        return std::nullopt;
    return AccountFacts{account->isActive(), account->frontId(), account->sessionId(),
                        account->investorName()};
}

QStringList AccountListDirectory::activeAccounts() const
{
    return m_accounts.activeAccountIds();
}

} // namespace velmora
