/*
 * Runs the store's CheckTimes on a thread of its own, once per period, until stopped. start
 * launches the thread only when none is running. stop wakes the wait at once and joins, and the
 * destructor calls stop.
 */
#include "conditional/ThdParked.h"

#include "conditional/TEleParkedCondition.h"

namespace velmora {

ThdParked::ThdParked(TEleParkedCondition &store, std::chrono::milliseconds period)
    : m_store(store), m_period(period)
{}

ThdParked::~ThdParked()
{
    stop();
}

void ThdParked::start()
{
    if (!m_thread.joinable())
        m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

void ThdParked::stop()
{
    if (!m_thread.joinable())
        return;
    m_thread.request_stop();
    m_wake.notify_all();
    m_thread.join();
}

void ThdParked::run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        try {
            m_store.CheckTimes();
        } catch (...) {
            // one bad pass must not end the watcher
        }
        std::unique_lock lock(m_mutex);
        // The predicate is never true, so the wait ends only when the period runs out or a stop is
        // requested.
        m_wake.wait_for(lock, stop, m_period, [] { return false; });
    }
}

} // namespace velmora
