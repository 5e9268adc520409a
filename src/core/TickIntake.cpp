#include "core/TickIntake.h"

#include "core/CoreLoop.h"
#include "core/MarketBook.h"
#include "core/TickMailbox.h"

#include <algorithm>

namespace velmora {

TickIntake::TickIntake(CoreLoop &core, MarketBook &market, TickMailbox &mailbox)
    : m_core(core), m_market(market), m_mailbox(mailbox)
{}

void TickIntake::take(const CThostFtdcDepthMarketDataField &record)
{
    m_taken.fetch_add(1, std::memory_order_relaxed);
    m_market.update(record);
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        if (m_queue.size() >= MaxQueued) {
            m_queue.pop_front();
            m_dropped.fetch_add(1, std::memory_order_relaxed);
        }
        m_queue.push_back(record);
        if (!m_wakePending) {
            m_wakePending = true;
            wake = true;
        }
    }
    // one posted call per burst: the ticks travel in the queue, not in the event loop
    if (wake)
        m_core.post([this] { drain(); });
}

void TickIntake::drain()
{
    m_batch.clear();
    {
        std::lock_guard lock(m_lock);
        m_batch.swap(m_queue);
        m_wakePending = false;
    }
    for (const CThostFtdcDepthMarketDataField &record : m_batch) {
        for (TickConsumer *consumer : m_consumers) {
            try {
                consumer->onTick(record);
            } catch (...) {
                // one consumer's fault must not end the core tick thread or starve the rest
            }
        }
        m_mailbox.publish(record);
    }
}

void TickIntake::addConsumer(TickConsumer &consumer)
{
    m_core.runAndWait([this, &consumer] { m_consumers.push_back(&consumer); });
}

void TickIntake::removeConsumer(TickConsumer &consumer)
{
    m_core.runAndWait([this, &consumer] { std::erase(m_consumers, &consumer); });
}

} // namespace velmora
