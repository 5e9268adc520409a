/*
 * Drives the login dialog and its login sequence against a fake trader library, and checks the
 * calls sent, the replies handled and what the operator is shown. The fixture wires one fake, a
 * gateway over the fake's call table, settings, a store, a context holding accounts and an address
 * book parsed from kLoginBook, and the sequence. Each test adds accounts, opens the window, enters
 * an operator password and then feeds replies per account id through the fake's deliver methods.
 * Most steps wait until every active account has answered, so replies are sent for each account in
 * turn. A last test checks only the proxy rewriting of front lists.
 */
#include "session/LoginSequence.h"
#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "gateway/Gateway.h"
#include "gateway/GbkText.h"
#include "gateway/testing/FakeTraderApi.h"
#include "session/SessionContext.h"
#include "session/TFrmLogin.h"
#include "session/TfrmConfirmSettlement.h"
#include "session/testing/ScriptedPrompter.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;

namespace {

const char *kLoginBook = "[Sim]\nBROKERID=9999\nISMASTERSEAT=0\nADDRTYPE=1\nORBELTANIUM=prod|auth\n"
                         "<one>\nTRADEADDR=tcp://10.0.0.1:41205\nMARKETADDR=tcp://10.0.0.1:41213\n"
                         "<two>\nTRADEADDR=tcp://10.0.0.2:41205\nMARKETADDR=tcp://10.0.0.2:41213\n";

using velmora::test::waitFor;

// Members are built in declaration order, so m_fake, m_taps and m_settings exist before the
// gateway, the store and the context that take them.
class LoginTest : public ::testing::Test
{
protected:
    LoginTest()
        : m_gateway(m_fake.table(), m_taps), m_store(m_settings, HomeFolder(m_dir.path())),
          m_context(HomeFolder(m_dir.path()), m_settings, &m_store),
          m_sequence(m_context, m_gateway)
    {
        m_context.setAccountKey("login test key");
        // Without a parsed book no account could resolve its fronts, and login would stop at the
        // address check.
        m_context.addressBook().parse(QString::fromUtf8(kLoginBook));
        // the library's repeats run at once
        m_gateway.control().setSleeper([](int) {});
        // The worker is replaced by a counter, so no real worker starts and tests can check how
        // many were made: one for a whole attempt with two accounts, none when the password check
        // fails.
        LoginSequence::Hooks hooks;
        hooks.createWorker = [this] {
            ++m_workersMade;
            return true;
        };
        m_sequence.setHooks(hooks);
    }

    // Each account gets the password pw-<id> and the broker, section and product values of
    // kLoginBook, so only the group decides whether addresses resolve. The default group is one;
    // tests pass another name to make resolution fail.
    void addAccounts(const QStringList &ids, const QString &group = QStringLiteral("one"))
    {
        for (const QString &id : ids) {
            TAccount account;
            account.setAccountId(id);
            account.setPassword(QStringLiteral("pw-") + id);
            account.setBrokerId(QStringLiteral("9999"));
            account.setSectionName(QStringLiteral("Sim"));
            account.setAddressGroup(group);
            account.setProductInfo(QStringLiteral("prod"));
            account.setAuthCode(QStringLiteral("auth"));
            account.setActive(true);
            m_context.accounts().append(account);
        }
        // Called after the appends, so the context's market entries cover the new accounts before
        // the window is opened.
        m_context.rebuildMarkets();
    }

    void openWindow()
    {
        // A fresh window reads the context as it is now, which is why tests reset and reopen it
        // after they change accounts or files.
        m_window = std::make_unique<TFrmLogin>(m_context, m_sequence, m_prompter);
        m_window->show();
    }

    // The default is the operator password the hint label shows when no account file exists.
    void login(const QString &password = QStringLiteral("531642"))
    {
        m_window->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(password);
        m_window->login();
    }

    // Every reply carries FrontID 3 and SessionID 77, which the retry test then finds on the
    // account, and a time written as GBK text. A non-zero errorId turns it into a failed login for
    // that id.
    void reply(const QString &id, int errorId = 0, const QString &message = {})
    {
        CThostFtdcRspUserLoginField record{};
        record.FrontID = 3;
        record.SessionID = 77;
        GbkText::write(record.SHFETime, QStringLiteral("09:00:01"));
        m_fake.deliver(KindUserLogin, record, id, {errorId, message, true});
    }

    // An empty confirmation record is enough for the sequence to treat the account as confirmed.
    void confirmed(const QString &id)
    {
        CThostFtdcSettlementInfoConfirmField record{};
        m_fake.deliver(KindSettlementConfirm, record, id);
    }

    // The account id of every call of a function (the logins pass it third).
    QStringList calledFor(const char *name) const
    {
        const QString function = QString::fromLatin1(name);
        const int index = function.startsWith(QLatin1String("ReqUserLogin")) ? 2 : 0;
        QStringList accounts;
        for (const FakeTraderApi::Call &call : m_fake.calls(function))
            accounts.append(call.arguments.value(index));
        return accounts;
    }

    // ASSERT_TRUE in a void helper returns only from the helper. The calling test goes on, and its
    // own checks then fail.
    void loginAll(const QStringList &ids)
    {
        addAccounts(ids);
        openWindow();
        login();
        ASSERT_TRUE(m_window->attemptRunning());
        for (const QString &id : ids)
            reply(id);
    }

    QTemporaryDir m_dir;
    FakeTraderApi m_fake;
    DeliveryTaps m_taps;
    Gateway m_gateway;
    Settings m_settings;
    SettingsStore m_store;
    SessionContext m_context;
    LoginSequence m_sequence;
    ScriptedPrompter m_prompter;
    // Held by pointer so a test can destroy the window and open a new one over the same context.
    std::unique_ptr<TFrmLogin> m_window;
    int m_workersMade = 0;
};

// The first calls come in a fixed order for the first account: the callback, the market-data login
// on group one's market front, a send flag, then the trade login. The trade login's front list
// ends in ";" and is followed by setOpenOff and setParam1. Any further accounts get only a trade
// login, which calledFor confirms.
TEST_F(LoginTest, SendsTheMarketDataLoginAndOneTradeLoginPerActiveAccount)
{
    addAccounts({QStringLiteral("A"), QStringLiteral("B")});
    openWindow();
    login();
    EXPECT_EQ(m_workersMade, 1);
    const QStringList calls = m_fake.callTexts();
    ASSERT_GE(calls.size(), 8);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("setMsgCallBack(")));
    EXPECT_EQ(calls[1], QStringLiteral("ReqUserLoginMD(0, tcp://10.0.0.1:41213, A, pw-A, 9999, "
                                       "prod, )"));
    EXPECT_EQ(calls[2], QStringLiteral("setMDisSendMessage(1)"));
    EXPECT_EQ(calls[3], QStringLiteral("ReqUserLogin(0, tcp://10.0.0.1:41205;, A, pw-A, 9999, "
                                       "prod, auth, , 1)"));
    EXPECT_EQ(calls[4], QStringLiteral("setOpenOff(1)"));
    EXPECT_EQ(calls[5], QStringLiteral("setParam1(A, 1)")); // not a master seat
    EXPECT_EQ(calledFor("ReqUserLogin"), (QStringList{"A", "B"}));
    // The status is posted through the event loop, so it is still empty right after login() and
    // appears only once waitFor lets events run.
    EXPECT_EQ(m_window->statusText(), QString());
    EXPECT_TRUE(waitFor([&] { return m_window->statusText() == QStringLiteral("开始登录"); }));
    EXPECT_EQ(m_window->progressValue(), 1);
    EXPECT_FALSE(m_window->findChild<QPushButton *>(QStringLiteral("btnLogin"))->isEnabled());
    EXPECT_TRUE(m_window->findChild<QPushButton *>(QStringLiteral("btnExit"))->isEnabled());
}

// A wrong and an empty password take the same path: the prompter gets one message each time, no
// call reaches the fake and no worker is made.
TEST_F(LoginTest, WrongOrMissingOperatorPasswordSendsNothing)
{
    addAccounts({QStringLiteral("A")});
    openWindow();
    for (const QString &password : {QStringLiteral("000000"), QString()}) {
        login(password);
        EXPECT_FALSE(m_window->attemptRunning());
    }
    EXPECT_TRUE(m_fake.calls().empty());
    EXPECT_EQ(m_workersMade, 0);
    EXPECT_EQ(m_prompter.texts(),
              (QStringList{"操作员密码无效，请重新输入", "操作员密码无效，请重新输入"}));
    EXPECT_TRUE(m_window->findChild<QPushButton *>(QStringLiteral("btnLogin"))->isEnabled());
}

// With no accounts, login stops at the first check. After that, an inactive account I, a good
// account A and two accounts X and Y in an unknown group are added. Only X and Y are listed,
// joined by a comma after a newline, and still nothing is sent.
TEST_F(LoginTest, ChecksBeforeSendingStopAtTheFirstProblem)
{
    openWindow();
    login();
    // no account (and so no market entry either): the operator is told where to add one
    EXPECT_EQ(m_prompter.texts(), QStringList{"无登录账户,请点击【账户设定】添加账户"});
    TAccount inactive;
    inactive.setAccountId(QStringLiteral("I"));
    inactive.setSectionName(QStringLiteral("Sim"));
    inactive.setAddressGroup(QStringLiteral("one"));
    m_context.accounts().append(inactive);
    addAccounts({QStringLiteral("A")});
    addAccounts({QStringLiteral("X"), QStringLiteral("Y")}, QStringLiteral("missing group"));
    // Reopening makes the window see the accounts added since the first attempt.
    m_window.reset();
    openWindow();
    login();
    EXPECT_EQ(m_prompter.texts().last(), QStringLiteral("地址无法取得,请重新设置再登录\nX,Y"));
    EXPECT_TRUE(m_fake.calls().empty());
}

// A failure is not shown at once. The sequence waits for all three replies, then shows one error
// box, calls destroyAndQuit once, queries no settlement, marks only B as failed and re-enables the
// login button. unreleasedCount of 0 means the fake holds no undelivered reply data.
TEST_F(LoginTest, ThreeAccountsOneFailingGiveOneErrorBoxAfterTheLastReply)
{
    addAccounts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    openWindow();
    login();
    reply(QStringLiteral("A"));
    reply(QStringLiteral("B"), 3, QStringLiteral("密码错误"));
    // Runs pending events so that a box queued early would already appear here; the check then
    // proves none was queued before C answered.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_prompter.shown().isEmpty());
    reply(QStringLiteral("C"));
    ASSERT_TRUE(waitFor([&] { return !m_prompter.shown().isEmpty(); }));
    QCoreApplication::processEvents();

    ASSERT_EQ(m_prompter.shown().size(), 1);
    EXPECT_EQ(m_prompter.shown().first().kind, ScriptedPrompter::Kind::Error);
    // Each collected error is written as 【id】：message followed by \r\n.
    EXPECT_EQ(m_prompter.shown().first().text, QStringLiteral("【B】：密码错误\r\n"));
    EXPECT_EQ(m_fake.callCount(QStringLiteral("destroyAndQuit")), 1);
    EXPECT_EQ(m_fake.callCount(QStringLiteral("ReqQrySettlementInfoConfirm")), 0);
    EXPECT_EQ(m_context.accounts().find(QStringLiteral("B"))->loginState(), TAccount::LoginFailed);
    EXPECT_TRUE(m_window->findChild<QPushButton *>(QStringLiteral("btnLogin"))->isEnabled());
    EXPECT_EQ(m_fake.unreleasedCount(), 0);
}

// After a failed attempt has ended, the same account can log in again. clearCalls makes calledFor
// see only the second attempt. A successful reply then stores front and session ids and sends the
// settlement query. The prompter still holds just the box from the first failure.
TEST_F(LoginTest, AfterAFailureANewAttemptLogsInAgain)
{
    addAccounts({QStringLiteral("A")});
    openWindow();
    login();
    reply(QStringLiteral("A"), 7, QStringLiteral("前置不活跃"));
    ASSERT_TRUE(waitFor([&] { return !m_window->attemptRunning(); }));
    m_fake.clearCalls();

    login();
    ASSERT_TRUE(m_window->attemptRunning());
    EXPECT_EQ(calledFor("ReqUserLogin"), QStringList{"A"});
    reply(QStringLiteral("A"));
    EXPECT_EQ(calledFor("ReqQrySettlementInfoConfirm"), QStringList{"A"});
    EXPECT_EQ(m_context.accounts().find(QStringLiteral("A"))->frontId(), 3);
    EXPECT_EQ(m_context.accounts().find(QStringLiteral("A"))->sessionId(), 77);
    EXPECT_EQ(m_prompter.shown().size(), 1);
}

// A second reply for an account that is already logged in is ignored, even when it carries an
// error. A keeps its state, no error is collected, and the settlement query still goes to both
// accounts once B answers.
TEST_F(LoginTest, ASecondReplyForALoggedInAccountChangesNothing)
{
    addAccounts({QStringLiteral("A"), QStringLiteral("B")});
    openWindow();
    login();
    reply(QStringLiteral("A"));
    reply(QStringLiteral("A"), 9, QStringLiteral("重复登录"));
    EXPECT_EQ(m_context.accounts().find(QStringLiteral("A"))->loginState(), TAccount::LoggedIn);
    EXPECT_TRUE(m_sequence.collectedErrors().isEmpty());
    reply(QStringLiteral("B"));
    EXPECT_EQ(calledFor("ReqQrySettlementInfoConfirm"), (QStringList{"A", "B"}));
}

// The instrument query waits until every account is confirmed and is sent once, for the account
// that confirmed last (B). A's late repeat after that sends nothing. With no statement waiting, no
// confirmation window opens, and the bar reaches 30.
TEST_F(LoginTest, AccountsConfirmedTodayQueryInstrumentsOnceWithoutConfirmationWindow)
{
    loginAll({QStringLiteral("A"), QStringLiteral("B")});
    confirmed(QStringLiteral("A"));
    EXPECT_TRUE(calledFor("ReqQryInstrument").isEmpty());
    confirmed(QStringLiteral("B"));
    confirmed(QStringLiteral("A")); // a late repeat does not query again
    QCoreApplication::processEvents();
    EXPECT_EQ(calledFor("ReqQryInstrument"), QStringList{"B"});
    EXPECT_EQ(m_window->confirmationWindow(), nullptr);
    ASSERT_TRUE(waitFor([&] { return m_window->progressValue() == 30; }));
    EXPECT_EQ(m_window->statusText(), QStringLiteral("【B】：开始查询所有合约"));
}

// A statement for A is held until B has answered too. The window then shows one read-only page per
// account with a statement, named by account id. Confirming sends ReqSettlementInfoConfirm for A
// only, and A's confirmation then starts the instrument query for A.
TEST_F(LoginTest, AStatementWaitingOpensOneConfirmationPagePerAccount)
{
    loginAll({QStringLiteral("A"), QStringLiteral("B")});
    m_fake.deliverText(KindSettlementInfo, QStringLiteral("结算单 A\n持仓 0"), QStringLiteral("A"));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window->confirmationWindow(), nullptr); // B has not answered yet
    confirmed(QStringLiteral("B"));
    ASSERT_TRUE(waitFor([&] { return m_window->confirmationWindow() != nullptr; }));

    TfrmConfirmSettlement *confirmation = m_window->confirmationWindow();
    EXPECT_EQ(confirmation->windowTitle(), QStringLiteral("结算结果确认"));
    ASSERT_EQ(confirmation->pages()->count(), 1);
    EXPECT_EQ(confirmation->pages()->tabText(0), QStringLiteral("A"));
    auto *text = qobject_cast<QPlainTextEdit *>(confirmation->pages()->widget(0));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("结算单 A\n持仓 0"));

    confirmation->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    EXPECT_EQ(calledFor("ReqSettlementInfoConfirm"), QStringList{"A"});
    confirmed(QStringLiteral("A"));
    EXPECT_EQ(calledFor("ReqQryInstrument"), QStringList{"A"});
}

// Quitting the statement window rejects the login dialog and sets the gateway's quitting flag
// without confirming anything.
TEST_F(LoginTest, RefusingTheStatementsCancelsTheLogin)
{
    loginAll({QStringLiteral("A")});
    m_fake.deliverText(KindSettlementInfo, QStringLiteral("statement"), QStringLiteral("A"));
    ASSERT_TRUE(waitFor([&] { return m_window->confirmationWindow() != nullptr; }));
    m_window->confirmationWindow()->findChild<QPushButton *>(QStringLiteral("btnQuit"))->click();
    EXPECT_EQ(m_window->result(), QDialog::Rejected);
    EXPECT_TRUE(m_gateway.flags().quitting.load());
    EXPECT_TRUE(calledFor("ReqSettlementInfoConfirm").isEmpty());
}

// A statement answer without a record is an error for that account. It fails the whole attempt
// with the message shown and tears the library down once.
TEST_F(LoginTest, AStatementAnswerWithoutRecordFailsTheAttempt)
{
    loginAll({QStringLiteral("A")});
    m_fake.deliverEmpty(KindSettlementInfo, QStringLiteral("A"));
    ASSERT_TRUE(waitFor([&] { return !m_prompter.shown().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_prompter.texts(), QStringList{"【A】：登录错误,获取结算信息出错"});
    EXPECT_EQ(m_window->confirmationWindow(), nullptr);
    EXPECT_EQ(m_fake.callCount(QStringLiteral("destroyAndQuit")), 1);
}

// Steps arrive with their own bar values, 100 from A and then 50 from B. The status text follows
// the latest step, but the bar and the sequence keep the highest value. Startup is done, and the
// dialog accepted, only after position details for both accounts have arrived.
TEST_F(LoginTest, ALowerStepNeverMovesTheBarBackAndTheLastPositionsFinishTheLogin)
{
    loginAll({QStringLiteral("A"), QStringLiteral("B")});
    confirmed(QStringLiteral("A"));
    confirmed(QStringLiteral("B"));
    m_fake.deliverEmpty(KindParkedOrderAction, QStringLiteral("A")); // step value 100
    m_fake.deliverEmpty(KindStartupStep, QStringLiteral("B"));       // step value 50
    ASSERT_TRUE(waitFor(
        [&] { return m_window->statusText() == QStringLiteral("【B】：开始查询签约银行"); }));
    EXPECT_EQ(m_window->progressValue(), 100);
    EXPECT_EQ(m_sequence.progress(), 100);

    m_fake.deliverEmpty(KindPositionDetail, QStringLiteral("A"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_gateway.flags().startupDone.load());
    // 0 is the result of a dialog that has been neither accepted nor rejected yet.
    EXPECT_EQ(m_window->result(), 0);
    m_fake.deliverEmpty(KindPositionDetail, QStringLiteral("B"));
    EXPECT_TRUE(m_gateway.flags().startupDone.load());
    ASSERT_TRUE(waitFor([&] { return m_window->result() == QDialog::Accepted; }));
    EXPECT_EQ(m_context.accounts().find(QStringLiteral("B"))->loginState(),
              TAccount::StartupFinished);
}

// The investor name is read back from GBK text, the notice goes on the context, and the same bank
// delivered twice is kept once.
TEST_F(LoginTest, InvestorNameNoticeAndBanksAreKeptOnTheAccount)
{
    loginAll({QStringLiteral("A")});
    CThostFtdcInvestorField investor{};
    GbkText::write(investor.InvestorName, QStringLiteral("张三"));
    m_fake.deliver(KindInvestor, investor, QStringLiteral("A"));
    m_fake.deliverText(KindNotice, QStringLiteral("今日通知"), QStringLiteral("A"));
    CThostFtdcContractBankField bank{};
    GbkText::write(bank.BankID, QStringLiteral("1"));
    m_fake.deliver(KindContractBank, bank, QStringLiteral("A"));
    m_fake.deliver(KindContractBank, bank, QStringLiteral("A"));
    const TAccount *account = m_context.accounts().find(QStringLiteral("A"));
    EXPECT_EQ(account->investorName(), QStringLiteral("张三"));
    EXPECT_EQ(m_context.noticeText(), QStringLiteral("今日通知"));
    EXPECT_EQ(account->contractBanks().size(), 1u);
}

// prepare() reads the account file. Without one the hint shows the default password, and after
// saveAccounts has written the file the hint is empty. A new operator password then replaces the
// default in checkOperatorPassword.
TEST_F(LoginTest, DefaultPasswordHintOnlyWithoutAccountFile)
{
    m_context.prepare();
    openWindow();
    EXPECT_EQ(m_window->findChild<QLabel *>(QStringLiteral("lblHint"))->text(),
              QStringLiteral("默认密码：531642"));
    ASSERT_TRUE(m_context.saveAccounts());
    m_context.prepare();
    m_window.reset();
    openWindow();
    EXPECT_TRUE(m_window->findChild<QLabel *>(QStringLiteral("lblHint"))->text().isEmpty());
    // a stored hash replaces the default password
    ASSERT_TRUE(m_context.setOperatorPassword(QStringLiteral("new-operator")));
    EXPECT_FALSE(m_context.checkOperatorPassword(QStringLiteral("531642")));
    EXPECT_TRUE(m_context.checkOperatorPassword(QStringLiteral("new-operator")));
}

struct ProxyCase
{
    const char *fronts;
    bool active;
    const char *type;
    const char *host;
    int port;
    const char *user;
    const char *expected;
};

TEST(LoginSequenceProxy, FrontListsAreRewrittenOnlyForACompleteProxy)
{
    const ProxyCase cases[] = {
        {"tcp://1.2.3.4:41205;", false, "socks5", "px", 1080, "", "tcp://1.2.3.4:41205;"},
        {"tcp://1.2.3.4:41205;TCP://5.6.7.8:1;udp://x:1;", true, "socks5", "px", 1080, "",
         "socks5://1.2.3.4:41205/px:1080;socks5://5.6.7.8:1/px:1080;"},
        {"tcp://1.2.3.4:41205", true, "socks4", "px", 1080, "me",
         "socks4://1.2.3.4:41205/me:pw@px:1080;"},
        {"tcp://1.2.3.4:41205;", true, "socks5", "px", 0, "", "tcp://1.2.3.4:41205;"},
        {"tcp://1.2.3.4:41205;", true, "", "px", 1080, "", "tcp://1.2.3.4:41205;"},
    };
    for (const ProxyCase &c : cases) {
        ProxyConfig proxy;
        proxy.proxyActive = c.active;
        proxy.proxyType = QString::fromLatin1(c.type);
        proxy.proxyAddr = QString::fromLatin1(c.host);
        proxy.proxyPort = c.port;
        proxy.proxyUser = QString::fromLatin1(c.user);
        // The password is the same in every case; it shows, as user:pw@, only when a user is set.
        proxy.proxyPass = QStringLiteral("pw");
        EXPECT_EQ(LoginSequence::proxiedFronts(QString::fromLatin1(c.fronts), proxy),
                  QString::fromLatin1(c.expected))
            << c.fronts << " " << c.type << " " << c.port;
    }
}

} // namespace
