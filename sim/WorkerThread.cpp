/*
 * Wraps std::thread so it can be stopped without hanging. Each start creates a fresh shared Exit
 * record that the thread marks when its body returns. join waits on that record for a bounded
 * time, then joins or detaches.
 */
#include "WorkerThread.h"

#include <cstdio>

#include <pthread.h>

namespace velmora::sim {

WorkerThread::~WorkerThread()
{
    join();
}

void WorkerThread::start(const char *name, std::function<void()> body)
{
    // Stopping any previous thread first keeps one thread per object.
    join();
    m_exit = std::make_shared<Exit>();
    m_thread = std::thread([exit = m_exit, name, body = std::move(body)] {
        // name is captured as a pointer, so its text must stay valid until this line runs.
        pthread_setname_np(pthread_self(), name);
        body();
        std::lock_guard lock(exit->mutex);
        exit->done = true;
        exit->cv.notify_all();
    });
}

bool WorkerThread::join(std::chrono::milliseconds timeout)
{
    if (!m_thread.joinable())
        return true;
    // A thread cannot join itself, so it is detached instead.
    if (isCurrent()) {
        m_thread.detach();
        return true;
    }
    bool finished = false;
    {
        std::unique_lock lock(m_exit->mutex);
        finished = m_exit->cv.wait_for(lock, timeout, [this] { return m_exit->done; });
    }
    if (finished) {
        m_thread.join();
        return true;
    }
    std::fprintf(stderr, "traderapi: a library thread did not stop in time and was detached\n");
    m_thread.detach();
    return false;
}

bool WorkerThread::isCurrent() const
{
    return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
}

} // namespace velmora::sim
