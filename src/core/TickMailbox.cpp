/*
 * Keeps one slot per instrument code, holding its latest record and a waiting flag. m_order lists
 * the waiting slots in the order they first ticked since the last drain. publish() overwrites the
 * slot under the lock and posts one queued drain when none is pending. drain() copies the waiting
 * records out under the lock and clears their flags. It then calls each live subscriber's handler
 * for each record outside the lock.
 */
#include "core/TickMailbox.h"

#include <QMetaObject>

#include <algorithm>
#include <cstring>

namespace velmora {

TickMailbox::TickMailbox(QObject *parent) : QObject(parent) {}

TickMailbox::~TickMailbox() = default;

void TickMailbox::subscribe(QObject *receiver, Handler handler)
{
    // A null receiver or an empty handler is ignored; subscribing one receiver twice adds two
    // handlers.
    if (receiver && handler)
        m_subscribers.push_back(
            std::make_shared<Subscriber>(Subscriber{receiver, std::move(handler)}));
}

void TickMailbox::unsubscribe(QObject *receiver)
{
    for (const auto &subscriber : m_subscribers) {
        if (subscriber->receiver == receiver)
            subscriber->receiver.clear(); // a drain under way skips it from now on
    }
    std::erase_if(m_subscribers, [](const auto &s) { return s->receiver.isNull(); });
}

void TickMailbox::publish(const CThostFtdcDepthMarketDataField &record)
{
    const std::string_view code(record.InstrumentID,
                                strnlen(record.InstrumentID, sizeof record.InstrumentID));
    if (code.empty())
        return;
    m_published.fetch_add(1, std::memory_order_relaxed);
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        auto it = m_slotOf.find(code);
        if (it == m_slotOf.end()) {
            // Slots are never removed, so a slot index stays valid for the mailbox's life.
            it = m_slotOf.emplace(std::string(code), int(m_latest.size())).first;
            m_latest.push_back(record);
            m_waiting.push_back(0);
        } else {
            m_latest[std::size_t(it->second)] = record;
        }
        const auto slot = std::size_t(it->second);
        // An already waiting slot keeps its place in m_order with the newer record. Three ticks of
        // one code before a drain therefore give one handler call and two skipped.
        if (m_waiting[slot]) {
            m_skipped.fetch_add(1, std::memory_order_relaxed);
        } else {
            m_waiting[slot] = 1;
            m_order.push_back(it->second);
        }
        if (!m_wakePending) {
            m_wakePending = true;
            wake = true;
        }
    }
    if (wake) {
        m_wakes.fetch_add(1, std::memory_order_relaxed);
        // one queued call per burst: later ticks only replace the waiting record
        QMetaObject::invokeMethod(this, &TickMailbox::drain, Qt::QueuedConnection);
    }
}

void TickMailbox::drain()
{
    m_batch.clear();
    {
        std::lock_guard lock(m_lock);
        // Cleared under the same lock as the order list, so any publish after this point posts a
        // fresh drain.
        m_wakePending = false;
        for (int slot : m_order) {
            m_batch.push_back(m_latest[std::size_t(slot)]);
            m_waiting[std::size_t(slot)] = 0;
        }
        m_order.clear();
    }
    if (m_batch.empty())
        return;
    // Receivers destroyed since the last drain have null pointers and are purged before the copy
    // is taken.
    std::erase_if(m_subscribers, [](const auto &s) { return s->receiver.isNull(); });
    // A handler may subscribe or unsubscribe: walk a copy.
    const auto subscribers = m_subscribers;
    for (const CThostFtdcDepthMarketDataField &record : m_batch) {
        for (const auto &subscriber : subscribers) {
            if (subscriber->receiver)
                subscriber->handler(record);
        }
    }
}

} // namespace velmora
