#pragma once

#include "core/TickIntake.h"
#include "gateway/ThostRecords.h"

#include <QObject>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace velmora {

// Every tick, in arrival order, for one consumer on another thread that must see each of them
// (the chart's bars add up every tick's volume and take every price into their highs and lows;
// the latest-tick mailbox would skip some).
//
// onTick() runs on the core tick thread: it appends a copy and wakes the stream's own thread
// (the one it was made on) with one queued call per burst, never waiting for it. There drain()
// hands the waiting ticks to the handler in order. Bounded: beyond MaxQueued waiting ticks the
// oldest is dropped and counted, so a stalled GUI thread never makes the memory grow without end.
class TickStream : public QObject, public TickConsumer
{
    Q_OBJECT

public:
    using Handler = std::function<void(const CThostFtdcDepthMarketDataField &record)>;
    static constexpr std::size_t MaxQueued = 65536;

    explicit TickStream(Handler handler, QObject *parent = nullptr);

    // Any thread.
    void onTick(const CThostFtdcDepthMarketDataField &record) override;
    // The stream's thread: hands out what is waiting (what the wake-up runs).
    void drain();

    std::uint64_t droppedCount() const { return m_dropped.load(std::memory_order_relaxed); }
    std::uint64_t wakeCount() const { return m_wakes.load(std::memory_order_relaxed); }

private:
    Handler m_handler;
    std::mutex m_lock; // leaf: the waiting ticks and the wake-up
    std::deque<CThostFtdcDepthMarketDataField> m_waiting;
    bool m_wakePending = false;
    std::deque<CThostFtdcDepthMarketDataField> m_batch; // the stream's thread only
    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<std::uint64_t> m_wakes{0};
};

} // namespace velmora
