#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <mutex>

namespace velmora {

// The event notices (trade, order accepted, order cancelled) that the orders and trades
// stores queue on the worker thread for the main window, which drains them on the GUI thread.
class EventNoticeQueue
{
public:
    enum Kind { Trade = 6, OrderAccepted = 7, OrderCancelled = 8 };

    struct Entry
    {
        QString accountId; // at most 150 characters, as the other texts
        QString orderSysId;
        QString instrument;
        int direction = 0; // 0 buy, 1 sell
        int offset = 0;    // the digit of the offset code
        double price = 0;
        int volume = 0;
        int kind = Trade;
    };

    // Any thread. Texts longer than 150 characters are cut.
    void push(Entry entry);
    std::size_t size() const;

    // GUI thread: takes the entries one at a time, in queue order, and shows each; an entry
    // whose showing throws is dropped and the loop goes on. Entries queued meanwhile are
    // taken too. Returns the number taken.
    int drain(const std::function<void(const Entry &entry)> &show);

private:
    mutable std::mutex m_lock;
    std::deque<Entry> m_entries;
};

} // namespace velmora
