/*
 * Maps delivery kinds to fixed queue numbers and keeps one locked deque for each number. Producers
 * append one item at a time. The consumer drains a whole queue with takeAll, which swaps the deque
 * out under the lock and copies it outside the lock, or takes a bounded front slice with takeUpTo,
 * which copies and erases under the lock. Every entry point goes through slot(), so a bad queue
 * number throws before any lock is taken.
 */
#include "gateway/DeliveryQueues.h"

#include <algorithm>

#include <stdexcept>
#include <string>

namespace velmora {

// Where two kinds share a case (a reply and its push), they share one queue. Any kind not listed
// gets -1, which slot() rejects.
int DeliveryQueues::queueOf(std::uint16_t kind)
{
    switch (kind) {
    case KindOrder:
        return Orders;
    case KindTrade:
        return Trades;
    case KindTradeSummary:
        return TradeSummaries;
    case KindPositionDetail:
        return PositionDetails;
    case KindPositionSummary:
        return PositionSummaries;
    case KindCombinationDetail:
        return CombinationDetails;
    case KindParkedOrder:
    case KindParkedOrderPush:
        return ParkedOrders;
    case KindParkedOrderAction:
    case KindParkedOrderActionPush:
        return ParkedOrderActions;
    case KindTradingAccount:
        return Funds;
    case KindTransferSerial:
        return TransferSerials;
    case KindInstrument:
        return Instruments;
    case KindOrderActionError:
        return FailedCancels;
    default:
        return -1;
    }
}

DeliveryQueues::Slot &DeliveryQueues::slot(int queue)
{
    // This check turns the -1 from queueOf, or any other out-of-range number, into
    // std::out_of_range instead of an out-of-bounds index.
    if (queue < 0 || queue >= kCount)
        throw std::out_of_range("no delivery queue " + std::to_string(queue));
    return m_slots[static_cast<std::size_t>(queue)];
}

const DeliveryQueues::Slot &DeliveryQueues::slot(int queue) const
{
    // The const overload reuses the checked one. The lock is mutable, so size() can still take it.
    return const_cast<DeliveryQueues *>(this)->slot(queue);
}

void DeliveryQueues::append(int queue, const DeliveryItem &item)
{
    Slot &s = slot(queue);
    std::lock_guard guard(s.lock);
    s.items.push_back(item);
}

std::size_t DeliveryQueues::takeAll(int queue, std::vector<DeliveryItem> &batch)
{
    Slot &s = slot(queue);
    std::deque<DeliveryItem> taken;
    {
        std::lock_guard guard(s.lock);
        // The lock is held only for a constant-time swap. Copying a large backlog into `batch`
        // happens after the lock is released, so producers are not kept waiting.
        taken.swap(s.items);
    }
    batch.insert(batch.end(), taken.begin(), taken.end());
    return taken.size();
}

std::size_t DeliveryQueues::takeUpTo(int queue, std::vector<DeliveryItem> &batch, std::size_t limit)
{
    // A limit of 0 means the whole queue.
    if (limit == 0)
        return takeAll(queue, batch);
    Slot &s = slot(queue);
    std::lock_guard guard(s.lock);
    // Example: with 5 items queued and a limit of 3, the first 3 move to `batch` and 2 stay
    // queued.
    const std::size_t count = std::min(limit, s.items.size());
    const auto end = s.items.begin() + std::ptrdiff_t(count);
    batch.insert(batch.end(), s.items.begin(), end);
    s.items.erase(s.items.begin(), end);
    return count;
}

std::vector<DeliveryItem> DeliveryQueues::takeAll(int queue)
{
    std::vector<DeliveryItem> batch;
    takeAll(queue, batch);
    return batch;
}

std::size_t DeliveryQueues::size(int queue) const
{
    const Slot &s = slot(queue);
    std::lock_guard guard(s.lock);
    return s.items.size();
}

} // namespace velmora
