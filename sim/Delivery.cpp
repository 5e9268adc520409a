/*
 * Runs one reply thread that drains a queue of parcels into the registered callback. start and
 * stop pair through a generation counter: each thread remembers the generation it started with and
 * exits once it changes, so stop can wake it, join it outside the lock and then drop whatever was
 * still queued.
 */
#include "Delivery.h"

#include "EnvelopePool.h"

#include <vector>

namespace velmora::sim {

void Delivery::start()
{
    std::lock_guard lock(m_mutex);
    if (m_running)
        return;
    m_running = true;
    const std::uint64_t generation = ++m_generation;
    m_thread.start("sim-delivery", [this, generation] { run(generation); });
}

void Delivery::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        ++m_generation;
        m_cv.notify_all();
    }
    // Joined after the mutex is released, because run must take it to see the new generation.
    m_thread.join();
    std::deque<Parcel> left;
    {
        std::lock_guard lock(m_mutex);
        left.swap(m_queue);
        // m_running stays true until here, so parcels pushed during stop are queued and then
        // dropped with the rest.
        m_running = false;
    }
    for (const Parcel &parcel : left)
        EnvelopePool::instance().drop(parcel.envelope);
}

void Delivery::push(const Parcel &parcel)
{
    std::lock_guard lock(m_mutex);
    if (!m_running) {
        EnvelopePool::instance().drop(parcel.envelope);
        return;
    }
    m_queue.push_back(parcel);
    ++m_queued;
    // Only the change from empty needs a wake-up, since run takes the whole queue each time it
    // wakes.
    if (m_queue.size() == 1)
        m_cv.notify_one();
}

bool Delivery::idle() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.empty() && m_inFlight.load() == 0;
}

void Delivery::run(std::uint64_t generation)
{
    std::deque<Parcel> batch;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [&] { return m_generation.load() != generation || !m_queue.empty(); });
            if (m_generation.load() != generation)
                return;
            batch.swap(m_queue);
            // Set under the same lock that empties the queue, so idle never sees an empty queue
            // and zero in flight while parcels remain.
            m_inFlight.store(static_cast<int>(batch.size()));
        }
        while (!batch.empty()) {
            const Parcel parcel = batch.front();
            batch.pop_front();
            const TraderApiCallback callback = m_callback.load();
            if (callback == nullptr) {
                EnvelopePool::instance().drop(parcel.envelope);
            } else {
                const char *account = parcel.envelope != nullptr
                                          ? EnvelopePool::accountOf(parcel.envelope)
                                          : parcel.accountId;
                try {
                    callback(parcel.kind, parcel.envelope, account != nullptr ? account : "");
                } catch (...) {
                    // A throwing callback must not take the reply thread down.
                }
            }
            m_inFlight.fetch_sub(1);
            // Envelopes already handed to the callback are not dropped here; after a stop, the
            // undelivered rest of the batch is.
            if (m_generation.load() != generation) {
                for (const Parcel &rest : batch)
                    EnvelopePool::instance().drop(rest.envelope);
                m_inFlight.store(0);
                return;
            }
        }
    }
}

} // namespace velmora::sim
