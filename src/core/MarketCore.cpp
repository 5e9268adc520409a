/*
 * Members are built in declaration order, each referring only to earlier ones, and the core loop
 * runs until destruction.
 */
#include "core/MarketCore.h"

namespace velmora {

MarketCore::MarketCore(TThostControl &library)
    : m_line(library), m_subscriptions(m_line), m_held(m_subscriptions),
      m_ticks(m_loop, m_book, m_mailbox)
{
    m_loop.start();
}

MarketCore::~MarketCore()
{
    m_loop.stop();
}

} // namespace velmora
