#include "core/TickIntake.h"
#include "core/CoreLoop.h"
#include "core/MarketBook.h"
#include "core/TickMailbox.h"
#include "core/TickStream.h"

#include "CoreTestRecords.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

using namespace velmora;
using velmora::test::waitFor;
using velmora::testing::tick;

namespace {

// Remembers every tick in order, and on which thread it came.
class RecordingConsumer : public TickConsumer
{
public:
    void onTick(const CThostFtdcDepthMarketDataField &record) override
    {
        std::lock_guard guard(lock);
        volumes.push_back(record.Volume);
        onGuiThread = onGuiThread || QThread::currentThread() == qApp->thread();
    }
    std::vector<int> seen()
    {
        std::lock_guard guard(lock);
        return volumes;
    }

    std::mutex lock;
    std::vector<int> volumes;
    bool onGuiThread = false;
};

// Holds the core tick thread until released.
struct CoreGate
{
    void hold(CoreLoop &core)
    {
        core.post([this] {
            std::unique_lock guard(lock);
            held = true;
            changed.notify_all();
            changed.wait(guard, [this] { return !closed; });
        });
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return held; });
    }
    void release()
    {
        std::lock_guard guard(lock);
        closed = false;
        changed.notify_all();
    }

    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool closed = true;
};

struct Core
{
    Core() { loop.start(); }
    CoreLoop loop;
    MarketBook book;
    TickMailbox mailbox;
    TickIntake intake{loop, book, mailbox};
};

} // namespace

// The consumers see every tick in arrival order on the core thread; the board's mailbox gets
// the latest; the book has the copy before take() returns.
TEST(TickIntake, EveryTickReachesTheConsumersInOrderOnTheCoreThread)
{
    Core core;
    RecordingConsumer triggers;
    core.intake.addConsumer(triggers);
    double shown = 0;
    QObject board;
    core.mailbox.subscribe(&board,
                           [&](const CThostFtdcDepthMarketDataField &r) { shown = r.LastPrice; });

    std::thread library([&] {
        for (int i = 1; i <= 500; ++i) {
            core.intake.take(tick("rb2410", 3500 + i, i));
            if (i == 1 && core.book.lastPrice(QStringLiteral("rb2410")) != 3501)
                ADD_FAILURE() << "the book lags take()";
        }
    });
    library.join();
    ASSERT_TRUE(waitFor([&] { return triggers.seen().size() == 500u; }));
    std::vector<int> expected(500);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(triggers.seen(), expected);
    EXPECT_FALSE(triggers.onGuiThread);
    ASSERT_TRUE(waitFor([&] { return shown == 4000; }));

    core.intake.removeConsumer(triggers);
    core.intake.take(tick("rb2410", 3400, 501));
    ASSERT_TRUE(waitFor([&] { return shown == 3400; }));
    EXPECT_EQ(triggers.seen().size(), 500u) << "called after its removal";
}

// A stalled core thread never makes the library's thread wait; past the bound the oldest ticks
// go, counted, and the rest still arrive in order.
TEST(TickIntake, AStalledCoreThreadNeverHoldsTheLibraryAndDropsTheOldestPastTheBound)
{
    Core core;
    RecordingConsumer triggers;
    core.intake.addConsumer(triggers);
    CoreGate gate;
    gate.hold(core.loop);

    constexpr int extra = 10;
    const int total = int(TickIntake::MaxQueued) + extra;
    std::thread library([&] {
        for (int i = 1; i <= total; ++i)
            core.intake.take(tick("rb2410", 3500, i));
    });
    library.join(); // returned while the core thread is still held
    EXPECT_EQ(core.intake.droppedCount(), std::uint64_t(extra));
    EXPECT_TRUE(triggers.seen().empty());

    gate.release();
    ASSERT_TRUE(waitFor([&] { return triggers.seen().size() == TickIntake::MaxQueued; }));
    const std::vector<int> seen = triggers.seen();
    EXPECT_EQ(seen.front(), extra + 1);
    EXPECT_EQ(seen.back(), total);
}

// The stream hands its thread every tick in order, once per burst, however long that thread
// was busy.
TEST(TickStream, ABurstArrivesWholeAndInOrderWithOneWake)
{
    std::vector<int> volumes;
    TickStream stream(
        [&](const CThostFtdcDepthMarketDataField &record) { volumes.push_back(record.Volume); });
    std::thread core([&] {
        for (int i = 1; i <= 300; ++i)
            stream.onTick(tick(i % 2 ? "rb2410" : "IF2406", 3500, i));
    });
    core.join();
    EXPECT_EQ(stream.wakeCount(), 1u);
    ASSERT_TRUE(waitFor([&] { return volumes.size() == 300u; }));
    std::vector<int> expected(300);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(volumes, expected);
    EXPECT_EQ(stream.droppedCount(), 0u);
}
