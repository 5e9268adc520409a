/*
 * A mutex-guarded queue of event notices, pushed from any thread and drained on the GUI thread.
 * push cuts long texts, and drain takes the entries one at a time.
 */
#include "session/worker/EventNoticeQueue.h"

namespace velmora {

namespace {
constexpr int MaxText = 150;
}

void EventNoticeQueue::push(Entry entry)
{
    // The texts are cut before the lock is taken, so the lock covers only the push.
    entry.accountId.truncate(MaxText);
    entry.orderSysId.truncate(MaxText);
    entry.instrument.truncate(MaxText);
    std::lock_guard lock(m_lock);
    m_entries.push_back(std::move(entry));
}

std::size_t EventNoticeQueue::size() const
{
    std::lock_guard lock(m_lock);
    return m_entries.size();
}

int EventNoticeQueue::drain(const std::function<void(const Entry &)> &show)
{
    int taken = 0;
    for (;;) {
        Entry entry;
        {
            // The lock is held only for the pop, and show runs unlocked. Entries pushed meanwhile,
            // even by show itself, are drained in the same call.
            std::lock_guard lock(m_lock);
            if (m_entries.empty())
                break;
            entry = std::move(m_entries.front());
            m_entries.pop_front();
        }
        // An entry is counted even when show is empty or throws.
        ++taken;
        try {
            if (show)
                show(entry);
        } catch (...) {
        }
    }
    return taken;
}

} // namespace velmora
