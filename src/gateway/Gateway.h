#pragma once

#include "gateway/ArrivalClock.h"
#include "gateway/DeliveryQueues.h"
#include "gateway/DeliveryTaps.h"
#include "gateway/GatewayCallback.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/TraderApi.h"

namespace velmora {

// The gateway's process-wide objects in one place: the session flags, the delivery queues, the
// outgoing wrapper, the arrival clock and the callback, wired to one function table (the loaded
// library's, or a test double's) and to the taps that see order records and trades as they
// arrive. Made once at start-up, before the first login, and kept for the life of the process;
// the taps must outlive it.
class Gateway
{
public:
    Gateway(const TraderApiTable *api, DeliveryTaps &taps);
    Gateway(const Gateway &) = delete;
    Gateway &operator=(const Gateway &) = delete;

    SessionFlags &flags() { return m_flags; }
    DeliveryQueues &queues() { return m_queues; }
    TThostControl &control() { return m_control; }
    GatewayCallback &callback() { return m_callback; }
    ArrivalClock &arrivals() { return m_arrivals; }

    // Installs the callback and registers it with the library (setMsgCallBack). Called when the
    // first login starts; calling it again is harmless.
    void registerCallback();

private:
    SessionFlags m_flags;
    DeliveryQueues m_queues;
    TThostControl m_control;
    ArrivalClock m_arrivals;
    GatewayCallback m_callback;
};

} // namespace velmora
