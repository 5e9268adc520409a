#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace velmora {

// The core tick thread: a thread with its own event loop, on which the reactions to market
// data run (conditional triggers, the chase scan, the time entries), so a busy or blocked GUI
// thread delays none of them. Jobs are posted as functions that own their data.
class CoreLoop
{
public:
    CoreLoop();
    ~CoreLoop(); // stop()
    CoreLoop(const CoreLoop &) = delete;
    CoreLoop &operator=(const CoreLoop &) = delete;

    void start();
    // Quits the loop and joins the thread; posted jobs not yet run are dropped, timers end.
    // Calling it again, or before start(), is harmless.
    void stop();
    bool running() const;

    // Lives on the loop's thread: a receiver for queued calls and a parent for timers.
    QObject *context() const { return m_context.get(); }
    bool isLoopThread() const { return QThread::currentThread() == m_thread.get(); }

    // Any thread: runs the job on the loop's thread, after the jobs posted before it.
    void post(std::function<void()> job);
    // Any thread: runs the job on the loop's thread and returns when it has run; at once on
    // the loop's thread itself or when the loop is not running. For a thread the loop never
    // waits for (the loop waits for no other thread).
    void runAndWait(const std::function<void()> &job);
    // Runs the job every period on the loop's thread until cancelled or stop(); the first run
    // is one period after the call. Returns the repetition's number for cancel().
    int every(std::chrono::milliseconds period, std::function<void()> job);
    // Any thread: the repetition runs no more once this returns.
    void cancel(int repetition);

private:
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context;
    std::atomic<int> m_nextRepetition{0};
    std::mutex m_cancelLock; // leaf
    std::set<int> m_cancelled;
};

} // namespace velmora
