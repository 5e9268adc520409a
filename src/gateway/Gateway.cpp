#include "gateway/Gateway.h"

namespace velmora {

Gateway::Gateway(const TraderApiTable *api)
    : m_control(api, m_flags), m_callback(m_control, m_flags, m_queues)
{}

void Gateway::registerCallback()
{
    m_callback.install();
    m_control.setMsgCallBack(GatewayCallback::entryPoint());
}

} // namespace velmora
