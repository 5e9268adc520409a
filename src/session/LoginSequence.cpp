/*
 * Runs one login attempt, from the GUI thread through the library's replies to the end of
 * start-up. start checks the active accounts, the market choice and the operator password, fills
 * each account's trade fronts from the address book, installs the delivery hooks, and then sends
 * one market-data login for the market's carrier account and one trade login for each active
 * account. Replies arrive on library threads and raise each account's login state: logged in,
 * statement waiting or confirmed, start-up finished. Under locks, once-flags decide which single
 * reply moves the attempt to the next chain step or posts a message to the login view. Errors
 * collect in m_errors under their own lock, and every reply takes its own reference to the view.
 */
#include "session/LoginSequence.h"

#include "config/Settings.h"
#include "gateway/EnvelopeReader.h"
#include "gateway/Gateway.h"
#include "gateway/GbkText.h"
#include "session/LoginView.h"
#include "session/SessionContext.h"

#include <QDateTime>

namespace velmora {

namespace {

// Main window message: the system is online again.
constexpr std::uint16_t kOnlineAgainMessage = 1829;
constexpr std::uint16_t kTradeReconnectedMessage = KindTradeReconnected;

// Product info sent with a trade login when the account has none of its own.
constexpr const char *kDefaultProductInfo = "velmora";

struct StepText
{
    std::uint16_t kind;
    const char *text;
    int progress;
};

// Maps a reported step kind to the text and bar value shown for it. A KindContractBank step, for
// example, shows "开始查询资金账户" at 60. KindPositionDetail is handled on its own in onProgressStep.
constexpr StepText kChainSteps[] = {
    {KindStartupStep, "开始查询签约银行", 50},    {KindContractBank, "开始查询资金账户", 60},
    {KindTradingAccount, "开始查询组合持仓", 70}, {KindCombinationDetail, "开始查询预埋单", 80},
    {KindParkedOrder, "开始查询预埋撤单", 90},    {KindParkedOrderAction, "开始查询持仓", 100},
};

// The literal texts in this file are read as UTF-8.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

LoginSequence::LoginSequence(SessionContext &context, Gateway &gateway)
    : m_context(context), m_gateway(gateway)
{}

LoginSequence::~LoginSequence()
{
    // If installHooks never ran, there is nothing to remove.
    if (!m_hooksInstalled)
        return;
    // the callback outlives this object: leave no hook pointing at it
    m_gateway.callback().updateHooks([](DeliveryHooks &hooks) {
        hooks.userLogin = nullptr;
        hooks.settlementConfirmed = nullptr;
        hooks.settlementStatement = nullptr;
        hooks.progressStep = nullptr;
        hooks.investorName = nullptr;
        hooks.contractBank = nullptr;
        hooks.notice = nullptr;
        hooks.isAccountKnown = nullptr;
        hooks.setAccountLoginState = nullptr;
        hooks.testOnline = nullptr;
    });
}

void LoginSequence::installHooks()
{
    // Every hook captures this, which is why the destructor sets all of them back to null.
    m_gateway.callback().updateHooks([this](DeliveryHooks &hooks) {
        hooks.userLogin = [this](const DeliveryItem &delivery) { onUserLogin(delivery); };
        hooks.settlementConfirmed = [this](const DeliveryItem &delivery) {
            onSettlementConfirmed(delivery);
        };
        hooks.settlementStatement = [this](const DeliveryItem &delivery) {
            onSettlementStatement(delivery);
        };
        hooks.progressStep = [this](std::uint16_t kind, const QString &accountId) {
            onProgressStep(kind, accountId);
        };
        hooks.investorName = [this](const QString &accountId, const QString &name) {
            onInvestorName(accountId, name);
        };
        hooks.contractBank = [this](const QString &accountId,
                                    const CThostFtdcContractBankField &bank) {
            onContractBank(accountId, bank);
        };
        hooks.notice = [this](const QString &text) { onNotice(text); };
        hooks.isAccountKnown = [this](const QString &accountId) {
            return isAccountKnown(accountId);
        };
        hooks.setAccountLoginState = [this](const QString &accountId, int state) {
            setAccountLoginState(accountId, state);
        };
        hooks.testOnline = [this] { testOnline(); };
    });
    m_hooksInstalled = true;
}

// --- start of an attempt (GUI thread) ---

LoginSequence::StartResult LoginSequence::start(int marketIndex, const QString &password)
{
    {
        // Cleared at once, so that a start refused by the checks below does not leave the previous
        // attempt's errors behind.
        std::lock_guard lock(m_errorLock);
        m_errors.clear();
    }
    // Without an account the market list is empty too: say what is missing first.
    TAccountlist &accounts = m_context.accounts();
    const QList<TAccount *> active = accounts.activeAccounts();
    if (active.isEmpty())
        return {Outcome::NoActiveAccount, {}};

    MarketAddressList &markets = m_context.markets();
    // Checked before the password, so a bad market index is reported even when the password is
    // also wrong.
    if (marketIndex < 0 || marketIndex >= markets.size())
        return {Outcome::NoMarketSelected, {}};

    if (!m_context.checkOperatorPassword(password))
        return {Outcome::WrongPassword, {}};

    const TVMAddr &book = m_context.addressBook();
    const int addressType = m_context.addressType();
    QStringList withoutFronts;
    // Every active account gets its fronts before anything is refused, so MissingFronts names all
    // accounts without fronts at once: two of three without fronts gives both ids.
    for (TAccount *account : active) {
        account->setTradeFronts(
            book.tradeFronts(account->sectionName(), account->addressGroup(), addressType));
        // the flag is not stored with the account: take it from its section at every login
        if (const TVMAddr::Section *section = book.findSection(account->sectionName(), addressType))
            account->setMasterSeat(section->masterSeat);
        if (account->tradeFronts().isEmpty())
            withoutFronts.append(account->accountId());
    }
    if (!withoutFronts.isEmpty())
        return {Outcome::MissingFronts, withoutFronts};

    const TMarketAddress &market = markets.at(marketIndex);
    // The market needs fronts and also a carrier account, whose credentials are used for the
    // market-data login.
    if (market.marketFronts.isEmpty() || !market.account)
        return {Outcome::NoMarketFronts, {}};
    TAccount *carrier = market.account;
    carrier->setMarketFronts(market.marketFronts);

    // Up to kWorkerTries tries. An exception counts as a failed try, and start carries on even if
    // every try fails.
    if (m_hooks.createWorker) {
        for (int attempt = 0; attempt < kWorkerTries; ++attempt) {
            try {
                if (m_hooks.createWorker())
                    break;
            } catch (...) {
            }
        }
    }
    // Hooks are installed once for each object and reused by later attempts.
    if (!m_hooksInstalled)
        installHooks();
    m_gateway.registerCallback();

    // Fresh flags, errors and statements must be in place before the first login is sent, because
    // replies can arrive from that moment on.
    resetAttempt();
    // shown before anything is sent, so that no early reply's step is overwritten
    m_progress.store(1);
    if (std::shared_ptr<LoginView> shown = view())
        shown->showStep(u("开始登录"), 1);

    // every account at state 0 before the first reply can arrive
    for (TAccount *account : active)
        account->setLoginState(TAccount::LoginSent);
    // The market-data login is sent before any trade login.
    loginMarketData(carrier);
    for (TAccount *account : active)
        loginTrade(account);

    // Errors collected while the logins were being sent end the attempt at once, yet start still
    // returns Started.
    if (!collectedErrors().isEmpty())
        post(LoginView::LoginFailed);
    return {Outcome::Started, {}};
}

void LoginSequence::resetAttempt()
{
    SessionFlags &flags = m_gateway.flags();
    // Cleared here because cancel sets it to stop an attempt.
    flags.quitting.store(false);
    flags.noticeTaken.store(false);
    // These three once-flags each let exactly one reply take its step: exchange(true) returns
    // false only for the first caller.
    m_repliesResolved.store(false);
    m_confirmationRequested.store(false);
    m_instrumentsQueried.store(false);
    {
        std::lock_guard lock(m_errorLock);
        m_errors.clear();
    }
    std::lock_guard lock(m_deliveryLock);
    m_statements.clear();
}

void LoginSequence::loginMarketData(TAccount *carrier)
{
    const QString fronts = proxiedFronts(carrier->marketFronts(), m_context.settings().proxy);
    const int result =
        m_gateway.control().ReqUserLoginMD(fronts, carrier->accountId(), carrier->password(),
                                           carrier->brokerId(), carrier->productInfo());
    // Only a result of 1 goes on to setMDisSendMessage.
    if (result == 1)
        m_gateway.control().setMDisSendMessage();
}

void LoginSequence::loginTrade(TAccount *account)
{
    const QString fronts = proxiedFronts(account->tradeFronts(), m_context.settings().proxy);
    const QString product =
        account->productInfo().isEmpty() ? u(kDefaultProductInfo) : account->productInfo();
    TThostControl &control = m_gateway.control();
    const int result = control.ReqUserLogin(fronts, account->accountId(), account->password(),
                                            account->brokerId(), product, account->authCode());
    if (result != 1)
        return; // refused: the account stays at state 0
    // Both calls follow an accepted login only, and setParam1 is skipped for master-seat accounts.
    control.setOpenOff();
    if (!account->isMasterSeat())
        control.setParam1(account->accountId());
}

QString LoginSequence::proxiedFronts(const QString &fronts, const ProxyConfig &proxy)
{
    // If any part of the proxy setting is missing, the fronts are used unchanged.
    if (!proxy.proxyActive || proxy.proxyType.isEmpty() || proxy.proxyAddr.isEmpty() ||
        proxy.proxyPort <= 0)
        return fronts;
    QString credentials;
    if (!proxy.proxyUser.isEmpty())
        credentials = proxy.proxyUser + QLatin1Char(':') + proxy.proxyPass + QLatin1Char('@');
    const QString target =
        credentials + proxy.proxyAddr + QLatin1Char(':') + QString::number(proxy.proxyPort);
    QString result;
    for (const QString &address : fronts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!address.toUpper().contains(QLatin1String("TCP://")))
            continue;
        result += proxy.proxyType + QLatin1String("://") + address.mid(6) + QLatin1Char('/') +
                  target + QLatin1Char(';');
    }
    return result;
}

// --- replies (library threads) ---

void LoginSequence::onUserLogin(const DeliveryItem &delivery)
{
    TAccountlist &accounts = m_context.accounts();
    const QString accountId = delivery.account();
    TAccount *account = accounts.find(accountId);
    // Replies for accounts that are not in the list are ignored.
    if (!account)
        return;
    const auto *reply = EnvelopeReader::record<CThostFtdcRspUserLoginField>(delivery.envelope);
    // The front and session ids are stored whenever the record is present, even in an error reply.
    if (reply)
        account->setLoginIds(reply->FrontID, reply->SessionID);

    SessionFlags &flags = m_gateway.flags();
    // After start-up, a login reply is a reconnection: the account goes straight to LoggedIn
    // without any error check, and the main window is told.
    if (flags.startupDone.load()) {
        // a reconnection during trading
        if (m_hooks.postToMainWindow)
            m_hooks.postToMainWindow(kTradeReconnectedMessage, accountId);
        account->setLoginState(TAccount::LoggedIn);
        testOnline();
        return;
    }
    if (account->loginState() > TAccount::LoginSent)
        return; // a repeated reply changes nothing

    bool failed = false;
    bool allAnswered = false;
    {
        std::lock_guard lock(accounts.lock());
        const int code = EnvelopeReader::errorCode(delivery.envelope);
        if (code != 0) {
            appendError(accountId, EnvelopeReader::errorText(delivery.envelope));
            account->setLoginState(TAccount::LoginFailed);
        } else {
            account->setLoginState(TAccount::LoggedIn);
        }
        if (reply && m_hooks.loginReply)
            m_hooks.loginReply(*reply, QDateTime::currentDateTime());
        // decided under the lock: replies of several accounts arrive on several threads, and
        // only the last one may move the attempt on
        if (!anyActiveAt(TAccount::LoginSent) && !m_repliesResolved.exchange(true)) {
            // Only the reply that finds no active account still at LoginSent and is first to flip
            // m_repliesResolved gets here; with three accounts, that is the reply processed last.
            allAnswered = true;
            // The attempt fails if any account recorded an error, even when other accounts logged
            // in.
            failed = !collectedErrors().isEmpty();
        }
    }
    // Runs for every first reply, outside the accounts lock.
    testOnline();
    if (!allAnswered)
        return;
    // The account that answered last is passed only for the progress text; stepQueryConfirmations
    // queries every active account.
    if (failed)
        post(LoginView::LoginFailed);
    else
        stepQueryConfirmations(account);
}

void LoginSequence::onSettlementConfirmed(const DeliveryItem &delivery)
{
    if (m_gateway.flags().startupDone.load())
        return;
    TAccount *account = m_context.accounts().find(delivery.account());
    if (!account)
        return;
    bool queryInstruments = false;
    bool askOperator = false;
    {
        std::lock_guard lock(m_deliveryLock);
        account->setLoginState(TAccount::StatementConfirmed);
        // Decides only once no active account is at LoggedIn or below. If all are confirmed,
        // instruments are queried once; otherwise the operator is asked once.
        // m_confirmationRequested is shared with onSettlementStatement, so the confirmation window
        // is posted at most once.
        if (!anyActiveAtOrBelow(TAccount::LoggedIn)) {
            if (allActiveAtLeast(TAccount::StatementConfirmed))
                queryInstruments = !m_instrumentsQueried.exchange(true);
            else
                askOperator = !m_confirmationRequested.exchange(true);
        }
    }
    if (queryInstruments)
        stepQueryInstruments(account);
    if (askOperator)
        post(LoginView::ShowConfirmation);
}

void LoginSequence::onSettlementStatement(const DeliveryItem &delivery)
{
    if (m_gateway.flags().startupDone.load())
        return;
    const QString accountId = delivery.account();
    TAccount *account = m_context.accounts().find(accountId);
    if (!account)
        return;
    const char *record = EnvelopeReader::record<char>(delivery.envelope);
    // A statement reply without a record replaces all the errors collected so far with this one
    // and fails the attempt.
    if (!record) {
        {
            std::lock_guard lock(m_errorLock);
            m_errors = QStringLiteral("【") + accountId + QStringLiteral("】：") +
                       u("登录错误,获取结算信息出错");
        }
        // the attempt has failed: no confirmation window for it
        post(LoginView::LoginFailed);
        return;
    }
    const QString text = GbkText::readText(record);
    bool askOperator = false;
    {
        std::lock_guard lock(m_deliveryLock);
        // The id is cut to kMaxStatementIdLength. A second statement for the same id overwrites
        // the stored text instead of adding a second entry.
        const QString id = accountId.left(kMaxStatementIdLength);
        bool replaced = false;
        for (Statement &statement : m_statements) {
            if (statement.accountId == id) {
                statement.text = text;
                replaced = true;
            }
        }
        if (!replaced)
            m_statements.append({id, text});
        account->setLoginState(TAccount::StatementWaiting);
        // The operator is asked only once every active account has got past LoggedIn.
        if (!anyActiveAtOrBelow(TAccount::LoggedIn))
            askOperator = !m_confirmationRequested.exchange(true);
    }
    if (askOperator)
        post(LoginView::ShowConfirmation);
}

void LoginSequence::onProgressStep(std::uint16_t stepKind, const QString &accountId)
{
    SessionFlags &flags = m_gateway.flags();
    if (flags.startupDone.load())
        return;
    TAccount *account = m_context.accounts().find(accountId);
    if (!account)
        return;
    // The position-detail step ends the chain for an account. The first reply that finds no active
    // account at 99 or below sets startupDone and posts LoginFinished, so it is posted only once.
    if (stepKind == KindPositionDetail) {
        bool done = false;
        {
            std::lock_guard lock(m_positionLock);
            account->setLoginState(TAccount::StartupFinished);
            if (!anyActiveAtOrBelow(99))
                done = !flags.startupDone.exchange(true);
        }
        if (!done)
            return;
        post(LoginView::LoginFinished, 1, 0);
        return;
    }
    // Kinds that are not in the table show nothing.
    for (const StepText &step : kChainSteps) {
        if (step.kind == stepKind) {
            showStep(accountId, u(step.text), step.progress);
            return;
        }
    }
}

void LoginSequence::onInvestorName(const QString &accountId, const QString &name)
{
    if (TAccount *account = m_context.accounts().find(accountId))
        account->setInvestorName(name);
}

void LoginSequence::onContractBank(const QString &accountId,
                                   const CThostFtdcContractBankField &bank)
{
    if (TAccount *account = m_context.accounts().find(accountId))
        account->addContractBank(bank);
}

void LoginSequence::onNotice(const QString &text)
{
    m_context.setNoticeText(text);
}

bool LoginSequence::isAccountKnown(const QString &accountId) const
{
    return m_context.accounts().find(accountId) != nullptr;
}

void LoginSequence::setAccountLoginState(const QString &accountId, int state)
{
    if (TAccount *account = m_context.accounts().find(accountId))
        account->setLoginState(state);
}

void LoginSequence::testOnline()
{
    // A testOnline hook in m_hooks replaces the whole check below.
    if (m_hooks.testOnline) {
        m_hooks.testOnline();
        return;
    }
    SessionFlags &flags = m_gateway.flags();
    // Goes online only when market data is up, every active account is at least LoggedIn and
    // online is still false. exchange lets exactly one caller through, and the main window is told
    // only if it is already shown.
    if (!flags.marketDataUp.load() || flags.online.load())
        return;
    if (!allActiveAtLeast(TAccount::LoggedIn))
        return;
    if (flags.online.exchange(true))
        return;
    if (flags.mainWindowShown.load() && m_hooks.postToMainWindow)
        m_hooks.postToMainWindow(kOnlineAgainMessage, QString());
}

// --- chain steps ---

void LoginSequence::stepQueryConfirmations(TAccount *account)
{
    // Each chain step does nothing once start-up is done.
    if (m_gateway.flags().startupDone.load())
        return;
    showStep(account->accountId(), u("查询结算单确认信息"), 10);
    // Every active account is queried, not only the one passed in.
    for (TAccount *active : m_context.accounts().activeAccounts())
        m_gateway.control().ReqQrySettlementInfoConfirm(active->accountId());
}

void LoginSequence::stepConfirm(const QString &accountId)
{
    // Ids that no account matches are skipped.
    if (m_gateway.flags().startupDone.load() || !isAccountKnown(accountId))
        return;
    showStep(accountId, u("结算单确认中"), 20);
    m_gateway.control().ReqSettlementInfoConfirm(accountId);
}

void LoginSequence::stepQueryInstruments(TAccount *account)
{
    if (m_gateway.flags().startupDone.load())
        return;
    showStep(account->accountId(), u("开始查询所有合约"), 30);
    m_gateway.control().ReqQryInstrument(account->accountId());
}

// --- the login window ---

QList<LoginSequence::Statement> LoginSequence::statements() const
{
    // Returns a copy taken under the lock.
    std::lock_guard lock(m_deliveryLock);
    return m_statements;
}

void LoginSequence::confirmStatements()
{
    // the library's answers arrive while we send: do not hold the delivery lock here
    for (const Statement &statement : statements())
        stepConfirm(statement.accountId);
}

QString LoginSequence::takeFailureText(bool timeout)
{
    // On timeout the fixed text is returned and the collected errors are left in place.
    if (timeout)
        return u("登录超时,请检查网络连接状态,或稍后再试");
    std::lock_guard lock(m_errorLock);
    // Taking the text also clears it, so a second call with no new errors gives the unknown-cause
    // text.
    QString text = m_errors.isEmpty() ? u("登录错误,原因未知") : m_errors;
    m_errors.clear();
    return text;
}

void LoginSequence::abandonAttempt()
{
    m_gateway.control().destroyAndQuit();
}

void LoginSequence::cancel()
{
    // Only sets the shared flag, which resetAttempt clears again at the next start.
    m_gateway.flags().quitting.store(true);
}

QString LoginSequence::collectedErrors() const
{
    std::lock_guard lock(m_errorLock);
    return m_errors;
}

// --- helpers ---

void LoginSequence::appendError(const QString &accountId, const QString &reason)
{
    std::lock_guard lock(m_errorLock);
    // Each entry ends in CRLF: account 123 gives "【123】：reason\r\n".
    m_errors +=
        QStringLiteral("【") + accountId + QStringLiteral("】：") + reason + QStringLiteral("\r\n");
}

void LoginSequence::showStep(const QString &accountId, const QString &text, int progress)
{
    // the bar only ever rises
    int current = m_progress.load();
    // compare_exchange_weak reloads current when it fails, so the loop retries only while progress
    // is still higher. With the bar at 60, a step of 30 leaves it at 60.
    while (progress > current && !m_progress.compare_exchange_weak(current, progress)) {
    }
    // progress > current holds only when this call raised the bar, because current keeps the old
    // value after a successful exchange. Otherwise -1 is passed, and the text is shown either way.
    const int shown = progress > current ? progress : -1;
    if (std::shared_ptr<LoginView> target = view())
        target->showStep(QStringLiteral("【") + accountId + QStringLiteral("】：") + text, shown);
}

void LoginSequence::post(int message, int param1, int param2)
{
    // Without a view, the message is dropped.
    if (std::shared_ptr<LoginView> target = view())
        target->postMessage(message, param1, param2);
}

void LoginSequence::setView(std::shared_ptr<LoginView> view)
{
    // The lock lets library threads read m_view while the GUI thread replaces it.
    std::lock_guard lock(m_viewLock);
    m_view = std::move(view);
}

std::shared_ptr<LoginView> LoginSequence::view() const
{
    std::lock_guard lock(m_viewLock);
    return m_view;
}

bool LoginSequence::anyActiveAt(int state) const
{
    // The active list is read fresh on every call.
    for (TAccount *account : m_context.accounts().activeAccounts()) {
        if (account->loginState() == state)
            return true;
    }
    return false;
}

bool LoginSequence::anyActiveAtOrBelow(int state) const
{
    for (TAccount *account : m_context.accounts().activeAccounts()) {
        if (account->loginState() <= state)
            return true;
    }
    return false;
}

bool LoginSequence::allActiveAtLeast(int state) const
{
    // Holds when no active account is below state, and it is also true when there are no active
    // accounts at all.
    return !anyActiveAtOrBelow(state - 1);
}

} // namespace velmora
