#pragma once

#include "gateway/ThostRecords.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

// The latest tick of each instrument for the windows (quote board, price ladder, chart).
//
// publish() runs on any thread (the core tick thread) and only copies the record over the
// instrument's previous one; the first tick of a burst wakes the mailbox's thread with one
// queued call. There drain() hands every instrument's latest record to each subscriber.
// A window shows the latest state and does not count ticks, so a tick replaced before the
// drain is skipped (skippedCount()); a busy GUI thread never holds up the publisher.
class TickMailbox : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const CThostFtdcDepthMarketDataField &record)>;

    // Lives on the thread it is made on (the GUI thread): subscribers run there.
    explicit TickMailbox(QObject *parent = nullptr);
    ~TickMailbox() override;

    // Mailbox thread. The handler gets each instrument's latest record once per drain, in
    // the order the instruments first ticked since the last drain, until the receiver is
    // destroyed or unsubscribed. Handlers read only the instruments they show.
    void subscribe(QObject *receiver, Handler handler);
    void unsubscribe(QObject *receiver);

    // Any thread; never waits for the mailbox's thread.
    void publish(const CThostFtdcDepthMarketDataField &record);

    // Mailbox thread: hands out what is waiting (what the wake-up runs).
    void drain();

    std::uint64_t publishedCount() const { return m_published.load(std::memory_order_relaxed); }
    std::uint64_t skippedCount() const { return m_skipped.load(std::memory_order_relaxed); }
    std::uint64_t wakeCount() const { return m_wakes.load(std::memory_order_relaxed); }

private:
    struct Subscriber
    {
        QPointer<QObject> receiver; // cleared by unsubscribe()
        Handler handler;
    };
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept
        {
            return std::hash<std::string_view>{}(key);
        }
    };

    // Guarded by m_lock (a leaf): the latest record per instrument slot and the slots waiting.
    std::mutex m_lock;
    std::unordered_map<std::string, int, KeyHash, std::equal_to<>> m_slotOf;
    std::vector<CThostFtdcDepthMarketDataField> m_latest;
    std::vector<char> m_waiting;
    std::vector<int> m_order;
    bool m_wakePending = false;

    std::vector<std::shared_ptr<Subscriber>> m_subscribers; // mailbox thread only
    std::vector<CThostFtdcDepthMarketDataField> m_batch;

    std::atomic<std::uint64_t> m_published{0};
    std::atomic<std::uint64_t> m_skipped{0};
    std::atomic<std::uint64_t> m_wakes{0};
};

} // namespace velmora
