#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// What the record stores need to know about one account of the account list.
struct AccountFacts
{
    bool active = false;
    // FrontID and SessionID of this terminal's login reply: records carrying them are our own.
    int frontId = 0;
    int sessionId = 0;
    QString investorName;
};

// The stores' view of the process-wide account list. Called from the session worker and the
// GUI thread; implementations guard their own data.
class AccountDirectory
{
public:
    virtual ~AccountDirectory() = default;

    // The account with exactly this id, or none.
    virtual std::optional<AccountFacts> find(const QString &accountId) const = 0;
    // Ids of the active accounts, in list order.
    virtual QStringList activeAccounts() const = 0;
};

} // namespace velmora
