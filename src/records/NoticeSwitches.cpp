/*
 * Copies each notice kind's TipsType setting into an atomic flag, which is on unless the setting
 * is TipsNone, so the session worker can call wanted without touching GUI-thread settings.
 */
#include "records/NoticeSwitches.h"

#include "config/MessageTypes.h"

namespace velmora {

void NoticeSwitches::refresh(const MessageTypes &types)
{
    m_trade.store(types.tipsTypeTrade != MessageTypes::TipsNone);
    m_orderAccepted.store(types.tipsTypeOrder != MessageTypes::TipsNone);
    m_orderCancelled.store(types.tipsTypeCancel != MessageTypes::TipsNone);
}

bool NoticeSwitches::wanted(EventNoticeQueue::Kind kind) const
{
    switch (kind) {
    case EventNoticeQueue::Trade:
        return m_trade.load();
    case EventNoticeQueue::OrderAccepted:
        return m_orderAccepted.load();
    case EventNoticeQueue::OrderCancelled:
        return m_orderCancelled.load();
    }
    // Reached only for a value outside the three kinds.
    return false;
}

} // namespace velmora
