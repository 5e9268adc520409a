// The simulated broker behind the trading library's functions: it owns the library's threads and
// turns every call into work for them.
//
// Threads: the broker thread runs queued requests one after the other under the state lock (and
// is the only one that writes the books); the reply thread (Delivery) hands envelopes to the
// callback; the market thread moves prices, pushes kind 1246 to subscribers and watches the
// exchange clock. Calls from the terminal check their arguments, queue a request and return at
// once; the few synchronous questions (offsets, closable volumes) take the state lock briefly.
#pragma once

#include "AccountServices.h"
#include "BrokerCore.h"
#include "EnvelopePool.h"
#include "OrderDesk.h"
#include "SimControl.h"
#include "TraderApi.h"
#include "WorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace velmora::sim {

class Broker
{
public:
    // Results of the order calls besides 0 and the order reference.
    static constexpr int kBadArgument = -1;
    static constexpr int kDisconnected = -2;
    static constexpr int kNoDataConnection = -9999;
    static constexpr int kNoMarketData = 0x40000002;
    static constexpr int kNoMarketPrice = 0x40000003;

    // Never destroyed: the terminal may call in at any time until the process ends.
    static Broker &instance();

    // Set-up
    void setCallback(TraderApiCallback callback) { m_core.delivery.setCallback(callback); }
    void setMarketDataPush(bool on) { m_marketPush.store(on); }
    void destroy();

    // Logins: 1 accepted, 0 refused.
    int login(const char *fronts, const char *accountId, const char *password, const char *brokerId,
              const char *productInfo);
    int loginMarket(const char *fronts, const char *accountId);
    bool marketLoggedIn() const { return m_marketLoggedIn.load() && m_marketConnected.load(); }

    // Queries: 0 queued.
    enum class Query {
        SettlementConfirm,
        ConfirmSettlement,
        Instruments,
        TradingAccount,
        ParkedOrders,
        MarginMonitorKey,
    };
    int query(const char *accountId, Query query);
    int querySettlement(const char *accountId, const char *tradingDay);
    int queryTransfers(const char *accountId, const char *bankId);

    // Orders.
    enum class OrderKind {
        Normal,
        Market,
        Filter,
        ParkedNormal,
        ParkedMarket,
    };
    struct OrderCall
    {
        OrderKind kind = OrderKind::Normal;
        const char *accountId = nullptr;
        const char *instrumentId = nullptr;
        char direction = 0;
        const char *offsetFlag = nullptr;
        int volume = 0;
        double price = 0;
        const char *hedgeFlag = nullptr;
        char priceType = '0';
        int overPriceTicks = 0;
        char condition = '1';
        double stopPrice = 0;
    };
    int insertOrder(const OrderCall &call);
    int cancelOrder(const char *accountId, const char *orderSysId, const char *exchangeId);
    int parkCancel(const char *accountId, const char *orderSysId, const char *exchangeId,
                   const char *instrumentId);
    int removeParked(const char *accountId, const char *parkedOrderId);
    int clearPosition(const char *accountId, int priceMode);
    int backHand(const char *accountIds, const char *instrumentId, char direction, char hedge,
                 int priceMode);
    char offsetFor(const char *accountId, char hedge, const char *instrumentId, char direction);
    int investorOffset(const char *accountId, char hedge, char direction, const char *instrumentId,
                       double price, int *openable, int *closableToday, int *closable);

    // Market data.
    int subscribe(const char *instrumentIds, int count, bool subscribe);
    const void *marketData(const char *instrumentId);
    double marketPrice(const char *instrumentId, char priceKind);
    int priceIsRight(const char *instrumentId, double price);
    double limitPrice(const char *instrumentId, bool upper);

    // Bank transfers and passwords.
    enum class Transfer {
        BankToFuture,
        FutureToBank,
        BankBalance,
    };
    int transfer(Transfer kind, const char *accountId, const char *bankId, double amount,
                 const char *currency, const char *bankPassword, const char *futuresPassword);
    int changePassword(const char *accountId, const char *oldPassword, const char *newPassword,
                       bool fundPassword);

    void release(void *message);

    // Control (SimControl.h).
    int setDataDirectory(const char *dir);
    std::string databasePath() const;
    int dropTradeConnection(const char *accountId);
    int restoreTradeConnection(const char *accountId);
    int dropMarketData();
    int restoreMarketData();
    int setQuote(const char *instrumentId, double last, double bid, int bidVolume, double ask,
                 int askVolume, bool priceOnly);
    int pushTick(const char *instrumentId);
    void seed(std::uint64_t seed);
    int setTickRate(double perSecond);
    int setExchangeStatus(const char *exchangeId, char status);
    void setManualClock(bool manual);
    int setTime(const char *dateTime);
    int advanceClock(int seconds);
    std::string timeText() const;
    std::string tradingDayText() const;
    int findInstrument(const char *productId, int index, std::string &id);
    void setStartingBalance(double balance);
    int waitIdle(int timeoutMs);
    int emitBurst(const char *accountId, int count);
    int emitRecords(const char *accountId, int kind, const void *records, int recordSize,
                    int count);
    void reset();

private:
    Broker();

    bool running() const { return m_running.load(); }
    void ensureStarted();
    void startBooks();
    bool post(std::function<void()> task);
    void taskLoop(std::uint64_t generation);
    void marketLoop(std::uint64_t generation);
    bool idle() const;
    void pushMarketData(const std::vector<std::string> &instruments);
    void queuePush(const std::string &instrument);

    // Broker-thread work (state lock held).
    void doLogin(const std::string &accountId, const std::string &password,
                 const std::string &brokerId);
    void emitLoginReply(AccountState &account);
    void emitExchangeStates(AccountState &account);
    void runStartupChain(AccountState &account);
    void onClock();
    void markToMarket();
    void settleDay(const std::string &newDay);
    AccountState *statusCarrier();

    // Argument checks shared by the calls.
    int checkSession(const std::string &accountId) const;

    BrokerCore m_core;
    OrderDesk m_desk{m_core};
    AccountServices m_services{m_core};

    std::mutex m_lifeMutex;          // start and stop
    mutable std::mutex m_stateMutex; // everything in m_core the broker thread changes
    std::atomic<bool> m_running{false};
    std::atomic<std::uint64_t> m_generation{0};

    mutable std::mutex m_taskMutex;
    std::condition_variable m_taskCv;
    std::deque<std::function<void()>> m_tasks;
    std::atomic<int> m_tasksBusy{0};
    std::atomic<std::uint64_t> m_activity{0}; // grows with every task and push queued
    WorkerThread m_taskThread;

    mutable std::mutex m_marketMutex;
    std::condition_variable m_marketCv;
    std::vector<std::string> m_pushQueue;
    std::atomic<int> m_marketBusy{0};
    std::atomic<double> m_tickRate{2.0};
    std::atomic<int> m_catalogueVersion{0};
    WorkerThread m_marketThread;

    mutable std::mutex m_subscriptionMutex;
    std::set<std::string, std::less<>> m_subscribed;
    std::atomic<bool> m_marketLoggedIn{false};
    std::atomic<bool> m_marketConnected{true};
    std::atomic<bool> m_marketPush{true};
    // Passed with the kinds that have no envelope; stays valid for the life of the process.
    char m_marketAccount[EnvelopePool::kAccountCapacity] = {};

    std::map<std::string, char> m_deliveredStatus; // broker thread
    mutable std::mutex m_settingsMutex;
    std::string m_dataDirectory;
    std::string m_databasePath;
    std::uint64_t m_seed = MarketSimulator::kDefaultSeed;
};

} // namespace velmora::sim
