#pragma once

#include "gateway/ThostRecords.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

namespace velmora {

// One investor account the operator may trade. The stored fields are edited on the GUI thread
// while no login runs; the login state, the login ids, the investor name and the contracted
// banks are written by the library callback and may be read from any thread.
class TAccount
{
public:
    enum LoginState : int {
        LoginFailed = -1,
        LoginSent = 0,
        ConnectionLost = 1,
        LoggedIn = 10,
        StatementWaiting = 11,
        StatementConfirmed = 12,
        StartupFinished = 101,
    };

    TAccount() = default;
    TAccount(const TAccount &other);
    TAccount &operator=(const TAccount &other);

    // --- stored in "velmora.dat" ---
    const QString &accountId() const { return m_accountId; }
    void setAccountId(const QString &id) { m_accountId = id; }
    const QString &password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    const QString &tradeFronts() const { return m_tradeFronts; }
    void setTradeFronts(const QString &fronts) { m_tradeFronts = fronts; }
    const QString &addressGroup() const { return m_addressGroup; }
    void setAddressGroup(const QString &group) { m_addressGroup = group; }
    const QString &brokerId() const { return m_brokerId; }
    void setBrokerId(const QString &brokerId) { m_brokerId = brokerId; }
    const QString &sectionName() const { return m_sectionName; }
    void setSectionName(const QString &name) { m_sectionName = name; }
    const QString &reservedText() const { return m_reservedText; }
    void setReservedText(const QString &text) { m_reservedText = text; }
    const QString &productInfo() const { return m_productInfo; }
    void setProductInfo(const QString &info) { m_productInfo = info; }
    const QString &authCode() const { return m_authCode; }
    void setAuthCode(const QString &code) { m_authCode = code; }

    // --- taken from the address book at save time, not stored ---
    bool isMasterSeat() const { return m_masterSeat; }
    void setMasterSeat(bool masterSeat) { m_masterSeat = masterSeat; }
    // Market fronts of the market address chosen at login; only on the market-data carrier.
    const QString &marketFronts() const { return m_marketFronts; }
    void setMarketFronts(const QString &fronts) { m_marketFronts = fronts; }

    // --- run time, any thread ---
    int loginState() const { return m_loginState.load(); }
    void setLoginState(int state) { m_loginState.store(state); }
    // Logged in: state 10 or more.
    bool isLoggedIn() const { return loginState() >= LoggedIn; }

    QString investorName() const;
    void setInvestorName(const QString &name);
    int frontId() const { return m_frontId.load(); }
    int sessionId() const { return m_sessionId.load(); }
    void setLoginIds(int frontId, int sessionId);

    // Contracted banks, kept whole; in arrival order, at most one per bank id (a
    // later record with a bank id already present is dropped).
    void addContractBank(const CThostFtdcContractBankField &bank);
    std::vector<CThostFtdcContractBankField> contractBanks() const;

private:
    void copyFrom(const TAccount &other);

    QString m_accountId;
    QString m_password;
    bool m_active = false;
    QString m_tradeFronts;
    QString m_addressGroup;
    QString m_brokerId;
    QString m_sectionName;
    QString m_reservedText;
    QString m_productInfo;
    QString m_authCode;
    bool m_masterSeat = false;
    QString m_marketFronts;

    std::atomic<int> m_loginState{LoginSent};
    std::atomic<int> m_frontId{0};
    std::atomic<int> m_sessionId{0};
    mutable std::mutex m_runtimeLock; // investor name and banks
    QString m_investorName;
    std::vector<CThostFtdcContractBankField> m_banks;
};

} // namespace velmora
