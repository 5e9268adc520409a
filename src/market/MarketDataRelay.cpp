/*
 * Hands market-data records from library threads to the relay's own thread and holds each caller
 * until the sinks have run. Deliver queues a Pending entry under m_mutex and posts only a queued
 * wake-up to drain. drain runs the sinks outside the lock and marks the entry done. Close empties
 * the queue and wakes all waiters through m_done.
 */
#include "market/MarketDataRelay.h"

#include <QMetaObject>
#include <QThread>

namespace velmora {

struct MarketDataRelay::Pending
{
    const CThostFtdcDepthMarketDataField *record = nullptr;
    bool started = false;
    bool done = false;
    bool abandoned = false;
};

MarketDataRelay::MarketDataRelay(QObject *parent) : QObject(parent) {}

MarketDataRelay::~MarketDataRelay()
{
    Close();
}

void MarketDataRelay::addSink(Sink sink)
{
    if (sink)
        m_sinks.push_back(std::move(sink));
}

void MarketDataRelay::runSinks(const CThostFtdcDepthMarketDataField &record)
{
    for (const Sink &sink : m_sinks) {
        try {
            // A sink that throws is caught here so the loop goes on to the next sink.
            sink(record);
        } catch (...) {
            // One sink's failure must not cost the others their tick.
        }
    }
}

bool MarketDataRelay::Deliver(const CThostFtdcDepthMarketDataField *record)
{
    if (!record || isClosed())
        return false;
    // On the owning thread the sinks run at once; queuing here would wait for a drain that only
    // this same thread could run.
    if (QThread::currentThread() == thread()) {
        runSinks(*record);
        return true;
    }

    auto pending = std::make_shared<Pending>();
    pending->record = record;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        m_waiting.push_back(pending);
    }
    // Only a wake-up goes through the event queue; the record travels under our own lock.
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);

    std::unique_lock lock(m_mutex);
    // Close releases the waiter only if drain has not started the record; once started, the wait
    // lasts until the sinks finish, so the record stays valid while they use it.
    m_done.wait(lock, [&] { return pending->done || (m_closed && !pending->started); });
    if (!pending->done) {
        pending->abandoned = true; // drain will leave the record alone
        return false;
    }
    return true;
}

void MarketDataRelay::drain()
{
    for (;;) {
        std::shared_ptr<Pending> pending;
        {
            std::lock_guard lock(m_mutex);
            if (m_waiting.empty())
                return;
            pending = std::move(m_waiting.front());
            m_waiting.pop_front();
            // Entries whose caller already gave up are dropped without touching their record.
            if (pending->abandoned || m_closed)
                continue;
            pending->started = true;
        }
        runSinks(*pending->record);
        {
            std::lock_guard lock(m_mutex);
            pending->done = true;
        }
        m_done.notify_all();
    }
}

void MarketDataRelay::Close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_waiting.clear();
    }
    m_done.notify_all();
}

bool MarketDataRelay::isClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

} // namespace velmora
