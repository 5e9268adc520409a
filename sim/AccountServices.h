// Services around an account: bank-futures transfers and the bank balance, transfer serials,
// password changes, settlement statements and the margin-monitor key.
#pragma once

#include "BrokerCore.h"

#include <string>

namespace velmora::sim {

struct TransferRequest
{
    std::string bankId;
    double amount = 0;
    std::string currency;
    std::string bankPassword;
    std::string futuresPassword;
};

class AccountServices
{
public:
    explicit AccountServices(BrokerCore &core) : m_core(core) {}

    // The banks every account has signed with (kind 1134 during the start-up chain).
    void emitContractBanks(AccountState &account);

    void bankToFuture(AccountState &account, const TransferRequest &request);
    void futureToBank(AccountState &account, const TransferRequest &request);
    void bankBalance(AccountState &account, const TransferRequest &request);
    void transferSerials(AccountState &account, const std::string &bankId);

    void changePassword(AccountState &account, const std::string &oldPassword,
                        const std::string &newPassword);
    void changeFundPassword(AccountState &account, const std::string &oldPassword,
                            const std::string &newPassword);

    void settlementStatement(AccountState &account, const std::string &tradingDay);
    void marginMonitorKey(AccountState &account);

private:
    // The refusal text of a transfer, empty when it may go ahead.
    std::string checkTransfer(const AccountState &account, const TransferRequest &request,
                              bool needAmount) const;
    void recordTransfer(AccountState &account, const TransferRequest &request, bool toFutures);

    BrokerCore &m_core;
    int m_keyId = 1;
};

} // namespace velmora::sim
