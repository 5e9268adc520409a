#pragma once

#include "gateway/ThostRecords.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace velmora {

class CoreLoop;
class MarketBook;
class TickMailbox;

// What reacts to every tick on the core tick thread (the conditional orders' price triggers).
class TickConsumer
{
public:
    virtual ~TickConsumer() = default;
    virtual void onTick(const CThostFtdcDepthMarketDataField &record) = 0;
};

// Where market data enters the core. take() runs on the library's thread: it copies the record
// into the MarketBook and onto the core's queue and returns at once; it never waits for another
// thread. The first tick into an empty queue wakes the core tick thread with one posted call.
// There every tick, in arrival order, goes to each consumer and then to the TickMailbox, which
// hands the windows the latest tick of each instrument.
//
// The queue keeps every tick (a price trigger counts consecutive ticks). It is bounded: beyond
// MaxQueued waiting ticks the oldest is dropped and counted, so a stalled core thread never
// makes the library's thread wait or the memory grow without end.
class TickIntake
{
public:
    static constexpr std::size_t MaxQueued = 65536;

    TickIntake(CoreLoop &core, MarketBook &market, TickMailbox &mailbox);
    TickIntake(const TickIntake &) = delete;
    TickIntake &operator=(const TickIntake &) = delete;

    // Any thread (the library's).
    void take(const CThostFtdcDepthMarketDataField &record);

    // Any thread but the core's own consumers: called in the order added; once remove returns
    // the consumer is called no more.
    void addConsumer(TickConsumer &consumer);
    void removeConsumer(TickConsumer &consumer);

    std::uint64_t takenCount() const { return m_taken.load(std::memory_order_relaxed); }
    std::uint64_t droppedCount() const { return m_dropped.load(std::memory_order_relaxed); }

private:
    void drain(); // core thread

    CoreLoop &m_core;
    MarketBook &m_market;
    TickMailbox &m_mailbox;
    std::mutex m_lock; // leaf: the queue and its wake-up
    std::deque<CThostFtdcDepthMarketDataField> m_queue;
    bool m_wakePending = false;
    std::vector<TickConsumer *> m_consumers; // core thread only
    std::deque<CThostFtdcDepthMarketDataField> m_batch;
    std::atomic<std::uint64_t> m_taken{0};
    std::atomic<std::uint64_t> m_dropped{0};
};

} // namespace velmora
