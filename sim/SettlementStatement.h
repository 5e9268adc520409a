// The daily settlement statement of one account, as the broker writes it after the close.
#pragma once

#include "AccountState.h"

#include <string>

namespace velmora::sim {

class SettlementStatement
{
public:
    // UTF-8 text of the account's statement for the trading day, valued at the market's last
    // prices (the settlement prices of the day).
    static std::string write(const AccountState &account, const Valuation &valuation,
                             const std::string &brokerName);
    // The statement of an account opened today: only the opening balance.
    static std::string opening(const AccountState &account, const std::string &tradingDay,
                               const std::string &brokerName);
};

} // namespace velmora::sim
