#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmora {

class TEleParkedCondition;

// The watcher of time entries: every 100 ms one pass of TEleParkedCondition::CheckTimes.
// Started with the store, stopped (and joined) before the store goes; a stop wakes it at once.
class ThdParked
{
public:
    explicit ThdParked(TEleParkedCondition &store,
                       std::chrono::milliseconds period = std::chrono::milliseconds(100));
    ~ThdParked();
    ThdParked(const ThdParked &) = delete;
    ThdParked &operator=(const ThdParked &) = delete;

    void start();
    void stop();
    bool running() const { return m_thread.joinable(); }

private:
    void run(std::stop_token stop);

    TEleParkedCondition &m_store;
    std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::jthread m_thread;
};

} // namespace velmora
