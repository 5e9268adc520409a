// The reply thread: hands queued envelopes to the registered callback in the order they were
// queued, holding no lock of ours while the callback runs (it may call back into the library).
#pragma once

#include "ThostRecords.h"
#include "TraderApi.h"
#include "WorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace velmora::sim {

struct Parcel
{
    std::uint16_t kind = 0;
    MessageEnvelope *envelope = nullptr; // null for kinds without envelope (1025, 1247, 1248)
    const char *accountId = nullptr;     // for kinds without envelope: a text that stays valid
};

class Delivery
{
public:
    void setCallback(TraderApiCallback callback) { m_callback.store(callback); }
    TraderApiCallback callback() const { return m_callback.load(); }

    void start();
    // Envelopes not yet delivered are dropped (counted by the pool).
    void stop();
    void push(const Parcel &parcel);
    bool idle() const;
    // Grows with every parcel queued: lets a waiter tell "idle" from "idle between two steps".
    std::uint64_t queuedCount() const { return m_queued.load(); }
    bool isDeliveryThread() const { return m_thread.isCurrent(); }

private:
    void run(std::uint64_t generation);

    std::atomic<TraderApiCallback> m_callback{nullptr};
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Parcel> m_queue;
    std::atomic<std::uint64_t> m_generation{0};
    bool m_running = false;
    std::atomic<int> m_inFlight{0};
    std::atomic<std::uint64_t> m_queued{0};
    WorkerThread m_thread;
};

} // namespace velmora::sim
