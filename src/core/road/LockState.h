#pragma once

#include <atomic>

namespace velmora {

// The one lock flag of the terminal. The screen lock (GUI thread) writes it; the request road
// reads it on any thread.
class LockState
{
public:
    bool locked() const { return m_locked.load(std::memory_order_acquire); }
    void setLocked(bool locked) { m_locked.store(locked, std::memory_order_release); }

private:
    std::atomic<bool> m_locked{false};
};

} // namespace velmora
