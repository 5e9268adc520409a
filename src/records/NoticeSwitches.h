#pragma once

#include "session/worker/EventNoticeQueue.h"

#include <atomic>

namespace velmora {

struct MessageTypes;

// Whether the operator wants a notice of each kind ("TipsType*" not 0), as the orders and
// trades stores ask it on the session worker thread. The settings themselves are GUI-thread
// data (loaded, edited, switched off by "下次不提示"): the GUI thread copies them in with
// refresh() after each change, and the worker reads only these copies.
class NoticeSwitches
{
public:
    // GUI thread.
    void refresh(const MessageTypes &types);
    // Any thread. False for an unknown kind and before the first refresh.
    bool wanted(EventNoticeQueue::Kind kind) const;

private:
    std::atomic<bool> m_trade{false};
    std::atomic<bool> m_orderAccepted{false};
    std::atomic<bool> m_orderCancelled{false};
};

} // namespace velmora
