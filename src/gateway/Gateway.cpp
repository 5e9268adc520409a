/*
 * Wires the callback to the gateway's shared members. Registration installs it before handing the
 * library the entry point.
 */
#include "gateway/Gateway.h"

namespace velmora {

Gateway::Gateway(const TraderApiTable *api, DeliveryTaps &taps)
    : m_control(api, m_flags), m_callback(m_control, m_flags, m_queues, m_arrivals, taps)
{}

void Gateway::registerCallback()
{
    m_callback.install();
    m_control.setMsgCallBack(GatewayCallback::entryPoint());
}

} // namespace velmora
