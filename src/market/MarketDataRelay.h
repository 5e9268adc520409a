#pragma once

#include "gateway/ThostRecords.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {

// Brings market-data records (kind 1246) from the library's thread to the GUI thread.
//
// The library owns the record only for the duration of its callback, so Deliver waits until
// the GUI thread has run every sink on it: a blocking hand-over, as a synchronous window
// message would be. Unlike a plain blocking queued call it can be cancelled: Close() releases
// every waiting delivery, so a GUI thread that stops the library's threads at shutdown cannot
// deadlock against a callback that waits for it. A record whose wait was cancelled is never
// touched afterwards.
class MarketDataRelay : public QObject
{
    Q_OBJECT

public:
    using Sink = std::function<void(const CThostFtdcDepthMarketDataField &record)>;

    // Runs its sinks on the thread it is created on (the GUI thread).
    explicit MarketDataRelay(QObject *parent = nullptr);
    // Closes first; the library's threads must be stopped before the relay is destroyed.
    ~MarketDataRelay() override;

    // Sinks run in the order added (quote board, then conditional orders). Add them before
    // deliveries start. A sink that throws does not stop the others.
    void addSink(Sink sink);

    // Any thread. Returns true when the sinks ran on the record before the call returned;
    // false for a null record or a closed relay.
    bool Deliver(const CThostFtdcDepthMarketDataField *record);

    // From now on deliveries are dropped and waiting ones return at once.
    void Close();
    bool isClosed() const;

private:
    struct Pending;
    // GUI thread: runs the sinks on every waiting delivery.
    Q_INVOKABLE void drain();
    void runSinks(const CThostFtdcDepthMarketDataField &record);

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_closed = false;
    std::deque<std::shared_ptr<Pending>> m_waiting; // deliveries the GUI thread has not run
    std::vector<Sink> m_sinks;
};

} // namespace velmora
