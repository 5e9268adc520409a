#pragma once

#include "gateway/ArrivalClock.h"
#include "gateway/DeliveryHooks.h"
#include "gateway/DeliveryQueues.h"
#include "gateway/DeliveryTaps.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/TraderApi.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace velmora {

// The incoming half of the gateway: sorts every delivery of the library by kind.
//
// The library calls one C function (entryPoint()), which forwards to the installed
// GatewayCallback on the library's own thread. deliver() never touches a window: it updates the
// session flags, queues data records for the session worker, and hands everything else to the
// hooks of other subsystems (DeliveryHooks).
//
// Ownership: every envelope is released with FreeMessageData exactly once —
// - queued kinds (1125 before start-up done, 1126, 1130, 1131, 1132, 1133, 1136, 1137, 1138,
//   1140, 1142, 1170) by whoever takes them from DeliveryQueues (the session worker);
// - every other kind by deliver() itself, after its hooks have returned, whether a hook is set,
//   fails or is missing;
// - kinds 1139 and 1141 right after their progress step: nothing ever reads them later, so they
//   are not kept in queue 9 at all;
// - kind 1246 (market data, passed without an envelope) never;
// - nothing at all while SessionFlags::quitting is set: the library is on its way down and the
//   delivery is neither handled nor released.
// A failure in any step (hook, tap, queue) is dropped; the delivery is still released or queued.
//
// Every delivery is numbered by the arrival clock. Order records, trades and refused cancels
// are numbered under the clock's lock together with their tap (DeliveryTaps), before they are
// queued, so the taps see them in arrival order.
class GatewayCallback
{
public:
    // Main window messages posted for the password answers.
    static constexpr std::uint16_t kTradingPasswordAnswerMessage = 1826;
    static constexpr std::uint16_t kFundPasswordAnswerMessage = 1827;

    GatewayCallback(TThostControl &control, SessionFlags &flags, DeliveryQueues &queues,
                    ArrivalClock &arrivals, DeliveryTaps &taps);
    ~GatewayCallback(); // uninstalls itself
    GatewayCallback(const GatewayCallback &) = delete;
    GatewayCallback &operator=(const GatewayCallback &) = delete;

    // Replaces all hooks / changes some of them. Safe while deliveries run on other threads: a
    // delivery uses the hooks that were in force when it started.
    void setHooks(DeliveryHooks hooks);
    void updateHooks(const std::function<void(DeliveryHooks &hooks)> &change);
    std::shared_ptr<const DeliveryHooks> hooks() const;

    // Handles one delivery (what the library's callback does). Never throws.
    void deliver(std::uint16_t kind, void *message, const char *accountId) noexcept;

    // Makes entryPoint() forward to this object (one object at a time; the last one installed
    // wins). Register entryPoint() with TThostControl::setMsgCallBack after installing.
    void install();
    // Stops forwarding when this object is the installed one.
    void uninstall();
    // The C function to register with the library.
    static TraderApiCallback entryPoint();

private:
    void dispatch(std::uint16_t kind, void *message, const char *accountId);
    void release(void *message);
    void enqueue(int queue, const DeliveryItem &item);
    // The arrival number; order records, trades and refused cancels go to their tap with it.
    std::uint64_t arrive(std::uint16_t kind, const DeliveryItem &item);

    TThostControl &m_control;
    SessionFlags &m_flags;
    DeliveryQueues &m_queues;
    ArrivalClock &m_arrivals;
    DeliveryTaps &m_taps;
    std::mutex m_hooksWriteLock;
    std::atomic<std::shared_ptr<const DeliveryHooks>> m_hooks;
};

} // namespace velmora
