/*
 * Checks GuiHandOver::run, which executes work on the thread of a receiver QObject while the
 * calling thread blocks until the work has run, has been dropped or has been abandoned on a stop
 * request. The tests call run from a std::thread. Meanwhile the test thread, which owns receiver
 * and the application, serves its event queue through serveUntil. The boolean result tells whether
 * the work ran, and an exception thrown by the work reaches the caller.
 */
#include "session/worker/GuiHandOver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <stop_token>
#include <thread>

using namespace velmora;

namespace {

// Upper bound for each serving or waiting loop, so a broken hand-over fails the test instead of
// hanging it.
constexpr int HandOverWaitMs = 5000;

class GuiHandOverTest : public ::testing::Test
{
protected:
    // Creates the application once for the suite if the test main made none. argc and argv are
    // static because QCoreApplication keeps referring to them for its whole life.
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_worker_gui_handover";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    // Runs the GUI thread's queue (or `gui`) until `done`, at most HandOverWaitMs.
    template<class Gui>
    static bool serveUntil(const std::atomic<bool> &done, Gui gui)
    {
        QElapsedTimer timer;
        timer.start();
        // done is checked before each gui() call, and its final value is returned, so a timeout
        // yields false.
        while (!done && timer.elapsed() < HandOverWaitMs)
            gui();
        return done;
    }
    static bool serveUntil(const std::atomic<bool> &done)
    {
        return serveUntil(done, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
    }

    // Created on the test thread, so that thread is where run must deliver the work.
    QObject receiver;
};

TEST_F(GuiHandOverTest, RunsOnTheReceiversThreadWhileTheCallerWaits)
{
    std::atomic<bool> returned = false;
    bool ran = false;
    bool ranBeforeReturn = false;
    Qt::HANDLE ranOn = nullptr;
    bool result = false;
    std::thread caller([&] {
        // run blocks this thread until the lambda has run on the test thread, which serveUntil is
        // serving.
        result = GuiHandOver::run(&receiver, [&] {
            ranOn = QThread::currentThreadId();
            ran = true;
        });
        // Read after run returns, so it is true only if the work finished first.
        ranBeforeReturn = ran;
        returned = true;
    });
    EXPECT_TRUE(serveUntil(returned));
    caller.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(ranBeforeReturn);
    // The work must have run on the test thread, which owns receiver.
    EXPECT_EQ(ranOn, QThread::currentThreadId());
}

TEST_F(GuiHandOverTest, OnTheReceiversOwnThreadTheWorkRunsAtOnce)
{
    bool ran = false;
    // On the receiver's own thread, run executes the work directly and returns true; a null
    // receiver does the same.
    EXPECT_TRUE(GuiHandOver::run(&receiver, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    ran = false;
    EXPECT_TRUE(GuiHandOver::run(nullptr, [&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST_F(GuiHandOverTest, AStopWhileTheGuiThreadIsBusyAbandonsTheWorkForGood)
{
    // The GUI thread is busy (it runs no events): it asks the caller to stop and joins it, as
    // the shutdown does. The join must not deadlock, and the work must never run later.
    std::stop_source stop;
    std::atomic<bool> waiting = false;
    std::atomic<bool> ran = false;
    bool result = true;
    std::thread caller([&] {
        waiting = true;
        result = GuiHandOver::run(
            &receiver, [&] { ran = true; }, stop.get_token());
    });
    QElapsedTimer timer;
    timer.start();
    // Only waits until the caller is about to enter run; a stop arriving before run begins is also
    // abandoned, as the next test shows.
    while (!waiting && timer.elapsed() < HandOverWaitMs)
        std::this_thread::yield();
    stop.request_stop();
    caller.join();
    // false means the work was abandoned without running.
    EXPECT_FALSE(result);

    QCoreApplication::processEvents(); // the abandoned call is delivered now, and does nothing
    EXPECT_FALSE(ran);
}

TEST_F(GuiHandOverTest, AStopRequestedBeforeTheCallAbandonsAtOnce)
{
    std::stop_source stop;
    stop.request_stop();
    bool ran = false;
    bool result = true;
    std::thread caller([&] {
        result = GuiHandOver::run(
            &receiver, [&] { ran = true; }, stop.get_token());
    });
    // run returns without any event being served.
    caller.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
}

TEST_F(GuiHandOverTest, AStopOnceTheWorkHasStartedWaitsForItsEnd)
{
    std::stop_source stop;
    std::atomic<bool> returned = false;
    bool finished = false;
    bool finishedBeforeReturn = false;
    bool result = false;
    std::thread caller([&] {
        result = GuiHandOver::run(
            &receiver,
            [&] {
                stop.request_stop(); // the caller wakes, but the work uses its frame
                finished = true;
            },
            stop.get_token());
        finishedBeforeReturn = finished;
        returned = true;
    });
    EXPECT_TRUE(serveUntil(returned));
    caller.join();
    // run returns true, and only after the work's end, even though the stop came while it ran.
    EXPECT_TRUE(result);
    EXPECT_TRUE(finishedBeforeReturn);
}

TEST_F(GuiHandOverTest, WorkDroppedUnrunReleasesTheCaller)
{
    // What a destroyed receiver (or the application's end) does to the queued call.
    std::atomic<bool> returned = false;
    bool ran = false;
    bool result = true;
    std::thread caller([&] {
        result = GuiHandOver::run(&receiver, [&] { ran = true; });
        returned = true;
    });
    // The GUI side serves no events; instead it deletes the meta-call events posted to receiver,
    // so the work is destroyed unrun.
    EXPECT_TRUE(serveUntil(
        returned, [this] { QCoreApplication::removePostedEvents(&receiver, QEvent::MetaCall); }));
    caller.join();
    // Dropped work releases the caller with false.
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
}

TEST_F(GuiHandOverTest, AFailureOnTheGuiThreadReachesTheCaller)
{
    std::atomic<bool> returned = false;
    bool caught = false;
    std::thread caller([&] {
        try {
            // The exception thrown on the test thread is rethrown from run on the caller's thread.
            GuiHandOver::run(&receiver, [] { throw std::runtime_error("bad"); });
        } catch (const std::runtime_error &) {
            caught = true;
        }
        returned = true;
    });
    EXPECT_TRUE(serveUntil(returned));
    caller.join();
    EXPECT_TRUE(caught);
}

} // namespace
