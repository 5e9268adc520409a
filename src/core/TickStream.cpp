/*
 * Queues a copy of every tick under a leaf lock and posts one queued drain per burst to the
 * stream's thread. drain() swaps the whole queue out under the lock, then calls the handler for
 * each tick in order outside the lock.
 */
#include "core/TickStream.h"

#include <QMetaObject>

namespace velmora {

TickStream::TickStream(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{}

void TickStream::onTick(const CThostFtdcDepthMarketDataField &record)
{
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        if (m_waiting.size() >= MaxQueued) {
            m_waiting.pop_front();
            m_dropped.fetch_add(1, std::memory_order_relaxed);
        }
        m_waiting.push_back(record);
        if (!m_wakePending) {
            m_wakePending = true;
            wake = true;
        }
    }
    if (wake) {
        m_wakes.fetch_add(1, std::memory_order_relaxed);
        QMetaObject::invokeMethod(this, &TickStream::drain, Qt::QueuedConnection);
    }
}

void TickStream::drain()
{
    m_batch.clear();
    {
        std::lock_guard lock(m_lock);
        // The batch was just cleared, so the swap leaves the queue empty. Ticks arriving during
        // the handler calls wait for the drain that their own onTick posts.
        m_batch.swap(m_waiting);
        m_wakePending = false;
    }
    for (const CThostFtdcDepthMarketDataField &record : m_batch)
        m_handler(record);
}

} // namespace velmora
