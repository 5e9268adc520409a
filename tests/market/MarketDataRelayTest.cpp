/*
 * Tests MarketDataRelay, which hands depth-market records to registered sinks on the thread that
 * created it, here the test's main thread. A delivery on that thread runs the sinks at once. A
 * delivery from another thread blocks until the event loop has run the sinks, so the caller may
 * reuse its buffer afterwards. Close makes both later and waiting deliveries return false without
 * running sinks, and processUntil drives the event loop while another thread delivers.
 */
#include "market/MarketDataRelay.h"
#include "MarketTestRecords.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace velmora;
using velmora::testing::quoteRecord;

namespace {

// Runs the GUI thread's event loop until the condition holds (at most ten seconds).
template<class Condition>
bool processUntil(Condition condition)
{
    // Each processEvents call waits at most 10 ms so the condition is polled often. The result is
    // checked again after the deadline, so a success just before it still counts.
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

TEST(MarketDataRelay, OnItsOwnThreadRunsTheSinksAtOnce)
{
    MarketDataRelay relay;
    QStringList seen;
    relay.addSink([&](const CThostFtdcDepthMarketDataField &r) { seen.append(r.InstrumentID); });
    // A throwing sink does not stop the sinks after it; the third still appends "second".
    relay.addSink([](const CThostFtdcDepthMarketDataField &) { throw std::runtime_error("x"); });
    relay.addSink([&](const CThostFtdcDepthMarketDataField &) { seen.append("second"); });
    const auto record = quoteRecord("rb2405", 3500, 3490);
    EXPECT_TRUE(relay.Deliver(&record));
    EXPECT_EQ(seen, (QStringList{"rb2405", "second"}));
    // A null record is refused. After Close a valid record is refused too, and no sink runs.
    EXPECT_FALSE(relay.Deliver(nullptr));
    relay.Close();
    EXPECT_FALSE(relay.Deliver(&record));
    EXPECT_EQ(seen.size(), 2);
}

TEST(MarketDataRelay, AnotherThreadWaitsUntilTheGuiThreadHasTheRecord)
{
    MarketDataRelay relay;
    std::thread::id sinkThread;
    std::atomic<int> processed{0};
    double lastPrice = 0;
    relay.addSink([&](const CThostFtdcDepthMarketDataField &r) {
        sinkThread = std::this_thread::get_id();
        lastPrice = r.LastPrice;
        ++processed;
    });

    std::atomic<int> delivered{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> orderKept{true};
    std::thread library([&] {
        for (int i = 0; i < 50; ++i) {
            // A stack record, as the library's own buffer: gone after Deliver returns.
            auto record = quoteRecord("rb2405", 3500 + i, 3490);
            if (relay.Deliver(&record))
                ++delivered;
            // Deliver returns only after the sink has run for this record, so after delivery i
            // exactly i + 1 records have been processed; otherwise orderKept is cleared.
            if (processed.load() != i + 1)
                orderKept = false;
            record.LastPrice = -1; // must never be seen
        }
        finished = true;
    });
    EXPECT_TRUE(processUntil([&] { return finished.load(); }));
    library.join();
    EXPECT_EQ(delivered.load(), 50);
    EXPECT_TRUE(orderKept.load());
    EXPECT_EQ(sinkThread, std::this_thread::get_id());
    // The last record carries 3500 + 49. The -1 written after each Deliver never reaches the sink,
    // and the sink ran on this thread.
    EXPECT_EQ(lastPrice, 3549);
}

TEST(MarketDataRelay, CloseReleasesAWaitingDeliveryAndNeverTouchesItsRecord)
{
    MarketDataRelay relay;
    std::atomic<int> calls{0};
    relay.addSink([&](const CThostFtdcDepthMarketDataField &) { ++calls; });
    std::atomic<bool> started{false};
    std::atomic<bool> result{true};
    std::thread library([&] {
        auto record = quoteRecord("rb2405", 3500, 3490);
        started = true;
        result = relay.Deliver(&record);
    });
    // The main thread spins here without processing events, so the delivery started on the library
    // thread cannot be served and stays waiting.
    while (!started)
        std::this_thread::yield();
    // The GUI thread is busy (say, stopping the library) and closes the relay.
    relay.Close();
    library.join(); // would hang if the delivery kept waiting
    EXPECT_FALSE(result.load());
    // Processing events after Close must not run the sink for the released delivery.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.load(), 0);
}

} // namespace
