/*
 * Checks CoreLoop, a job loop that runs on a thread of its own. Jobs posted before start() wait
 * for it and then run in posting order, away from the application's main thread. Repetitions set
 * with every() go on until stop() or cancel(), and nothing posted after stop() runs. The test
 * thread waits with waitFor for results written on the loop's thread, so shared data is either an
 * atomic or guarded by a mutex.
 */
#include "core/CoreLoop.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <mutex>
#include <vector>

using namespace velmora;

TEST(CoreLoop, RunsPostedJobsInOrderOnItsOwnThread)
{
    CoreLoop loop;
    std::mutex lock;
    std::vector<int> order;
    // Starts true and is ANDed by each early job, so a single job run on the wrong thread leaves
    // it false.
    std::atomic<bool> onLoop{true};
    // posted before the start: they wait for it
    for (int i = 0; i < 3; ++i) {
        loop.post([&, i] {
            onLoop = onLoop && loop.isLoopThread() &&
                     QThread::currentThread() != QCoreApplication::instance()->thread();
            std::lock_guard guard(lock);
            order.push_back(i);
        });
    }
    // Three jobs are already queued here, so the sorted check below also proves that the jobs
    // posted before start() run ahead of the later ones.
    loop.start();
    EXPECT_TRUE(loop.running());
    for (int i = 3; i < 100; ++i) {
        loop.post([&, i] {
            std::lock_guard guard(lock);
            order.push_back(i);
        });
    }
    ASSERT_TRUE(velmora::test::waitFor([&] {
        std::lock_guard guard(lock);
        return order.size() == 100;
    }));
    EXPECT_TRUE(onLoop);
    // The test body runs on the main thread, so the loop must not take it for its own.
    EXPECT_FALSE(loop.isLoopThread());
    std::lock_guard guard(lock);
    // Sorted values 0 to 99 mean that all 100 jobs ran in the order they were posted.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(CoreLoop, RepeatsUntilStoppedAndDropsWhatIsPostedAfter)
{
    CoreLoop loop;
    std::atomic<int> runs{0};
    loop.every(std::chrono::milliseconds(2), [&] { ++runs; });
    loop.start();
    ASSERT_TRUE(velmora::test::waitFor([&] { return runs.load() >= 3; }));
    // stop() is called only after the repetition has run at least three times, so the count taken
    // below is the final one.
    loop.stop();
    EXPECT_FALSE(loop.running());
    const int stoppedAt = runs.load();
    std::atomic<bool> late{false};
    // Posted after stop(); the checks below expect it never to run, and the counter of the
    // repetition to stay where it stopped.
    loop.post([&] { late = true; });
    loop.stop(); // again: harmless
    EXPECT_EQ(runs.load(), stoppedAt);
    EXPECT_FALSE(late.load());
}

TEST(CoreLoop, ACancelledRepetitionRunsNoMoreAndOthersGoOn)
{
    CoreLoop loop;
    loop.start();
    std::atomic<int> cancelled{0};
    std::atomic<int> kept{0};
    const int first = loop.every(std::chrono::milliseconds(1), [&] { ++cancelled; });
    loop.every(std::chrono::milliseconds(1), [&] { ++kept; });
    ASSERT_TRUE(velmora::test::waitFor([&] { return cancelled.load() >= 2; }));
    loop.cancel(first);
    const int at = cancelled.load();
    const int keptAt = kept.load();
    ASSERT_TRUE(velmora::test::waitFor([&] { return kept.load() >= keptAt + 5; }));
    EXPECT_EQ(cancelled.load(), at);

    // cancelled before the loop came to make its timer
    CoreLoop idle;
    std::atomic<int> never{0};
    // The id returned by every() is cancelled before start(), so the loop's thread never makes a
    // timer for it.
    idle.cancel(idle.every(std::chrono::milliseconds(1), [&] { ++never; }));
    idle.start();
    std::atomic<bool> passed{false};
    // A second repetition proves the loop is really running before the test checks that the
    // cancelled one never fired.
    idle.every(std::chrono::milliseconds(5), [&] { passed = true; });
    ASSERT_TRUE(velmora::test::waitFor([&] { return passed.load(); }));
    EXPECT_EQ(never.load(), 0);
}
