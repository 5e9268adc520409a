/*
 * Runs the simulated trading front as a process-wide singleton. Public calls check their arguments
 * on the caller's thread and post a closure to the task thread. That thread runs queued closures
 * in batches of up to 64, holding m_stateMutex and one books transaction per batch. A market
 * thread steps prices at the tick rate and pushes subscribed quotes straight to the callback. It
 * also posts quote, revaluation and clock tasks back to the task thread. ensureStarted() loads the
 * books and starts both threads under a new generation number. destroy() bumps that number, joins
 * the threads, then saves and closes the books.
 */
#include "Broker.h"

#include "EnvelopePool.h"
#include "PasswordHash.h"
#include "SettlementStatement.h"
#include "TextCodec.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace velmora::sim {

namespace {

// The text limits passed to TextCodec::argument; the two documented ones match the record fields
// they fill.
constexpr std::size_t kAccountMax = 12;    // InvestorID holds 12 characters
constexpr std::size_t kInstrumentMax = 30; // InstrumentID holds 30
constexpr std::size_t kExchangeMax = 8;
constexpr std::size_t kSysIdMax = 20;
constexpr std::size_t kPasswordMax = 40;
constexpr std::size_t kBrokerMax = 10;
constexpr std::size_t kFrontsMax = 4096;
constexpr std::size_t kLooseTextMax = 255;
constexpr std::size_t kInstrumentListMax = 1 << 16;
// Room for 100 account ids of full length, each with one separating ';'.
constexpr std::size_t kAccountListMax = 100 * (kAccountMax + 1);
constexpr int kVolumeMax = 1000000;

const char kBrokerName[] = "velmora模拟期货公司";
const char kSystemName[] = "velmora模拟交易系统";
const char kNotice[] = "欢迎使用velmora模拟期货交易系统。本系统的行情与成交均为模拟数据，"
                       "仅供测试与演示使用。";

bool validDirection(char c)
{
    return c == '0' || c == '1';
}

bool validHedge(char c)
{
    return c == '1' || c == '2' || c == '3';
}

bool validOffset(char c)
{
    return c >= '0' && c <= '4';
}

bool hasPrice(double price)
{
    // Zero, negative values and anything from kNoValue up count as no price.
    return price > 0 && price < kNoValue;
}

// One flag character given as a text ("0", "3"...).
std::optional<char> flagOf(const char *text, bool (*valid)(char))
{
    // Only the first character of the argument is checked and used. For example, "3" with
    // validHedge gives '3', while "" or "9" gives nullopt.
    const auto value = TextCodec::argument(text, 4);
    if (!value || value->empty() || !valid((*value)[0]))
        return std::nullopt;
    return (*value)[0];
}

std::vector<std::string> splitList(const std::string &text, std::size_t itemMax, bool &ok)
{
    std::vector<std::string> items;
    ok = true;
    std::size_t start = 0;
    // The <= bound also handles the piece after the last ';'. For example, "a; ;bb;" gives {"a",
    // "bb"}: the blank and the final empty pieces are skipped. An empty text gives an empty list
    // with ok true.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = TextCodec::trimmed(text.substr(start, end - start));
        if (!item.empty()) {
            // A too-long item clears ok but the scan goes on, so callers must test ok rather than
            // the list.
            if (item.size() > itemMax)
                ok = false;
            else
                items.push_back(item);
        }
        start = end + 1;
    }
    return items;
}

} // namespace

Broker &Broker::instance()
{
    // The broker is created on first use and never deleted, so no destructor runs at process exit.
    static Broker *broker = new Broker;
    return *broker;
}

Broker::Broker() = default;

// ---------------------------------------------------------------------------------------------
// Life cycle

std::string Broker::databasePath() const
{
    std::lock_guard lock(m_settingsMutex);
    // While running, the path actually in use is returned, which may be ":memory:". A new data
    // directory therefore takes effect only at the next start.
    if (!m_databasePath.empty() && running())
        return m_databasePath;
    std::filesystem::path dir(m_dataDirectory);
    if (dir.empty()) {
        // Directory order: the set data directory, then VELMORA_SIM_DIR, then VELMORA_HOME, then
        // the working directory. For example, with only VELMORA_HOME set to /x, the result is
        // /x/sim/broker.db.
        if (const char *sim = std::getenv("VELMORA_SIM_DIR"); sim != nullptr && *sim != '\0')
            dir = std::filesystem::path(sim);
        else if (const char *home = std::getenv("VELMORA_HOME"); home != nullptr && *home != '\0')
            dir = std::filesystem::path(home);
        else
            dir = std::filesystem::path(".");
    }
    return (dir / "sim" / "broker.db").string();
}

void Broker::ensureStarted()
{
    // m_lifeMutex keeps a start from overlapping destroy() or another start.
    std::lock_guard life(m_lifeMutex);
    if (running())
        return;
    {
        std::lock_guard state(m_stateMutex);
        startBooks();
    }
    // Both threads compare against this number and leave once it changes, so threads of an earlier
    // run cannot keep working.
    const std::uint64_t generation = ++m_generation;
    m_core.delivery.start();
    {
        std::lock_guard lock(m_taskMutex);
        // Any leftover queued closures belong to an earlier run and are dropped.
        m_tasks.clear();
    }
    // Running is set before the threads start, so post() already accepts work when they begin.
    m_running.store(true);
    m_taskThread.start("sim-task", [this, generation] { taskLoop(generation); });
    m_marketThread.start("sim-market", [this, generation] { marketLoop(generation); });
}

void Broker::startBooks()
{
    const std::string path = databasePath();
    const std::string used = m_core.books.open(path);
    {
        std::lock_guard lock(m_settingsMutex);
        m_databasePath = used;
    }
    const std::int64_t now = m_core.clock.now();
    const std::string today = ExchangeClock::tradingDay(now);
    // The trading day saved at the last stop, compared below with today's.
    const std::string stored = m_core.books.meta("tradingDay");

    m_core.accounts.clear();
    m_core.clearSessions();
    for (auto &row : m_core.books.accounts()) {
        auto account = std::make_unique<AccountState>(std::move(row));
        m_core.accounts.emplace(account->id(), std::move(account));
    }
    // When the books stopped on an earlier day, that day is loaded first so its records and
    // positions can be settled into today by settleDay().
    const bool behind = !stored.empty() && stored < today;
    m_core.tradingDay = behind ? stored : today;
    m_core.catalogue.build(m_core.tradingDay);
    m_core.market.start(m_core.catalogue, now, m_core.books.market(), m_seed);
    for (auto &[id, account] : m_core.accounts)
        m_core.loadDay(*account);
    // Forgetting what was delivered makes the next onClock() announce every exchange's state
    // again.
    m_deliveredStatus.clear();
    if (behind)
        settleDay(today); // the books were left on an earlier day: settle it first
    m_core.books.setMeta("tradingDay", m_core.tradingDay);
    m_core.books.saveMarket(m_core.market.snapshot());
    // Makes the market thread rebuild its list of instruments to step.
    ++m_catalogueVersion;
}

void Broker::destroy()
{
    std::lock_guard life(m_lifeMutex);
    if (!running())
        return;
    // Clearing running makes post() refuse new work; bumping the generation makes both loops
    // return at their next check.
    m_running.store(false);
    ++m_generation;
    {
        std::lock_guard lock(m_marketMutex);
        // The notify is sent under the waiter's mutex so it cannot slip in between the waiter's
        // predicate check and its sleep.
        m_marketCv.notify_all();
    }
    m_marketThread.join();
    {
        std::lock_guard lock(m_taskMutex);
        m_taskCv.notify_all();
    }
    m_taskThread.join();
    {
        // Work still queued when the task thread stopped is discarded, not run.
        std::lock_guard lock(m_taskMutex);
        m_tasks.clear();
    }
    {
        std::lock_guard state(m_stateMutex);
        // Final save of prices and accounts before the handle closes, done under the state lock
        // that task closures use.
        m_core.books.saveMarket(m_core.market.snapshot());
        for (auto &[id, account] : m_core.accounts) {
            m_core.saveAccount(*account);
            m_core.dropBacklog(*account);
        }
        m_core.books.close();
        m_core.accounts.clear();
        m_core.clearSessions();
        m_deliveredStatus.clear();
    }
    m_core.delivery.stop();
    {
        std::lock_guard lock(m_subscriptionMutex);
        m_subscribed.clear();
    }
    {
        std::lock_guard lock(m_marketMutex);
        m_pushQueue.clear();
    }
    m_marketLoggedIn.store(false);
    // The market link starts the next run connected, even if it was dropped in this one.
    m_marketConnected.store(true);
}

void Broker::reset()
{
    destroy();
    // Restores defaults after stopping: no callback, a reset clock and overrides, 2 ticks per
    // second, pushes on, the default balance and seed, and no data directory.
    m_core.delivery.setCallback(nullptr);
    EnvelopePool::instance().resetCounters();
    m_core.clock.reset();
    m_core.clearOverrides();
    m_tickRate.store(2.0);
    m_marketPush.store(true);
    {
        std::lock_guard state(m_stateMutex);
        m_core.startingBalance = BrokerCore::kDefaultStartingBalance;
        m_seed = MarketSimulator::kDefaultSeed;
    }
    std::lock_guard lock(m_settingsMutex);
    m_dataDirectory.clear();
    m_databasePath.clear();
}

bool Broker::post(std::function<void()> task)
{
    if (!running())
        return false;
    std::lock_guard lock(m_taskMutex);
    m_tasks.push_back(std::move(task));
    // m_activity counts queued work for waitIdle(); it only ever grows.
    ++m_activity;
    // Only the push that makes the queue non-empty wakes the thread. The thread rechecks the queue
    // under this lock before sleeping, so later pushes need no wake.
    if (m_tasks.size() == 1)
        m_taskCv.notify_one();
    return true;
}

void Broker::taskLoop(std::uint64_t generation)
{
    std::deque<std::function<void()>> batch;
    for (;;) {
        {
            std::unique_lock lock(m_taskMutex);
            m_taskCv.wait(lock,
                          [&] { return m_generation.load() != generation || !m_tasks.empty(); });
            if (m_generation.load() != generation)
                return;
            // A bounded batch shares one transaction of the books.
            const std::size_t take = std::min<std::size_t>(m_tasks.size(), 64);
            for (std::size_t i = 0; i < take; ++i) {
                batch.push_back(std::move(m_tasks.front()));
                m_tasks.pop_front();
            }
            // The busy count is set under the same lock that emptied the queue, so idle() never
            // sees an empty queue and zero busy while work is still in hand.
            m_tasksBusy.store(static_cast<int>(batch.size()));
        }
        {
            std::lock_guard state(m_stateMutex);
            m_core.books.begin();
            while (!batch.empty()) {
                // Each closure's exception is caught and printed, so one failing request does not
                // stop the rest of the batch or skip the commit.
                try {
                    batch.front()();
                } catch (const std::exception &e) {
                    std::fprintf(stderr, "traderapi: request failed: %s\n", e.what());
                } catch (...) {
                    std::fprintf(stderr, "traderapi: request failed\n");
                }
                batch.pop_front();
            }
            // All writes of the batch become durable together here.
            m_core.books.commit();
        }
        m_tasksBusy.store(0);
    }
}

void Broker::marketLoop(std::uint64_t generation)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<std::string, const ProductSpec *>> listed;
    int listedVersion = -1;
    auto nextTick = Clock::now();
    auto nextMark = Clock::now() + std::chrono::seconds(3);
    std::string lastSignature;

    while (m_generation.load() == generation) {
        std::vector<std::string> changed;
        {
            std::unique_lock lock(m_marketMutex);
            const double rate = m_tickRate.load();
            // Sleeps at most 100 ms, or until the next tick if that comes sooner. A queued push or
            // a new generation wakes it earlier.
            auto wakeAt = Clock::now() + std::chrono::milliseconds(100);
            if (rate > 0 && nextTick < wakeAt)
                wakeAt = nextTick;
            m_marketCv.wait_until(lock, wakeAt, [&] {
                return m_generation.load() != generation || !m_pushQueue.empty();
            });
            if (m_generation.load() != generation)
                return;
            // Instruments queued by setQuote(), pushTick() or subscribe() are taken over and
            // pushed with this pass's stepped ones.
            changed.swap(m_pushQueue);
            m_marketBusy.store(1);
        }
        // The id and product list is copied under the state lock only when the catalogue version
        // changed, so most passes step without that lock.
        if (listedVersion != m_catalogueVersion.load()) {
            std::lock_guard state(m_stateMutex);
            listedVersion = m_catalogueVersion.load();
            listed.clear();
            for (const auto &spec : m_core.catalogue.instruments())
                listed.emplace_back(spec.id, spec.product);
        }
        const double rate = m_tickRate.load();
        const auto now = Clock::now();
        if (rate <= 0) {
            // With ticking paused, the next tick is kept at now, so raising the rate ticks at
            // once.
            nextTick = now;
        } else if (now >= nextTick) {
            const auto interval = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / rate));
            // One interval is 1/rate seconds; at 2 per second that is 500 ms. When more than one
            // interval late, the schedule restarts from now instead of firing catch-up ticks.
            nextTick = nextTick + interval < now ? now + interval : nextTick + interval;
            const std::int64_t at = m_core.clock.now();
            for (const auto &[id, product] : listed) {
                // Only instruments whose product is trading at this moment move.
                if (m_core.productTrading(*product) && m_core.market.step(id, at))
                    changed.push_back(id);
            }
        }
        if (!changed.empty()) {
            // Subscribers get the quotes directly from this thread; the order desk reacts to them
            // later on the task thread.
            pushMarketData(changed);
            post([this, changed] { m_desk.onQuotes(changed); });
        }
        // While prices run, positions and funds are revalued every few seconds.
        if (rate > 0 && now >= nextMark) {
            nextMark = now + std::chrono::seconds(3);
            post([this] { markToMarket(); });
        }
        // Exchange states and the trading day follow the clock.
        const std::int64_t at = m_core.clock.now();
        // The trading day plus one status character per exchange. Any change, including the first
        // pass where the last value is empty, posts one onClock().
        std::string signature = ExchangeClock::tradingDay(at);
        for (const auto &exchange : Catalogue::exchanges())
            signature.push_back(m_core.exchangeStatus(exchange, at));
        if (signature != lastSignature) {
            lastSignature = signature;
            post([this] { onClock(); });
        }
        m_marketBusy.store(0);
    }
}

void Broker::pushMarketData(const std::vector<std::string> &instruments)
{
    // Nothing is pushed unless the market side is logged in, connected and pushes are enabled.
    if (!m_marketLoggedIn.load() || !m_marketConnected.load() || !m_marketPush.load())
        return;
    const TraderApiCallback callback = m_core.delivery.callback();
    if (callback == nullptr)
        return;
    std::set<std::string> sent;
    for (const auto &id : instruments) {
        // Each instrument is sent at most once per call, even if queued several times.
        if (!sent.insert(id).second)
            continue;
        {
            // The subscription lock is held only for the lookup, not during the callback.
            std::lock_guard lock(m_subscriptionMutex);
            if (m_subscribed.count(id) == 0)
                continue;
        }
        const CThostFtdcDepthMarketDataField *record = m_core.market.latest(id);
        if (record == nullptr)
            continue;
        try {
            // An exception thrown by the callback is swallowed, so the market thread keeps
            // running.
            callback(KindMarketData, const_cast<CThostFtdcDepthMarketDataField *>(record),
                     m_marketAccount);
        } catch (...) {
        }
    }
}

void Broker::queuePush(const std::string &instrument)
{
    std::lock_guard lock(m_marketMutex);
    m_pushQueue.push_back(instrument);
    ++m_activity;
    m_marketCv.notify_one();
}

bool Broker::idle() const
{
    if (!running())
        return true;
    {
        // Busy marks are set under these locks when work is taken.
        std::lock_guard lock(m_marketMutex);
        if (!m_pushQueue.empty() || m_marketBusy.load() != 0)
            return false;
    }
    {
        std::lock_guard lock(m_taskMutex);
        if (!m_tasks.empty() || m_tasksBusy.load() != 0)
            return false;
    }
    return m_core.delivery.idle();
}

int Broker::waitIdle(int timeoutMs)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    // Work hops between the threads: idle counts only when nothing was queued meanwhile.
    for (;;) {
        // Work hopping between threads can leave every queue empty for an instant. The activity
        // and queued counts are read before and after idle(); a difference means new work arrived,
        // and the wait goes on.
        const std::uint64_t before = m_activity.load() + m_core.delivery.queuedCount();
        if (idle() && before == m_activity.load() + m_core.delivery.queuedCount())
            return 0;
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// ---------------------------------------------------------------------------------------------
// Logins and queries

int Broker::checkSession(const std::string &accountId) const
{
    // Not running and not logged in look the same to callers; a logged-in account that lost its
    // link gets kDisconnected.
    if (!running())
        return kNoDataConnection;
    const auto view = m_core.session(accountId);
    if (!view.loggedIn)
        return kNoDataConnection;
    if (!view.connected)
        return kDisconnected;
    return 0;
}

int Broker::login(const char *fronts, const char *accountId, const char *password,
                  const char *brokerId, const char *productInfo)
{
    const auto frontList = TextCodec::argument(fronts, kFrontsMax);
    const auto account = TextCodec::argument(accountId, kAccountMax);
    const auto secret = TextCodec::argument(password, kPasswordMax);
    const auto broker = TextCodec::argument(brokerId != nullptr ? brokerId : "", kBrokerMax);
    const auto product =
        TextCodec::argument(productInfo != nullptr ? productInfo : "", kLooseTextMax);
    // The login is refused when there is no front, no account id, or any argument over its limit.
    // The password and product text are passed without trimming.
    if (!frontList || TextCodec::trimmed(*frontList).empty() || !account ||
        TextCodec::trimmed(*account).empty() || !secret || !broker || !product)
        return 0;
    // The first login starts the whole engine: books, threads and market.
    ensureStarted();
    const std::string id = TextCodec::trimmed(*account);
    // The reply is 1 when the login was queued and 0 otherwise; the outcome itself arrives later
    // through the callback.
    return post([this, id, secret = *secret, broker = TextCodec::trimmed(*broker)] {
        doLogin(id, secret, broker);
    })
               ? 1
               : 0;
}

void Broker::doLogin(const std::string &accountId, const std::string &password,
                     const std::string &brokerId)
{
    AccountState *account = m_core.account(accountId);
    if (account == nullptr) {
        // An unknown account with an empty password gets an error reply through a temporary state
        // object, which is never stored.
        if (password.empty()) {
            AccountRow unknown;
            unknown.id = accountId;
            AccountState stranger(std::move(unknown));
            m_core.emit(stranger, KindUserLogin, nullptr, 0, 3, "密码不能为空", true, true);
            return;
        }
        // A simulation front opens an account on its first login.
        AccountRow row;
        row.id = accountId;
        row.passwordHash = PasswordHash::make(password);
        // A new account starts with its fund password the same as its login password.
        row.fundPasswordHash = row.passwordHash;
        row.brokerId = brokerId;
        row.name = "模拟投资者" + accountId;
        row.preBalance = m_core.startingBalance;
        row.bankBalance = BrokerCore::kStartingBankBalance;
        row.createdDay = m_core.tradingDay;
        auto created = std::make_unique<AccountState>(std::move(row));
        account = created.get();
        m_core.accounts.emplace(accountId, std::move(created));
        m_core.saveAccount(*account);
        // An opening statement is stored for the previous trading day, so the settlement query on
        // the account's first day has something to show.
        const std::string day = ExchangeClock::previousTradingDay(m_core.tradingDay);
        m_core.books.saveStatement(accountId, day,
                                   SettlementStatement::opening(*account, day, kBrokerName));
    } else if (!PasswordHash::matches(account->row().passwordHash, password)) {
        m_core.emit(*account, KindUserLogin, nullptr, 0, 3, "用户名或密码错误", true, true);
        return;
    }
    // An empty broker id keeps the stored one; a different non-empty one replaces it and is saved.
    if (!brokerId.empty() && brokerId != account->row().brokerId) {
        account->row().brokerId = brokerId;
        m_core.saveAccount(*account);
    }
    m_core.dropBacklog(*account);
    account->loggedIn = true;
    account->connected = true;
    account->frontId = BrokerCore::kFrontId;
    // Session ids come from a counter kept in the books, so they keep rising across restarts,
    // starting at 1001.
    account->sessionId = static_cast<int>(m_core.books.next("session", 1001));
    account->loginTime = m_core.now();
    account->startupSent = false;
    m_core.setSession(*account);
    // Order references restart with each session, matching the MaxOrderRef of "1" in the reply.
    m_core.resetOrderRefs(accountId);
    emitLoginReply(*account);

    CThostFtdcInvestorField investor{};
    TextCodec::put(investor.InvestorID, account->id());
    TextCodec::put(investor.BrokerID, account->row().brokerId);
    TextCodec::putUtf8(investor.InvestorName, account->row().name);
    investor.IdentifiedCardType = '1';
    investor.IsActive = 1;
    TextCodec::put(investor.OpenDate, account->row().createdDay);
    m_core.emitRecord(*account, KindInvestor, investor);
    m_core.emitText(*account, KindNotice, kNotice);
    emitExchangeStates(*account);
}

void Broker::emitLoginReply(AccountState &account)
{
    CThostFtdcRspUserLoginField reply{};
    const std::string now = m_core.now();
    TextCodec::put(reply.TradingDay, m_core.tradingDay);
    TextCodec::put(reply.LoginTime, account.loginTime);
    TextCodec::put(reply.BrokerID, account.row().brokerId);
    TextCodec::put(reply.UserID, account.id());
    TextCodec::putUtf8(reply.SystemName, kSystemName);
    reply.FrontID = account.frontId;
    reply.SessionID = account.sessionId;
    TextCodec::put(reply.MaxOrderRef, "1");
    // One clock for all four exchanges.
    TextCodec::put(reply.SHFETime, now);
    TextCodec::put(reply.DCETime, now);
    TextCodec::put(reply.CZCETime, now);
    TextCodec::put(reply.FFEXTime, now);
    m_core.emitRecord(account, KindUserLogin, reply);
}

void Broker::emitExchangeStates(AccountState &account)
{
    const std::int64_t at = m_core.clock.now();
    for (const auto &exchange : Catalogue::exchanges()) {
        ExchangeStatusField status{};
        status.ExchangeNo = Catalogue::exchangeNumber(exchange);
        status.TradingStatus = m_core.exchangeStatus(exchange, at);
        // Remembering the state sent stops onClock() from sending the same state again.
        m_deliveredStatus[exchange] = status.TradingStatus;
        m_core.pushRecord(account, KindExchangeStatus, status);
    }
}

int Broker::loginMarket(const char *fronts, const char *accountId)
{
    const auto frontList = TextCodec::argument(fronts, kFrontsMax);
    const auto account = TextCodec::argument(accountId != nullptr ? accountId : "", kAccountMax);
    if (!frontList || TextCodec::trimmed(*frontList).empty() || !account)
        return 0;
    ensureStarted();
    const std::string id = TextCodec::trimmed(*account);
    // m_marketAccount is rewritten only when the id changes.
    if (std::strcmp(m_marketAccount, id.c_str()) != 0)
        TextCodec::put(m_marketAccount, id);
    return post([this] {
        m_marketLoggedIn.store(true);
        m_core.emitBare(KindMarketLoggedIn, m_marketAccount);
    })
               ? 1
               : 0;
}

int Broker::query(const char *accountId, Query query)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    if (!account || account->empty())
        return kBadArgument;
    const std::string id = *account;
    // For queries, no session reads as a bad argument, while a dropped link returns kDisconnected
    // unchanged.
    if (const int refused = checkSession(id); refused != 0)
        return refused == kNoDataConnection ? kBadArgument : refused;
    const bool queued = post([this, id, query] {
        AccountState *a = m_core.account(id);
        // The account is checked again on the task thread, since it may have logged out after the
        // call was queued.
        if (a == nullptr || !a->loggedIn)
            return;
        switch (query) {
        case Query::SettlementConfirm:
            // An account already confirmed for this trading day gets the confirmation. Otherwise
            // it gets the previous day's statement, stored or freshly written, to confirm.
            if (a->row().confirmedDay == m_core.tradingDay) {
                CThostFtdcSettlementInfoConfirmField confirm{};
                TextCodec::put(confirm.BrokerID, a->row().brokerId);
                TextCodec::put(confirm.InvestorID, a->id());
                TextCodec::put(confirm.ConfirmDate, m_core.today());
                TextCodec::put(confirm.ConfirmTime, m_core.now());
                m_core.emitRecord(*a, KindSettlementConfirm, confirm);
            } else {
                const std::string day = ExchangeClock::previousTradingDay(m_core.tradingDay);
                auto text = m_core.books.statement(id, day);
                if (!text)
                    text = SettlementStatement::opening(*a, day, kBrokerName);
                m_core.emitText(*a, KindSettlementInfo, *text);
            }
            break;
        case Query::ConfirmSettlement: {
            a->row().confirmedDay = m_core.tradingDay;
            m_core.saveAccount(*a);
            CThostFtdcSettlementInfoConfirmField confirm{};
            TextCodec::put(confirm.BrokerID, a->row().brokerId);
            TextCodec::put(confirm.InvestorID, a->id());
            TextCodec::put(confirm.ConfirmDate, m_core.today());
            TextCodec::put(confirm.ConfirmTime, m_core.now());
            m_core.emitRecord(*a, KindSettlementConfirm, confirm);
            break;
        }
        case Query::Instruments:
            // The terminal asks once, for the account confirmed last; every other account
            // logged in whose chain has not run yet gets its start-up answers too.
            runStartupChain(*a);
            for (auto &[other, account] : m_core.accounts) {
                if (account->loggedIn && !account->startupSent)
                    runStartupChain(*account);
            }
            break;
        case Query::TradingAccount:
            // The trailing 1 here and the 0 in runStartupChain() and markToMarket() select
            // different funds records from funds().
            m_core.emitRecord(*a, KindTradingAccount, a->funds(m_core.valuation(), 1));
            break;
        case Query::ParkedOrders:
            if (a->parked.empty())
                m_core.emitEmpty(*a, KindParkedOrder);
            for (std::size_t i = 0; i < a->parked.size(); ++i)
                m_core.emitRecord(*a, KindParkedOrder, a->parked[i], i + 1 == a->parked.size());
            break;
        case Query::MarginMonitorKey:
            m_services.marginMonitorKey(*a);
            break;
        }
    });
    return queued ? 0 : kNoDataConnection;
}

void Broker::runStartupChain(AccountState &account)
{
    // The flag is set first, so the loop over all accounts in the Instruments query does not run
    // this chain twice for the same account.
    account.startupSent = true;
    const auto &instruments = m_core.catalogue.instruments();
    for (std::size_t i = 0; i < instruments.size(); ++i)
        m_core.emitRecord(account, KindInstrument, instruments[i].record,
                          i + 1 == instruments.size());
    m_core.emitEmpty(account, KindStartupStep);
    m_services.emitContractBanks(account);
    const auto valuation = m_core.valuation();
    m_core.emitRecord(account, KindTradingAccount, account.funds(valuation, 0));
    m_core.emitEmpty(account, KindCombinationDetail);
    if (account.parked.empty())
        m_core.emitEmpty(account, KindParkedOrder);
    for (std::size_t i = 0; i < account.parked.size(); ++i)
        m_core.emitRecord(account, KindParkedOrder, account.parked[i],
                          i + 1 == account.parked.size());
    if (account.parkedActions.empty())
        m_core.emitEmpty(account, KindParkedOrderAction);
    for (std::size_t i = 0; i < account.parkedActions.size(); ++i)
        m_core.emitRecord(account, KindParkedOrderAction, account.parkedActions[i],
                          i + 1 == account.parkedActions.size());

    // The day so far, as a restarted terminal expects to see it.
    for (std::size_t i = 0; i < account.orders.size(); ++i) {
        auto record = account.orders[i]->rec;
        if (const InstrumentSpec *spec =
                m_core.catalogue.find(TextCodec::get(record.InstrumentID))) {
            // Frozen margin and commission are recomputed from the current product spec rather
            // than taken from the stored order record.
            record.FrozenMargin = AccountState::frozenMargin(*account.orders[i], *spec->product);
            record.FrozenCommission =
                AccountState::frozenCommission(*account.orders[i], *spec->product);
        }
        m_core.emitRecord(account, KindOrder, record, i + 1 == account.orders.size());
    }
    for (std::size_t i = 0; i < account.trades.size(); ++i)
        m_core.emitRecord(account, KindTrade, account.trades[i], i + 1 == account.trades.size());
    const auto summaries = account.tradeSummaries();
    for (std::size_t i = 0; i < summaries.size(); ++i)
        m_core.emitRecord(account, KindTradeSummary, summaries[i], i + 1 == summaries.size());
    const auto keys = account.positionKeys(false);
    for (std::size_t i = 0; i < keys.size(); ++i)
        m_core.emitRecord(account, KindPositionSummary, account.positionSummary(keys[i], valuation),
                          i + 1 == keys.size());

    std::vector<CThostFtdcInvestorPositionDetailField> held;
    // The loop works on copies, so the valuation marks never change the stored details, and closed
    // details with no volume are left out.
    for (auto detail : account.details) {
        if (detail.Volume <= 0)
            continue;
        account.markDetail(detail, valuation);
        held.push_back(detail);
    }
    if (held.empty())
        m_core.emitEmpty(account, KindPositionDetail);
    for (std::size_t i = 0; i < held.size(); ++i)
        m_core.emitRecord(account, KindPositionDetail, held[i], i + 1 == held.size());
}

int Broker::querySettlement(const char *accountId, const char *tradingDay)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    // The day may be empty or up to 16 characters; it is trimmed before use.
    const auto day = TextCodec::argument(tradingDay, 16);
    if (!account || account->empty() || !day)
        return kBadArgument;
    if (const int refused = checkSession(*account); refused != 0)
        return refused == kNoDataConnection ? kBadArgument : refused;
    return post([this, id = *account, day = TextCodec::trimmed(*day)] {
        if (AccountState *a = m_core.account(id); a != nullptr && a->loggedIn)
            m_services.settlementStatement(*a, day);
    })
               ? 0
               : kBadArgument;
}

int Broker::queryTransfers(const char *accountId, const char *bankId)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    const auto bank = TextCodec::argument(bankId != nullptr ? bankId : "", 3);
    if (!account || account->empty() || !bank)
        return kBadArgument;
    if (const int refused = checkSession(*account); refused != 0)
        return refused == kNoDataConnection ? kBadArgument : refused;
    return post([this, id = *account, bank = TextCodec::trimmed(*bank)] {
        if (AccountState *a = m_core.account(id); a != nullptr && a->loggedIn)
            m_services.transferSerials(*a, bank);
    })
               ? 0
               : kBadArgument;
}

// ---------------------------------------------------------------------------------------------
// Orders

int Broker::insertOrder(const OrderCall &call)
{
    const auto account = TextCodec::argument(call.accountId, kAccountMax);
    const auto instrument = TextCodec::argument(call.instrumentId, kInstrumentMax);
    const auto offset = flagOf(call.offsetFlag, validOffset);
    const auto hedge = flagOf(call.hedgeFlag, validHedge);
    if (!account || account->empty() || !instrument || instrument->empty() || !offset || !hedge ||
        !validDirection(call.direction) || call.volume <= 0 || call.volume > kVolumeMax ||
        !std::isfinite(call.price) || !std::isfinite(call.stopPrice))
        return kBadArgument;
    if (const int refused = checkSession(*account); refused != 0)
        return refused;
    const auto quote = m_core.market.quote(*instrument);
    if (!quote)
        return kNoMarketData;

    OrderRequest request;
    request.instrument = *instrument;
    request.direction = call.direction;
    request.offset = *offset;
    request.hedge = *hedge;
    request.volume = call.volume;
    request.price = call.price;
    const bool buy = call.direction == '0';
    switch (call.kind) {
    case OrderKind::Normal:
        if (call.priceType == '1') {
            // Follow price: the counter price moved by the over-price ticks, inside the limits.
            const double counter = buy ? quote->ask : quote->bid;
            if (!hasPrice(counter))
                return kNoMarketPrice;
            // Over-price ticks are held to ±1000.
            const int ticks = std::clamp(call.overPriceTicks, -1000, 1000);
            const double moved = counter + (buy ? ticks : -ticks) * quote->tick;
            request.price = std::clamp(std::round(moved / quote->tick) * quote->tick, quote->lower,
                                       quote->upper);
        } else if (call.priceType != '0') {
            return kBadArgument;
        }
        break;
    case OrderKind::Market:
    case OrderKind::ParkedMarket:
        request.priceType = '1';
        request.price = 0;
        // A parked market order does not need a live counter price now; an immediate market order
        // does.
        if (call.kind == OrderKind::Market && !hasPrice(buy ? quote->ask : quote->bid))
            return kNoMarketPrice;
        break;
    case OrderKind::Filter:
        request.condition = call.condition;
        request.stopPrice = call.stopPrice;
        break;
    case OrderKind::ParkedNormal:
        break;
    }
    // The reference is taken on the caller's thread so it can be returned at once.
    const int ref = m_core.takeOrderRef(*account);
    request.orderRef = ref;
    const bool parked =
        call.kind == OrderKind::ParkedNormal || call.kind == OrderKind::ParkedMarket;
    const bool queued = post([this, id = *account, request, parked] {
        AccountState *a = m_core.account(id);
        if (a == nullptr || !a->loggedIn)
            return;
        if (parked)
            m_desk.insertParked(*a, request);
        else
            m_desk.insert(*a, request);
    });
    if (!queued)
        return kNoDataConnection;
    // Only normal orders return their reference; parked, market and filter orders return 0 when
    // queued.
    return call.kind == OrderKind::Normal ? ref : 0;
}

int Broker::cancelOrder(const char *accountId, const char *orderSysId, const char *exchangeId)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    const auto sysId = TextCodec::argument(orderSysId, kSysIdMax);
    const auto exchange =
        TextCodec::argument(exchangeId != nullptr ? exchangeId : "", kExchangeMax);
    if (!account || account->empty() || !sysId || TextCodec::trimmed(*sysId).empty() || !exchange)
        return kBadArgument;
    if (const int refused = checkSession(*account); refused != 0)
        return refused;
    return post([this, id = *account, sysId = *sysId, exchange = TextCodec::trimmed(*exchange)] {
        if (AccountState *a = m_core.account(id); a != nullptr && a->loggedIn)
            m_desk.cancel(*a, sysId, exchange);
    })
               ? 0
               : kNoDataConnection;
}

int Broker::parkCancel(const char *accountId, const char *orderSysId, const char *exchangeId,
                       const char *instrumentId)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    const auto sysId = TextCodec::argument(orderSysId, kSysIdMax);
    const auto exchange =
        TextCodec::argument(exchangeId != nullptr ? exchangeId : "", kExchangeMax);
    const auto instrument =
        TextCodec::argument(instrumentId != nullptr ? instrumentId : "", kInstrumentMax);
    if (!account || account->empty() || !sysId || TextCodec::trimmed(*sysId).empty() || !exchange ||
        !instrument)
        return kBadArgument;
    if (const int refused = checkSession(*account); refused != 0)
        return refused;
    return post([this, id = *account, sysId = *sysId, exchange = TextCodec::trimmed(*exchange),
                 instrument = TextCodec::trimmed(*instrument)] {
        if (AccountState *a = m_core.account(id); a != nullptr && a->loggedIn)
            m_desk.parkCancel(*a, sysId, exchange, instrument);
    })
               ? 0
               : kNoDataConnection;
}

int Broker::removeParked(const char *accountId, const char *parkedOrderId)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    const auto parked = TextCodec::argument(parkedOrderId, kSysIdMax);
    if (!account || account->empty() || !parked || TextCodec::trimmed(*parked).empty())
        return kBadArgument;
    if (const int refused = checkSession(*account); refused != 0)
        return refused;
    return post([this, id = *account, parked = *parked] {
        if (AccountState *a = m_core.account(id); a != nullptr && a->loggedIn)
            m_desk.removeParked(*a, parked);
    })
               ? 0
               : kNoDataConnection;
}

int Broker::clearPosition(const char *accountId, int priceMode)
{
    const auto account = TextCodec::argument(accountId != nullptr ? accountId : "", kAccountMax);
    if (!account || (priceMode != 0 && priceMode != 1))
        return kBadArgument;
    // An empty id, after trimming, clears the positions of every logged-in account.
    const std::string id = TextCodec::trimmed(*account);
    if (!running())
        return kNoDataConnection;
    if (!id.empty()) {
        if (const int refused = checkSession(id); refused != 0)
            return refused;
    }
    return post([this, id, priceMode] {
        for (auto &[key, a] : m_core.accounts) {
            if (a->loggedIn && (id.empty() || key == id))
                m_desk.clearPositions(*a, priceMode);
        }
    })
               ? 0
               : kNoDataConnection;
}

int Broker::backHand(const char *accountIds, const char *instrumentId, char direction, char hedge,
                     int priceMode)
{
    const auto list = TextCodec::argument(accountIds, kAccountListMax);
    const auto instrument = TextCodec::argument(instrumentId, kInstrumentMax);
    if (!list || !instrument || instrument->empty() || !validDirection(direction) ||
        !validHedge(hedge) || (priceMode != 0 && priceMode != 1))
        return kBadArgument;
    bool ok = true;
    // Ids are separated by ';'. Any id over the length limit rejects the whole call.
    const auto ids = splitList(*list, kAccountMax, ok);
    if (!ok || ids.empty())
        return kBadArgument;
    std::vector<std::string> live;
    for (const auto &id : ids) {
        // Ids without a live session are skipped; the call fails only when none is left.
        if (checkSession(id) == 0)
            live.push_back(id);
    }
    if (live.empty())
        return kNoDataConnection;
    if (!m_core.market.quote(*instrument))
        return kNoMarketData;
    return post([this, live, instrument = *instrument, direction, hedge, priceMode] {
        for (const auto &id : live) {
            if (AccountState *a = m_core.account(id); a != nullptr && a->loggedIn)
                m_desk.backHand(*a, instrument, direction, hedge, priceMode);
        }
    })
               ? 0
               : kNoDataConnection;
}

char Broker::offsetFor(const char *accountId, char hedge, const char *instrumentId, char direction)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    const auto instrument = TextCodec::argument(instrumentId, kInstrumentMax);
    if (!account || !instrument || !validDirection(direction) || !running())
        return '0';
    if (!validHedge(hedge))
        hedge = '1';
    std::lock_guard state(m_stateMutex);
    AccountState *a = m_core.account(*account);
    const InstrumentSpec *spec = m_core.catalogue.find(*instrument);
    if (a == nullptr || spec == nullptr)
        return '0';
    const bool shfe = Catalogue::isShfe(*spec->product);
    // A buy closes the holding recorded under '1', a sell the one under '0'.
    const char position = direction == '0' ? '1' : '0';
    const Holding h = a->holding(*instrument, position, hedge, m_core.tradingDay, shfe);
    if (shfe) {
        // On SHFE, yesterday's holding is closed first ('1'), then today's ('3'); with nothing
        // closable the answer is '0', meaning open.
        if (h.closableYesterday() > 0)
            return '1';
        return h.closableToday() > 0 ? '3' : '0';
    }
    return h.closable() > 0 ? '1' : '0';
}

int Broker::investorOffset(const char *accountId, char hedge, char direction,
                           const char *instrumentId, double price, int *openable,
                           int *closableToday, int *closable)
{
    // All three outputs are zero unless the account and instrument are found; each non-null
    // pointer is written in every case.
    int open = 0, today = 0, all = 0;
    int result = kBadArgument;
    const auto account = TextCodec::argument(accountId, kAccountMax);
    const auto instrument = TextCodec::argument(instrumentId, kInstrumentMax);
    if (account && instrument && validDirection(direction) && running()) {
        if (!validHedge(hedge))
            hedge = '1';
        std::lock_guard state(m_stateMutex);
        AccountState *a = m_core.account(*account);
        const InstrumentSpec *spec = m_core.catalogue.find(*instrument);
        if (a != nullptr && spec != nullptr) {
            const bool shfe = Catalogue::isShfe(*spec->product);
            const char position = direction == '0' ? '1' : '0';
            const Holding h = a->holding(*instrument, position, hedge, m_core.tradingDay, shfe);
            open =
                a->openable(*spec, direction, std::isfinite(price) ? price : 0, m_core.valuation());
            today = h.closableToday();
            // What offset '1' may close: on SHFE yesterday's part only.
            all = shfe ? h.closableYesterday() : h.closable();
            result = 0;
        }
    }
    if (openable != nullptr)
        *openable = open;
    if (closableToday != nullptr)
        *closableToday = today;
    if (closable != nullptr)
        *closable = all;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Market data

int Broker::subscribe(const char *instrumentIds, int count, bool on)
{
    const auto text = TextCodec::argument(instrumentIds, kInstrumentListMax);
    // count is only checked for being negative; the list text alone decides which instruments
    // change.
    if (!text || count < 0)
        return kBadArgument;
    bool ok = true;
    const auto ids = splitList(*text, kInstrumentMax, ok);
    if (!ok)
        return kBadArgument;
    std::vector<std::string> added;
    {
        std::lock_guard lock(m_subscriptionMutex);
        for (const auto &id : ids) {
            if (!on) {
                // Unsubscribing an id that was not subscribed does nothing.
                m_subscribed.erase(id);
            } else if (m_subscribed.insert(id).second) {
                added.push_back(id);
            }
        }
    }
    // A new subscription is answered with the current snapshot, as the fronts do.
    if (running()) {
        // Only newly added ids get a snapshot, and only while the engine runs.
        for (const auto &id : added)
            queuePush(id);
    }
    return 0;
}

const void *Broker::marketData(const char *instrumentId)
{
    const auto id = TextCodec::argument(instrumentId, kInstrumentMax);
    if (!id)
        return nullptr;
    return m_core.market.latest(TextCodec::trimmed(*id));
}

double Broker::marketPrice(const char *instrumentId, char priceKind)
{
    const auto id = TextCodec::argument(instrumentId, kInstrumentMax);
    if (!id)
        return 0;
    const auto quote = m_core.market.quote(TextCodec::trimmed(*id));
    if (!quote)
        return 0;
    // Price kinds: '0' bid, '1' ask, 'L' last, 'U' upper limit, 'W' lower limit; any other kind,
    // or an unknown instrument, gives 0.
    switch (priceKind) {
    case '0':
        return quote->bid;
    case '1':
        return quote->ask;
    case 'L':
        return quote->last;
    case 'U':
        return quote->upper;
    case 'W':
        return quote->lower;
    default:
        return 0;
    }
}

int Broker::priceIsRight(const char *instrumentId, double price)
{
    const auto id = TextCodec::argument(instrumentId, kInstrumentMax);
    if (!id || !std::isfinite(price))
        return 0;
    const auto quote = m_core.market.quote(TextCodec::trimmed(*id));
    if (!quote)
        return 0;
    const double steps = price / quote->tick;
    // The price must lie within 1e-6 of a whole number of ticks. For example, with tick 0.2, the
    // price 3500.4 gives 17502 steps and is on the grid. It must also lie between the limits, with
    // 1e-7 of slack.
    const bool onGrid = std::fabs(steps - std::round(steps)) < 1e-6;
    return onGrid && price >= quote->lower - 1e-7 && price <= quote->upper + 1e-7 ? 1 : 0;
}

double Broker::limitPrice(const char *instrumentId, bool upper)
{
    const auto id = TextCodec::argument(instrumentId, kInstrumentMax);
    if (!id)
        return 0;
    const auto quote = m_core.market.quote(TextCodec::trimmed(*id));
    if (!quote)
        return 0;
    return upper ? quote->upper : quote->lower;
}

// ---------------------------------------------------------------------------------------------
// Services

int Broker::transfer(Transfer kind, const char *accountId, const char *bankId, double amount,
                     const char *currency, const char *bankPassword, const char *futuresPassword)
{
    // Bank and currency ids are limited to 3 characters; the passwords are kept untrimmed.
    const auto account = TextCodec::argument(accountId, kAccountMax);
    const auto bank = TextCodec::argument(bankId, 3);
    const auto money = TextCodec::argument(currency, 3);
    const auto bankSecret =
        TextCodec::argument(bankPassword != nullptr ? bankPassword : "", kPasswordMax);
    const auto futuresSecret =
        TextCodec::argument(futuresPassword != nullptr ? futuresPassword : "", kPasswordMax);
    if (!account || account->empty() || !bank || !money || !bankSecret || !futuresSecret ||
        !std::isfinite(amount))
        return kBadArgument;
    if (const int refused = checkSession(*account); refused != 0)
        return refused;
    TransferRequest request;
    request.bankId = TextCodec::trimmed(*bank);
    request.amount = amount;
    request.currency = TextCodec::trimmed(*money);
    request.bankPassword = *bankSecret;
    request.futuresPassword = *futuresSecret;
    return post([this, kind, id = *account, request] {
        AccountState *a = m_core.account(id);
        if (a == nullptr || !a->loggedIn)
            return;
        switch (kind) {
        case Transfer::BankToFuture:
            m_services.bankToFuture(*a, request);
            break;
        case Transfer::FutureToBank:
            m_services.futureToBank(*a, request);
            break;
        case Transfer::BankBalance:
            m_services.bankBalance(*a, request);
            break;
        }
    })
               ? 0
               : kNoDataConnection;
}

int Broker::changePassword(const char *accountId, const char *oldPassword, const char *newPassword,
                           bool fundPassword)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    const auto oldSecret = TextCodec::argument(oldPassword, kPasswordMax);
    const auto newSecret = TextCodec::argument(newPassword, kPasswordMax);
    if (!account || account->empty() || !oldSecret || !newSecret)
        return kBadArgument;
    if (const int refused = checkSession(*account); refused != 0)
        return refused;
    return post(
               [this, id = *account, oldSecret = *oldSecret, newSecret = *newSecret, fundPassword] {
                   AccountState *a = m_core.account(id);
                   if (a == nullptr || !a->loggedIn)
                       return;
                   if (fundPassword)
                       m_services.changeFundPassword(*a, oldSecret, newSecret);
                   else
                       m_services.changePassword(*a, oldSecret, newSecret);
               })
               ? 0
               : kNoDataConnection;
}

void Broker::release(void *message)
{
    // Messages delivered through the callback go back to the shared envelope pool; a null message
    // is ignored.
    if (message != nullptr)
        EnvelopePool::instance().release(message);
}

// ---------------------------------------------------------------------------------------------
// Clock, exchange states and the trading day

AccountState *Broker::statusCarrier()
{
    // The first logged-in, connected account in map order carries exchange status pushes; with
    // none, no status is sent.
    for (auto &[id, account] : m_core.accounts) {
        if (account->loggedIn && account->connected)
            return account.get();
    }
    return nullptr;
}

void Broker::onClock()
{
    const std::int64_t at = m_core.clock.now();
    const std::string day = ExchangeClock::tradingDay(at);
    // The clock entering a later trading day settles the old one before statuses are compared.
    if (day > m_core.tradingDay)
        settleDay(day);
    AccountState *carrier = statusCarrier();
    for (const auto &exchange : Catalogue::exchanges()) {
        const char status = m_core.exchangeStatus(exchange, at);
        const auto it = m_deliveredStatus.find(exchange);
        if (it != m_deliveredStatus.end() && it->second == status)
            continue;
        // The state counts as delivered even with no carrier, so a change made while nobody is
        // connected is not sent later.
        m_deliveredStatus[exchange] = status;
        if (carrier != nullptr) {
            ExchangeStatusField record{};
            record.ExchangeNo = Catalogue::exchangeNumber(exchange);
            record.TradingStatus = status;
            m_core.pushRecord(*carrier, KindExchangeStatus, record);
        }
        // Status '2' or '3' hands the exchange to the order desk's open handler.
        if (status == '2' || status == '3')
            m_desk.onExchangeOpen(exchange);
    }
}

void Broker::markToMarket()
{
    const auto valuation = m_core.valuation();
    for (auto &[id, account] : m_core.accounts) {
        if (!account->loggedIn || !account->connected)
            continue;
        const auto keys = account->positionKeys(false);
        // Accounts without positions get no revaluation push.
        if (keys.empty())
            continue;
        for (const auto &key : keys)
            m_core.pushRecord(*account, KindPositionSummary,
                              account->positionSummary(key, valuation));
        m_core.pushRecord(*account, KindTradingAccount, account->funds(valuation, 0));
    }
}

void Broker::settleDay(const std::string &newDay)
{
    const std::string oldDay = m_core.tradingDay;
    const auto settlement = m_core.market.lastPrices();
    // Orders do not outlive their day.
    for (auto &[id, account] : m_core.accounts)
        m_desk.expireDay(*account);
    const auto valuation = m_core.valuation();
    for (auto &[id, account] : m_core.accounts) {
        // The statement is written from the old day's state before settle() changes it.
        m_core.books.saveStatement(id, oldDay,
                                   SettlementStatement::write(*account, valuation, kBrokerName));
        account->settle(settlement, m_core.catalogue, oldDay);
        // Stored details are replaced wholesale by the settled ones, so closed details disappear
        // from the books.
        m_core.books.deleteRecords(KindPositionDetail, id);
        for (const auto &detail : account->details)
            m_core.saveDetail(*account, detail);
        m_core.saveAccount(*account);
    }
    m_core.tradingDay = newDay;
    m_core.catalogue.build(newDay);
    // The new day's catalogue and rolled prices are saved with the day marker, so a restart
    // resumes on the new day.
    m_core.market.rollDay(m_core.catalogue, m_core.clock.now());
    m_core.books.saveMarket(m_core.market.snapshot());
    m_core.books.setMeta("tradingDay", newDay);
    ++m_catalogueVersion;
    for (auto &[id, account] : m_core.accounts) {
        if (account->loggedIn)
            m_desk.refresh(*account);
    }
}

// ---------------------------------------------------------------------------------------------
// Control

int Broker::setDataDirectory(const char *dir)
{
    const auto path = TextCodec::argument(dir, 4096);
    std::lock_guard lock(m_settingsMutex);
    // A null or over-long directory clears the setting and reports kBadArgument; either way it
    // applies from the next start.
    m_dataDirectory = path ? *path : std::string();
    return path ? 0 : kBadArgument;
}

int Broker::dropTradeConnection(const char *accountId)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    if (!account || account->empty())
        return kBadArgument;
    // -2 means the account has no logged-in session.
    if (!m_core.session(*account).loggedIn)
        return -2;
    return post([this, id = *account] {
        AccountState *a = m_core.account(id);
        if (a == nullptr || !a->loggedIn || !a->connected)
            return;
        m_core.emitEmpty(*a, KindTradeDisconnected);
        a->connected = false;
        m_core.setSession(*a);
        // What the terminal has had of the day so far; the front replays it on the return.
        a->replayOrders.clear();
        // A snapshot of the orders and trades the terminal has had so far, replayed when the link
        // returns.
        for (const auto &order : a->orders)
            a->replayOrders.push_back(order->rec);
        a->replayTrades = a->trades;
    })
               ? 0
               : -2;
}

int Broker::restoreTradeConnection(const char *accountId)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    if (!account || account->empty())
        return kBadArgument;
    if (!m_core.session(*account).loggedIn)
        return -2;
    return post([this, id = *account] {
        AccountState *a = m_core.account(id);
        if (a == nullptr || !a->loggedIn || a->connected)
            return;
        a->connected = true;
        // The front logs the account in again by itself, in a new session.
        a->sessionId = static_cast<int>(m_core.books.next("session", 1001));
        a->loginTime = m_core.now();
        m_core.setSession(*a);
        m_core.resetOrderRefs(id);
        m_core.emitEmpty(*a, KindTradeReconnected);
        emitLoginReply(*a);
        emitExchangeStates(*a);
        // A front resubscribes the private stream from the start of the day: the orders and
        // trades delivered before the drop come again, then what happened while it was down.
        for (const auto &order : a->replayOrders)
            m_core.pushRecord(*a, KindOrder, order);
        for (const auto &trade : a->replayTrades)
            m_core.pushRecord(*a, KindTrade, trade);
        a->replayOrders.clear();
        a->replayTrades.clear();
        m_core.flushBacklog(*a);
    })
               ? 0
               : -2;
}

int Broker::dropMarketData()
{
    if (!running())
        return -2;
    // The flag drops at once, so pushes stop before the disconnect notice is delivered.
    m_marketConnected.store(false);
    return post([this] { m_core.emitBare(KindMarketDisconnected, m_marketAccount); }) ? 0 : -2;
}

int Broker::restoreMarketData()
{
    if (!running())
        return -2;
    return post([this] {
        // exchange(true) returns the old value, so a link that is already up gets no second
        // notice.
        if (m_marketConnected.exchange(true))
            return;
        // A new market session: the front has forgotten the old one's subscriptions.
        {
            std::lock_guard lock(m_subscriptionMutex);
            m_subscribed.clear();
        }
        m_core.emitBare(KindMarketReconnected, m_marketAccount);
        if (m_marketLoggedIn.load())
            m_core.emitBare(KindMarketLoggedIn, m_marketAccount);
    })
               ? 0
               : -2;
}

int Broker::setQuote(const char *instrumentId, double last, double bid, int bidVolume, double ask,
                     int askVolume, bool priceOnly)
{
    const auto id = TextCodec::argument(instrumentId, kInstrumentMax);
    if (!id || id->empty())
        return kBadArgument;
    if (!running())
        return -2;
    const std::int64_t at = m_core.clock.now();
    // With priceOnly, only the last price changes; otherwise the whole top of book is set.
    const bool done = priceOnly
                          ? m_core.market.setPrice(*id, last, at)
                          : m_core.market.setQuote(*id, last, bid, bidVolume, ask, askVolume, at);
    if (!done)
        return kBadArgument;
    queuePush(*id);
    return 0;
}

int Broker::pushTick(const char *instrumentId)
{
    const auto id =
        TextCodec::argument(instrumentId != nullptr ? instrumentId : "", kInstrumentMax);
    if (!id)
        return kBadArgument;
    if (!running())
        return -2;
    std::vector<std::string> ids;
    // An empty id steps every subscribed instrument and always succeeds; a named one fails with
    // kBadArgument when it did not step.
    if (id->empty()) {
        std::lock_guard lock(m_subscriptionMutex);
        ids.assign(m_subscribed.begin(), m_subscribed.end());
    } else {
        ids.push_back(*id);
    }
    const std::int64_t at = m_core.clock.now();
    int stepped = 0;
    for (const auto &instrument : ids) {
        if (m_core.market.step(instrument, at)) {
            queuePush(instrument);
            ++stepped;
        }
    }
    return id->empty() || stepped > 0 ? 0 : kBadArgument;
}

void Broker::seed(std::uint64_t value)
{
    {
        std::lock_guard state(m_stateMutex);
        // The seed is kept for the next start and also applied to the running market now.
        m_seed = value;
    }
    m_core.market.reseed(value);
}

int Broker::setTickRate(double perSecond)
{
    // Rates from 0 (paused) to 100 ticks per second are accepted.
    if (!std::isfinite(perSecond) || perSecond < 0 || perSecond > 100)
        return kBadArgument;
    m_tickRate.store(perSecond);
    std::lock_guard lock(m_marketMutex);
    // Wakes the market thread so the new rate applies without waiting out its current sleep.
    m_marketCv.notify_all();
    return 0;
}

int Broker::setExchangeStatus(const char *exchangeId, char status)
{
    const auto exchange = TextCodec::argument(exchangeId, kExchangeMax);
    // An exchange number of 0 marks an unknown exchange.
    if (!exchange || Catalogue::exchangeNumber(*exchange) == 0)
        return kBadArgument;
    m_core.setOverride(*exchange, status);
    // Each clock or status change posts onClock(), so states and the trading day catch up on the
    // task thread.
    post([this] { onClock(); });
    return 0;
}

void Broker::setManualClock(bool manual)
{
    m_core.clock.setManual(manual);
    post([this] { onClock(); });
}

int Broker::setTime(const char *dateTime)
{
    const auto text = TextCodec::argument(dateTime, 40);
    std::int64_t seconds = 0;
    if (!text || !ExchangeClock::parse(*text, seconds))
        return kBadArgument;
    m_core.clock.set(seconds);
    post([this] { onClock(); });
    return 0;
}

int Broker::advanceClock(int seconds)
{
    if (seconds < 0)
        return kBadArgument;
    m_core.clock.advance(seconds);
    post([this] { onClock(); });
    return 0;
}

std::string Broker::timeText() const
{
    return ExchangeClock::dateTimeText(m_core.clock.now());
}

std::string Broker::tradingDayText() const
{
    return ExchangeClock::tradingDay(m_core.clock.now());
}

int Broker::findInstrument(const char *productId, int index, std::string &id)
{
    const auto product = TextCodec::argument(productId, kInstrumentMax);
    if (!product || index < 0)
        return kBadArgument;
    std::vector<std::string> ids;
    if (running()) {
        std::lock_guard state(m_stateMutex);
        for (const auto *spec : m_core.catalogue.ofProduct(*product))
            ids.push_back(spec->id);
    } else {
        // When stopped, a temporary catalogue for the clock's trading day answers the lookup.
        Catalogue catalogue;
        catalogue.build(tradingDayText());
        for (const auto *spec : catalogue.ofProduct(*product))
            ids.push_back(spec->id);
    }
    if (static_cast<std::size_t>(index) >= ids.size())
        return kBadArgument;
    id = ids[static_cast<std::size_t>(index)];
    return 0;
}

void Broker::setStartingBalance(double balance)
{
    if (!std::isfinite(balance) || balance < 0)
        return;
    std::lock_guard state(m_stateMutex);
    // Only accounts created after this call start with the new balance; doLogin() reads it when it
    // makes a row.
    m_core.startingBalance = balance;
}

int Broker::emitBurst(const char *accountId, int count)
{
    const auto account = TextCodec::argument(accountId, kAccountMax);
    if (!account || count <= 0 || checkSession(*account) != 0)
        return kBadArgument;
    const bool queued = post([this, id = *account, count] {
        AccountState *a = m_core.account(id);
        if (a == nullptr)
            return;
        ExchangeStatusField filler{};
        // Sends count filler records of the ignored kind, with the last flag on the final one; the
        // call returns count when queued.
        for (int i = 0; i < count; ++i)
            m_core.emitRecord(*a, KindIgnored, filler, i + 1 == count);
    });
    return queued ? count : kBadArgument;
}

int Broker::emitRecords(const char *accountId, int kind, const void *records, int recordSize,
                        int count)
{
    constexpr int kRecordsMax = 1000000;
    const auto account = TextCodec::argument(accountId, kAccountMax);
    const bool orders = kind == KindOrder && recordSize == int(sizeof(CThostFtdcOrderField));
    const bool trades = kind == KindTrade && recordSize == int(sizeof(CThostFtdcTradeField));
    // Only order or trade records whose size matches their type are accepted, up to a million at
    // once.
    if (!account || !(orders || trades) || records == nullptr || count <= 0 ||
        count > kRecordsMax || checkSession(*account) != 0)
        return kBadArgument;
    const auto *first = static_cast<const unsigned char *>(records);
    // The bytes are copied so the caller's buffer may be freed as soon as the call returns.
    std::vector<unsigned char> copy(first, first + std::size_t(recordSize) * std::size_t(count));
    const bool queued =
        post([this, id = *account, kind, recordSize, count, copy = std::move(copy)] {
            AccountState *a = m_core.account(id);
            if (a == nullptr)
                return;
            for (int i = 0; i < count; ++i)
                m_core.emit(*a, std::uint16_t(kind), copy.data() + std::size_t(i) * recordSize,
                            std::size_t(recordSize), 0, {}, false);
        });
    return queued ? count : kBadArgument;
}

} // namespace velmora::sim
