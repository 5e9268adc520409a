#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace velmora {

// The order in which things reach the terminal: every delivery of the library and every
// request it sends gets the next number. stamp() runs its work under one small lock together
// with taking the number, so what the work appends somewhere (the audit trail's intake) lies
// there in number order. The work must only copy and take leaf locks.
class ArrivalClock
{
public:
    // A number without the lock: for deliveries nobody keeps in order with others.
    std::uint64_t next() { return m_last.fetch_add(1, std::memory_order_relaxed) + 1; }

    template<class Work>
    std::uint64_t stamp(Work &&work)
    {
        std::lock_guard guard(m_lock);
        const std::uint64_t number = next();
        work(number);
        return number;
    }

    std::uint64_t last() const { return m_last.load(std::memory_order_relaxed); }

private:
    std::mutex m_lock;
    std::atomic<std::uint64_t> m_last{0};
};

} // namespace velmora
