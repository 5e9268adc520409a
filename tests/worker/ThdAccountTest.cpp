/*
 * Checks ThdAccount, a worker thread that drains DeliveryQueues and hands each record to a
 * DeliveryConsumers object. Some calls run on the worker and model changes run on the GUI thread.
 * A worker waits in WaitingForMainWindow until flags.mainWindowShown is set, then applies the
 * queued instruments, then goes through rounds of fixed steps. Each consumed record's envelope is
 * passed to the release callback. The tests queue deliveries whose Data points at an int and log
 * every consumer call with its thread. They then read order, batching and release from that log,
 * using the plugin tick count to know rounds have run.
 */
#include "session/worker/ThdAccount.h"
#include "gateway/DeliveryQueues.h"
#include "gateway/SessionFlags.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

constexpr int WaitMs = 5000;

// Records every consumer call as "name:id" (id = the record's number) with the thread it ran
// on, and lets a test act inside a call.
class RecordingConsumers : public DeliveryConsumers
{
public:
    // One logged call: its text and whether it ran on the application's thread.
    struct Call
    {
        std::string text;
        bool onGui = false;
    };

    // Returns a copy taken under the lock, since the worker and the GUI thread may both log while
    // a test reads.
    std::vector<Call> calls() const
    {
        std::lock_guard lock(m_lock);
        return m_calls;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const Call &call : calls())
            result.push_back(call.text);
        return result;
    }
    int count(const std::string &text) const
    {
        int n = 0;
        for (const Call &call : calls())
            n += call.text == text;
        return n;
    }

    // Runs inside take* of the given record number.
    std::function<void(int id)> onTake;
    // Runs inside refreshOrdersGrid (on the GUI thread).
    std::function<void()> onRefreshOrders;
    // When a take* sees this record number, it throws after logging and running onTake, standing
    // in for a failing consumer.
    int throwOnId = -1;

    // begin and end log the grid selector's number, so a bracket reads like "begin12" then
    // "end12".
    void beginUpdate(GridSelector grid) override { log("begin" + std::to_string(int(grid))); }
    void endUpdate(GridSelector grid) override { log("end" + std::to_string(int(grid))); }
    void takeInstrument(const DeliveryItem &d) override { take("instrument", d); }
    void fillInstrumentPicker() override { log("picker"); }
    void takeFunds(const DeliveryItem &d) override { take("funds", d); }
    void takeOrder(const DeliveryItem &d) override { take("order", d); }
    void finishOrderRecord() override { log("finishOrderRecord"); }
    void refreshOrdersGrid() override
    {
        log("refreshOrders");
        if (onRefreshOrders)
            onRefreshOrders();
    }
    void refreshPendingOrdersGrid() override { log("refreshPending"); }
    void refreshConditionalOrdersGrid() override { log("refreshConditional"); }
    void finishOrderBatch() override { log("finishOrderBatch"); }
    void takeParkedOrder(const DeliveryItem &d) override { take("parked", d); }
    void takeTrade(const DeliveryItem &d) override { take("trade", d); }
    void finishTradeRecord() override { log("finishTradeRecord"); }
    void refreshTradesGrid() override { log("refreshTrades"); }
    void takeTradeSummary(const DeliveryItem &d) override { take("tradeSummary", d); }
    void takeCombinationDetail(const DeliveryItem &d) override { take("combination", d); }
    void takePositionDetail(const DeliveryItem &d) override { take("positionDetail", d); }
    void takePositionSummary(const DeliveryItem &d) override { take("positionSummary", d); }
    void takeTransferSerial(const DeliveryItem &d) override { take("transfer", d); }
    void takeFailedCancel(const DeliveryItem &d) override { take("failedCancel", d); }
    // Leaves the marks alone: the worker takes them down itself.
    void reactToExchangeStatus() override { log("reactToExchangeStatus"); }
    void resetAfterLostConnection() override { log("resetAfterLostConnection"); }
    void expireUntriggeredLocalOrders() override { log("expireLocal"); }

    SessionFlags *flags = nullptr;

private:
    void take(const std::string &name, const DeliveryItem &delivery)
    {
        // Each delivery's envelope Data points at an int, the record number stored by push.
        const int id = *static_cast<const int *>(delivery.envelope->Data);
        log(name + ":" + std::to_string(id));
        if (onTake)
            onTake(id);
        if (id == throwOnId)
            throw std::runtime_error("bad record");
    }
    void log(const std::string &text)
    {
        // Compares the current thread with the application's thread, which is the test thread
        // here.
        const bool onGui = QThread::currentThread() == QCoreApplication::instance()->thread();
        std::lock_guard lock(m_lock);
        m_calls.push_back({text, onGui});
    }

    mutable std::mutex m_lock;
    std::vector<Call> m_calls;
};

class ThdAccountTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_worker_thdaccount";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override { consumers.flags = &flags; }

    // Queues one delivery whose record is the number `id`.
    void push(int queue, int id)
    {
        // The envelope keeps a raw pointer into ids, and the envelope itself is kept alive in
        // envelopes, because the queue holds only a raw pointer.
        ids.push_back(id);
        auto envelope = std::make_unique<MessageEnvelope>();
        envelope->Data = &ids.back();
        // Every delivery comes from account "8001".
        queues.append(queue, DeliveryItem{envelope.get(), "8001"});
        envelopes.push_back(std::move(envelope));
    }

    std::unique_ptr<ThdAccount> makeWorker(std::size_t maxBatch = 2000)
    {
        ThdAccount::Options options;
        // maxBatch caps how many records one batch takes; 2000 unless a test passes less.
        options.maxBatch = maxBatch;
        return makeWorker(options);
    }
    std::unique_ptr<ThdAccount> makeWorker(ThdAccount::Options options)
    {
        // These two timings are fixed for every worker made here, whatever options the caller
        // passed.
        options.mainWindowPoll = 2ms;
        options.roundPause = 1ms;
        auto worker = std::make_unique<ThdAccount>(
            queues, flags, consumers,
            [this](MessageEnvelope *envelope) {
                std::lock_guard lock(freedLock);
                // Records the number of each record handed back, under freedLock because this may
                // run off the test thread.
                freed.push_back(*static_cast<const int *>(envelope->Data));
            },
            QCoreApplication::instance(), options);
        // Tests wait on ticks to know that rounds have run.
        worker->setPluginTick([this] { ++ticks; });
        return worker;
    }

    // Processes GUI events until the condition holds (bounded).
    static bool waitFor(const std::function<bool()> &condition)
    {
        // QTest::qWaitFor processes events between checks, so the test thread serves the worker's
        // hand-overs while it waits.
        return QTest::qWaitFor(condition, WaitMs);
    }

    std::vector<int> freedIds()
    {
        std::lock_guard lock(freedLock);
        return freed;
    }

    DeliveryQueues queues;
    SessionFlags flags;
    RecordingConsumers consumers;
    std::deque<int> ids; // stable addresses
    std::vector<std::unique_ptr<MessageEnvelope>> envelopes;
    std::mutex freedLock;
    std::vector<int> freed;
    std::atomic<int> ticks{0};
};

TEST_F(ThdAccountTest, RecordsQueuedBeforeTheMainWindowShowsAreAppliedInArrivalOrderAfterwards)
{
    push(DeliveryQueues::Orders, 1);
    push(DeliveryQueues::Funds, 100);
    push(DeliveryQueues::Instruments, 500);
    auto worker = makeWorker();
    worker->start();
    // Three records are queued but no window is shown, so the worker must park in
    // WaitingForMainWindow.
    ASSERT_TRUE(
        waitFor([&] { return worker->state() == ThdAccount::State::WaitingForMainWindow; }));
    // More records while the worker waits: they join the queues behind the first ones.
    push(DeliveryQueues::Orders, 2);
    push(DeliveryQueues::Orders, 3);
    push(DeliveryQueues::Trades, 200);
    push(DeliveryQueues::FailedCancels, 300);
    // Nothing reaches a consumer while the worker waits.
    EXPECT_TRUE(consumers.calls().empty());
    EXPECT_EQ(worker->state(), ThdAccount::State::WaitingForMainWindow);

    flags.mainWindowShown = true;
    // Sets the flag and wakes the worker so it stops waiting.
    worker->wake();
    ASSERT_TRUE(waitFor([&] { return ticks.load() >= 1; }));

    // The instruments first, then the steps of one round in their fixed order; the three
    // orders are one batch with one refresh of each grid.
    const std::vector<std::string> expected = {"begin12",
                                               "instrument:500",
                                               "end12",
                                               "picker",
                                               "begin10",
                                               "funds:100",
                                               "end10",
                                               "order:1",
                                               "finishOrderRecord",
                                               "order:2",
                                               "finishOrderRecord",
                                               "order:3",
                                               "finishOrderRecord",
                                               "begin2",
                                               "refreshOrders",
                                               "end2",
                                               "begin1",
                                               "refreshPending",
                                               "end1",
                                               "begin8",
                                               "refreshConditional",
                                               "end8",
                                               "finishOrderBatch",
                                               "trade:200",
                                               "finishTradeRecord",
                                               "begin3",
                                               "refreshTrades",
                                               "end3",
                                               "failedCancel:300",
                                               "finishOrderRecord"};
    std::vector<std::string> texts = consumers.texts();
    // Only the leading calls are compared, since later rounds may add more.
    texts.resize(std::min(texts.size(), expected.size()));
    EXPECT_EQ(texts, expected);
    // Released in the order applied: instruments, funds, orders, trades, failed cancels.
    EXPECT_EQ(freedIds(), (std::vector<int>{500, 100, 1, 2, 3, 200, 300}));
    EXPECT_TRUE(worker->stop());
}

// A flood is cut into capped batches, each with its own refresh, in arrival order and with every
// record released once; the instruments at start are taken whole.
TEST_F(ThdAccountTest, AFloodReachesTheGridsInCappedBatches)
{
    flags.mainWindowShown = true;
    for (int id = 1; id <= 5; ++id)
        push(DeliveryQueues::Orders, id);
    for (int id = 11; id <= 13; ++id)
        push(DeliveryQueues::Instruments, id);
    // With maxBatch 2, the five orders go as batches of 2, 2 and 1, each followed by
    // refreshOrders.
    auto worker = makeWorker(2);
    worker->start();
    // The last refresh comes after the last release: wait for both.
    const bool drained =
        waitFor([&] { return freedIds().size() == 8 && consumers.count("refreshOrders") >= 3; });
    worker->stop();
    EXPECT_TRUE(drained);

    std::vector<std::string> orders;
    for (const std::string &text : consumers.texts())
        if (text.rfind("order:", 0) == 0 || text == "refreshOrders" || text == "picker")
            orders.push_back(text);
    // "picker" comes first: the three instruments are applied whole before any round, despite the
    // cap of 2.
    EXPECT_EQ(orders,
              (std::vector<std::string>{"picker", "order:1", "order:2", "refreshOrders", "order:3",
                                        "order:4", "refreshOrders", "order:5", "refreshOrders"}));
    // A single instruments bracket covers all three records.
    EXPECT_EQ(consumers.count("end12"), 1);
    EXPECT_EQ(freedIds(), (std::vector<int>{11, 12, 13, 1, 2, 3, 4, 5}));
}

// Records that cost the GUI thread 1 ms each, against a budget of 30 ms a hand-over: the first
// batch is small, later ones grow to what the budget holds and no further, and every record
// arrives once and in order.
TEST_F(ThdAccountTest, BatchesFollowTheGuiBudgetKeepingOrderAndLosingNothing)
{
    flags.mainWindowShown = true;
    constexpr int Records = 200;
    for (int id = 1; id <= Records; ++id)
        push(DeliveryQueues::Orders, id);
    std::atomic<int> taken{0};
    int applied = 0;
    // taken counts records consumed. The refresh sleeps 1 ms for each record taken since the
    // previous refresh, so a batch costs about its size in milliseconds on the GUI thread.
    consumers.onTake = [&](int) { ++taken; };
    consumers.onRefreshOrders = [&] {
        const int batch = taken.load() - applied;
        applied += batch;
        std::this_thread::sleep_for(std::chrono::milliseconds(batch));
    };
    ThdAccount::Options options;
    options.maxBatch = 1000;
    options.minBatch = 5;
    options.guiStepBudget = 30ms;
    auto worker = makeWorker(options);
    worker->start();
    // Waits until every record is released and the last logged call is finishOrderBatch, so the
    // log below is complete.
    const bool drained = waitFor([&] {
        return freedIds().size() == size_t(Records) && consumers.count("finishOrderBatch") > 0 &&
               consumers.texts().back() == "finishOrderBatch";
    });
    worker->stop();
    ASSERT_TRUE(drained);

    std::vector<int> order;
    // Counts the orders between refreshes, starting a new zero after each refresh.
    std::vector<int> batches{0};
    for (const std::string &text : consumers.texts()) {
        if (text.rfind("order:", 0) == 0) {
            order.push_back(std::stoi(text.substr(6)));
            ++batches.back();
        } else if (text == "refreshOrders") {
            batches.push_back(0);
        }
    }
    batches.pop_back(); // nothing after the last refresh
    std::vector<int> expected(Records);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(freedIds(), expected);
    ASSERT_GE(batches.size(), 2u);
    // The first batch equals minBatch, 5.
    EXPECT_EQ(batches.front(), 5);
    // Some batch must grow past 10, so the size follows the budget rather than staying at the
    // minimum.
    EXPECT_GT(*std::max_element(batches.begin(), batches.end()), 10);
    for (size_t i = 1; i < batches.size(); ++i) {
        // From one batch to the next the size at most doubles.
        EXPECT_LE(batches[i], 2 * batches[i - 1]) << "batch " << i;
        EXPECT_LE(batches[i], 30) << "batch " << i; // 30 records of 1 ms fill the budget
    }
}

TEST_F(ThdAccountTest, ModelsChangeOnlyOnTheGuiThreadAndStagingOnlyOnTheWorker)
{
    flags.mainWindowShown = true;
    push(DeliveryQueues::PositionSummaries, 1);
    push(DeliveryQueues::Orders, 2);
    push(DeliveryQueues::Trades, 3);
    auto worker = makeWorker();
    worker->start();
    ASSERT_TRUE(waitFor([&] { return ticks.load() >= 1; }));
    worker->stop();

    // Only these calls run on the worker: taking orders and trades and the record and batch
    // finishers. Everything else, including the position summary and every bracket and refresh,
    // must run on the GUI thread.
    const std::set<std::string> onWorker = {"order:2", "finishOrderRecord", "finishOrderBatch",
                                            "trade:3", "finishTradeRecord"};
    for (const auto &call : consumers.calls())
        EXPECT_EQ(call.onGui, !onWorker.count(call.text)) << call.text;
}

TEST_F(ThdAccountTest, AnEmptyOrdersQueueRefreshesNoGrid)
{
    flags.mainWindowShown = true;
    push(DeliveryQueues::Funds, 1);
    auto worker = makeWorker();
    worker->start();
    // Three ticks give several rounds with an empty orders queue.
    ASSERT_TRUE(waitFor([&] { return ticks.load() >= 3; }));

    for (const char *text : {"begin2", "begin1", "begin8", "refreshOrders", "refreshPending",
                             "refreshConditional", "finishOrderBatch"})
        EXPECT_EQ(consumers.count(text), 0) << text;
    EXPECT_EQ(consumers.count("funds:1"), 1);

    // One order later: each of the three grids refreshes once.
    push(DeliveryQueues::Orders, 2);
    // The single order arrives in a later round of the same worker.
    ASSERT_TRUE(waitFor([&] { return consumers.count("finishOrderBatch") == 1; }));
    for (const char *text : {"refreshOrders", "refreshPending", "refreshConditional"})
        EXPECT_EQ(consumers.count(text), 1) << text;
    EXPECT_TRUE(worker->stop());
}

TEST_F(ThdAccountTest, TerminationMidBatchLeavesTheRestUnprocessed)
{
    struct Case
    {
        int queue;
        std::string name;
        bool bracketed;
    };
    for (const Case &c : {Case{DeliveryQueues::Orders, "order", false},
                          Case{DeliveryQueues::Funds, "funds", true}}) {
        SCOPED_TRACE(c.name);
        // Destroys and rebuilds the consumers in place to clear the log and the hooks between
        // cases, as RecordingConsumers has no reset.
        consumers.~RecordingConsumers();
        new (&consumers) RecordingConsumers;
        {
            std::lock_guard lock(freedLock);
            freed.clear();
        }
        flags.mainWindowShown = true;
        for (int id = 1; id <= 6; ++id)
            push(c.queue, id);
        push(DeliveryQueues::Trades, 99); // a later step of the same round
        auto worker = makeWorker();
        // Requests termination from inside record 3's take, so the worker stops mid-batch.
        consumers.onTake = [&](int id) {
            if (id == 3)
                worker->requestTermination();
        };
        worker->start();
        ASSERT_TRUE(waitFor([&] { return worker->state() == ThdAccount::State::Ended; }));

        EXPECT_EQ(consumers.count(c.name + ":3"), 1);
        EXPECT_EQ(consumers.count(c.name + ":4"), 0);
        // Records 1 to 3 are released; 4 to 6 stay queued and unreleased.
        EXPECT_EQ(freedIds(), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(consumers.count("refreshOrders"), 0);
        EXPECT_EQ(consumers.count("trade:99"), 0);
        // The trade stays queued; it is taken out at the end so the next case starts without it.
        EXPECT_EQ(queues.size(DeliveryQueues::Trades), 1u);
        // A bracket already begun is still closed.
        EXPECT_EQ(consumers.count("end10"), c.bracketed ? 1 : 0);
        queues.takeAll(DeliveryQueues::Trades);
    }
}

TEST_F(ThdAccountTest, StopsAtOnceWhileWaitingForTheMainWindowOrForABusyGuiThread)
{
    {
        auto worker = makeWorker();
        worker->start();
        ASSERT_TRUE(
            waitFor([&] { return worker->state() == ThdAccount::State::WaitingForMainWindow; }));
        // Stopping with a 500 ms limit succeeds while the worker waits for the window.
        EXPECT_TRUE(worker->stop(500ms));
    }
    {
        // The GUI thread does not process events: the worker has taken the instruments and
        // posted their bracket, and waits for it. Stopping from the GUI thread must not
        // deadlock, and the abandoned bracket must not run later.
        flags.mainWindowShown = true;
        push(DeliveryQueues::Instruments, 7);
        auto worker = makeWorker();
        worker->start();
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // Polls without processing events, so the test thread stays busy and no hand-over the
        // worker posts is served.
        while (queues.size(DeliveryQueues::Instruments) != 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(queues.size(DeliveryQueues::Instruments), 0u);
        // Called from the very thread the worker is waiting on, it must still return within 500
        // ms.
        EXPECT_TRUE(worker->stop(500ms));
        QCoreApplication::processEvents();
        // The abandoned bracket, now delivered, calls no consumer, and the instrument taken is
        // never released.
        EXPECT_TRUE(consumers.calls().empty());
        EXPECT_TRUE(freedIds().empty());
    }
}

TEST_F(ThdAccountTest, AFailingConsumerLosesOnlyItsOwnRecord)
{
    flags.mainWindowShown = true;
    // Record 2's take logs itself and then throws.
    consumers.throwOnId = 2;
    for (int id = 1; id <= 3; ++id)
        push(DeliveryQueues::PositionDetails, id);
    auto worker = makeWorker();
    worker->start();
    // All three records are released, including the one whose consumer threw.
    ASSERT_TRUE(waitFor([&] { return freedIds().size() == 3; }));
    EXPECT_EQ(consumers.count("positionDetail:3"), 1);
    // The bracket numbered 5 around the position details still closes.
    EXPECT_EQ(consumers.count("end5"), 1);
    EXPECT_TRUE(worker->stop());
}

TEST_F(ThdAccountTest, ExchangeStatusAndReconnectionReachTheConditionalOrders)
{
    flags.mainWindowShown = true;
    flags.exchangeStatusChanged[SessionFlags::Dce] = '1';
    auto worker = makeWorker();
    // A new worker starts with no exchange marked.
    EXPECT_EQ(flags.exchangeStatusChanged[SessionFlags::Dce].load(), '0');
    flags.exchangeStatusChanged[SessionFlags::Dce] = '1';
    flags.reconnectPending = true;
    worker->start();
    ASSERT_TRUE(waitFor([&] { return ticks.load() >= 2; }));
    worker->stop();

    // The worker consumes both the pending reconnect and the Dce mark.
    EXPECT_FALSE(flags.reconnectPending.load());
    EXPECT_EQ(flags.exchangeStatusChanged[SessionFlags::Dce].load(), '0');
    // one reaction over two rounds and more
    const std::vector<std::string> expected = {
        "picker", "reactToExchangeStatus",    "begin8", "refreshConditional",
        "end8",   "resetAfterLostConnection", "begin8", "expireLocal",
        "end8"};
    // With no records queued, the log holds the picker, one exchange-status reaction and one
    // reset, each reaction followed by a conditional-orders bracket. Later rounds repeat neither.
    EXPECT_EQ(consumers.texts(), expected);
}

} // namespace
