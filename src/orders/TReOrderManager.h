#pragma once

#include "addition/AdditionCommands.h"
#include "orders/ChaseTemplate.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace velmora {

class RequestRoad;
struct CThostFtdcOrderField;

// The automatic re-order (chase): an order of a chase submission that is not filled within
// its wait is cancelled, and once the cancel is confirmed the volume still unfilled is
// entered again at the market price plus the chase's ticks, within the chase limit. Both go
// along the request road as armed requests (the lock lets them go; a limit that would ask
// refuses the re-entry, and the event line says so).
//
// One manager per process, made with the plug-in host (StartReorderManager) and freed with
// it (event 1); the main window attaches the trading services once they exist. Its list is
// keyed by "front|session|orderRef" and guarded by one lock: RecordChaseOrder runs on the
// submitting thread, ScanChases on the core tick thread (every 10 ms) and OnChaseOrderStatus
// on the session worker. The lock is never held across a call out (library, road, event line):
// what is due is taken out under it and done after it.
class TReOrderManager
{
public:
    // What the manager calls; every member is required.
    struct Services
    {
        // The cancels and the re-entries.
        RequestRoad *road = nullptr;
        // side '0' bid, '1' ask.
        std::function<double(const QString &instrument, char side)> marketPrice;
        std::function<double(const QString &instrument)> priceTick;
        std::function<bool(const QString &instrument, double price)> priceIsRight;
        // The account's front and session numbers; false for an unknown account.
        std::function<bool(const QString &account, int &front, int &session)> session;
        // Milliseconds of a steady clock.
        std::function<std::int64_t()> nowMs;
        // The main window's status line (from the worker thread).
        std::function<void(const QString &text)> status;

        bool complete() const
        {
            return road && marketPrice && priceTick && priceIsRight && session && nowMs && status;
        }
    };

    struct Entry
    {
        int state = Waiting;
        std::int64_t sentAtMs = 0;
        bool reorder = false;
        bool limitChase = false;
        QString account;
        QString instrument;
        QString direction;
        QString offset;
        QString hedge;
        QString orderNumber;
        QString exchange;
        int volume = 0; // still to fill
        int waitSeconds = 0;
        int maxChaseTicks = 0;
        int overTicks = 0;
        int priceSource = 0; // 0 bid, 1 ask; anything else: no re-entry
        int orderRef = 0;
        double firstPrice = 0.0;
        bool capToPosition = false;
    };
    enum State { Waiting = 0, CancelSent = 1 };

    TReOrderManager() = default;
    explicit TReOrderManager(Services services) : m_services(std::move(services)) {}

    // The process-wide manager (null before StartReorderManager and after event 1). Callers
    // keep the pointer for the length of one call, so a release at shutdown never frees a
    // manager the worker is scanning.
    static std::shared_ptr<TReOrderManager> instance();
    // Host registration: makes the manager once and registers event 40 (scan) and event 1
    // (release) through the plug-in command entry.
    static void StartReorderManager(VelmoraAdditionCommandEntry entry);
    static void Release();

    // Services are attached when the main window exists and detached before it goes.
    void attach(Services services);
    void detach();
    bool attached() const;

    void RecordChaseOrder(const ChaseTemplate &chase, const QString &account, int orderRef);
    void ScanChases();
    void OnChaseOrderStatus(const QString &account, const CThostFtdcOrderField &order);

    static QString Key(int front, int session, int orderRef);
    std::size_t size() const;
    std::optional<Entry> find(const QString &key) const;

    // Records of keys not (yet) in the list kept for a late RecordChaseOrder.
    static constexpr std::size_t UnclaimedLimit = 256;

private:
    using Entries = std::map<QString, Entry>;
    // A confirmed cancel's unfilled volume to enter again, taken out of the list.
    struct Reentry
    {
        Entry entry;
        int unfilled = 0;
    };
    // With the lock held: one status record for the entry at `it`; a re-entry to make after
    // the lock is released.
    std::optional<Reentry> handle(Entries::iterator it, const CThostFtdcOrderField &order);
    // Without the lock: enters the volume again and lists the new order.
    void reenter(const Services &services, Reentry reentry);
    static void end(const Services &services, const Entry &entry, const QString &why);

    Services m_services;
    mutable std::mutex m_mutex;
    Entries m_entries;
    // The submitting thread records an order after the library took it; its first records
    // may reach the worker before that.
    std::map<QString, std::shared_ptr<CThostFtdcOrderField>> m_unclaimed;
    std::deque<QString> m_unclaimedOrder;
};

} // namespace velmora
