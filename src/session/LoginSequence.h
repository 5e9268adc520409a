#pragma once

#include "config/ProxyConfig.h"
#include "gateway/DeliveryItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace velmora {

class Gateway;
class LoginView;
class SessionContext;
class TAccount;

// The login of every active account and the start-up chain that follows it, up to the moment
// every account has finished its start-up queries.
//
// start() runs on the GUI thread. The reply handlers (login reply, settlement answers,
// progress steps, investor name, notice, banks) run on the library's threads through the
// gateway callback's hooks; they never touch a window and never call the library while
// holding one of their locks. Login replies are taken under the account list lock, settlement
// answers under the delivery lock.
class LoginSequence
{
public:
    // What start() found.
    enum class Outcome {
        Started,          // logins sent
        NoMarketSelected, // nothing selected in "行情地址"
        NoActiveAccount,  // "无登录账户,请点击【账户设定】添加账户"
        WrongPassword,    // "操作员密码无效，请重新输入"; nothing was sent
        MissingFronts,    // "地址无法取得,请重新设置再登录" + the accounts
        NoMarketFronts,   // "行情地址错误,请返回重新选择"
    };

    struct StartResult
    {
        Outcome outcome = Outcome::Started;
        QStringList accountsWithoutFronts;
    };

    // One page of the settlement confirmation window.
    struct Statement
    {
        QString accountId;
        QString text;
    };

    struct Hooks
    {
        // Creates the session worker when there is none; true when one exists afterwards.
        std::function<bool()> createWorker;
        // Posts a message to the main window (1157 for a login reply after start-up, 1829
        // when the system comes online after the main window has shown).
        std::function<void(std::uint16_t message, const QString &accountId)> postToMainWindow;
        // A login reply with its record, and the local time it arrived (the exchange clocks).
        std::function<void(const CThostFtdcRspUserLoginField &reply, const QDateTime &arrival)>
            loginReply;
        // The online test of the connection state; without it the sequence's own runs.
        std::function<void()> testOnline;
    };

    static constexpr int kMaxStatementIdLength = 100;
    static constexpr int kWorkerTries = 5;

    LoginSequence(SessionContext &context, Gateway &gateway);
    ~LoginSequence();
    LoginSequence(const LoginSequence &) = delete;
    LoginSequence &operator=(const LoginSequence &) = delete;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // The window the sequence reports to; shared, because a reply on a library thread may
    // still hold it while the window goes away.
    void setView(std::shared_ptr<LoginView> view);

    // Fills the gateway callback's login hooks (1158, 1127, 1128, the progress steps, 1144,
    // 1143, 1134, the account lookups and the online test).
    void installHooks();

    // "登录(&L)" after the proxy check: checks and, when all is well, sends the logins.
    StartResult start(int marketIndex, const QString &password);

    // --- reply handlers (library threads) ---
    void onUserLogin(const DeliveryItem &delivery);
    void onSettlementConfirmed(const DeliveryItem &delivery);
    void onSettlementStatement(const DeliveryItem &delivery);
    // A start-up progress step (1130, 1134, 1135, 1136, 1137, 1138, 1139) of one account.
    void onProgressStep(std::uint16_t stepKind, const QString &accountId);
    void onInvestorName(const QString &accountId, const QString &name);
    void onContractBank(const QString &accountId, const CThostFtdcContractBankField &bank);
    void onNotice(const QString &text);
    bool isAccountKnown(const QString &accountId) const;
    void setAccountLoginState(const QString &accountId, int state);
    // The online test: the hook when set, else: online when market data is up and every
    // active account is logged in (1829 to the main window once it has shown).
    void testOnline();

    // --- the login window (GUI thread) ---
    QList<Statement> statements() const;
    // "确认(&O)" of the confirmation window: confirms every statement in list order.
    void confirmStatements();
    // The text of the failure box (message 1127) and the reset of the collected error text.
    QString takeFailureText(bool timeout);
    // After a failed attempt: the library drops its connections so that a new attempt works.
    void abandonAttempt();
    // "退出(&C)" / "退出(&Q)": from now on the callback does nothing.
    void cancel();

    QString collectedErrors() const;
    int progress() const { return m_progress.load(); }

    // The front list through the proxy, when one is configured: every "TCP://" address
    // becomes type://address-without-scheme/[user:password@]host:port; other addresses are
    // dropped. Without a usable proxy the list is returned as it is.
    static QString proxiedFronts(const QString &fronts, const ProxyConfig &proxy);

private:
    void resetAttempt();
    void appendError(const QString &accountId, const QString &reason);
    void showStep(const QString &accountId, const QString &text, int progress);
    void post(int message, int param1 = 0, int param2 = 0);
    std::shared_ptr<LoginView> view() const;
    bool anyActiveAt(int state) const;
    bool anyActiveAtOrBelow(int state) const;
    bool allActiveAtLeast(int state) const;
    void stepQueryConfirmations(TAccount *account); // step 0
    void stepConfirm(const QString &accountId);     // step 1128
    void stepQueryInstruments(TAccount *account);   // step 1127
    void loginMarketData(TAccount *carrier);
    void loginTrade(TAccount *account);

    SessionContext &m_context;
    Gateway &m_gateway;
    Hooks m_hooks;
    mutable std::mutex m_viewLock;
    std::shared_ptr<LoginView> m_view;
    bool m_hooksInstalled = false;

    mutable std::mutex m_errorLock;
    QString m_errors;
    mutable std::mutex m_deliveryLock; // settlement answers
    std::mutex m_positionLock;         // the last progress step
    QList<Statement> m_statements;
    std::atomic<int> m_progress{0};
    // flags of one attempt
    std::atomic<bool> m_repliesResolved{false};
    std::atomic<bool> m_confirmationRequested{false};
    std::atomic<bool> m_instrumentsQueried{false};
};

} // namespace velmora
