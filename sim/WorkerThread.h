// A library thread that can be stopped from any thread without deadlocking: joining waits a
// bounded time (the terminal's callback may block one of our threads on its GUI thread while
// that GUI thread shuts us down), and a thread asked to stop itself is detached instead.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace velmora::sim {

class WorkerThread
{
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // `name` (at most 15 characters) names the thread for profilers and the load harness,
    // which reports the library's CPU apart from the terminal's.
    void start(const char *name, std::function<void()> body);
    // The body must already have been told to return. Returns false when it did not finish in
    // time and was left detached.
    bool join(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool isCurrent() const;
    bool running() const { return m_thread.joinable(); }

private:
    struct Exit
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    std::thread m_thread;
    std::shared_ptr<Exit> m_exit;
};

} // namespace velmora::sim
