/*
 * Holds one account's settings and the login data that library callbacks fill in, and lets the
 * account be copied while other threads may still be writing to it. The copy constructor and
 * assignment both go through copyFrom. copyFrom copies the stored fields plainly and each atomic
 * by its own load and store. It copies the investor name and bank list by first taking a snapshot
 * under the source's lock and then writing under this object's lock. addContractBank and
 * contractBanks share that same lock with copyFrom.
 */
#include "session/TAccount.h"

#include <cstring>

namespace velmora {

TAccount::TAccount(const TAccount &other)
{
    copyFrom(other);
}

TAccount &TAccount::operator=(const TAccount &other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

void TAccount::copyFrom(const TAccount &other)
{
    m_accountId = other.m_accountId;
    m_password = other.m_password;
    m_active = other.m_active;
    m_tradeFronts = other.m_tradeFronts;
    m_addressGroup = other.m_addressGroup;
    m_brokerId = other.m_brokerId;
    m_sectionName = other.m_sectionName;
    m_reservedText = other.m_reservedText;
    m_productInfo = other.m_productInfo;
    m_authCode = other.m_authCode;
    m_masterSeat = other.m_masterSeat;
    m_marketFronts = other.m_marketFronts;
    // Each atomic is read on its own, so the state, front id and session id are not one consistent
    // snapshot if a callback writes between the loads.
    m_loginState.store(other.m_loginState.load());
    m_frontId.store(other.m_frontId.load());
    m_sessionId.store(other.m_sessionId.load());
    QString name;
    std::vector<CThostFtdcContractBankField> banks;
    {
        std::lock_guard lock(other.m_runtimeLock);
        name = other.m_investorName;
        banks = other.m_banks;
    }
    std::lock_guard lock(m_runtimeLock);
    m_investorName = name;
    m_banks = std::move(banks);
}

QString TAccount::investorName() const
{
    std::lock_guard lock(m_runtimeLock);
    return m_investorName;
}

void TAccount::setInvestorName(const QString &name)
{
    std::lock_guard lock(m_runtimeLock);
    m_investorName = name;
}

void TAccount::setLoginIds(int frontId, int sessionId)
{
    m_frontId.store(frontId);
    m_sessionId.store(sessionId);
}

void TAccount::addContractBank(const CThostFtdcContractBankField &bank)
{
    std::lock_guard lock(m_runtimeLock);
    for (CThostFtdcContractBankField &kept : m_banks) {
        // The comparison is bounded by the size of the BankID field, so ids that fill the whole
        // array without a terminator still compare correctly. If a record with the same id arrives
        // twice, only the first is kept.
        if (std::strncmp(kept.BankID, bank.BankID, sizeof bank.BankID) == 0)
            return;
    }
    m_banks.push_back(bank);
}

std::vector<CThostFtdcContractBankField> TAccount::contractBanks() const
{
    std::lock_guard lock(m_runtimeLock);
    // Returns a copy made under the lock, so the caller can walk the banks without holding
    // m_runtimeLock.
    return m_banks;
}

} // namespace velmora
