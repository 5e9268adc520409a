#pragma once

#include "gateway/DeliveryItem.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace velmora {

// The fifteen delivery queues between the library callback (producer, library threads) and the
// session worker (consumer). Each queue has its own lock, held only to append one item or to
// take items from its front. A queue holds the items themselves (an envelope and an account
// pointer each) in blocks, so a backlog costs its items and no copy of the whole queue when it
// grows, and taking a batch from the front costs the batch, not the queue. Numbering is fixed:
// queue 0 is the worker's private batch (kept here only for its number), 1 and 14 are never used, 9
// stays empty (see GatewayCallback).
class DeliveryQueues
{
public:
    static constexpr int kCount = 15;

    enum Queue : int {
        Batch = 0,
        Orders = 2,             // 1126
        Trades = 3,             // 1132
        TradeSummaries = 4,     // 1133
        PositionDetails = 5,    // 1130
        PositionSummaries = 6,  // 1131
        CombinationDetails = 7, // 1137
        ParkedOrders = 8,       // 1138, 1140
        ParkedOrderActions = 9, // 1139, 1141 (released at once, never queued)
        Funds = 10,             // 1136
        TransferSerials = 11,   // 1170
        Instruments = 12,       // 1125
        FailedCancels = 13,     // 1142
    };

    // The queue a kind goes to, or -1 for kinds that are not queued.
    static int queueOf(std::uint16_t kind);

    // Appends under the queue's lock. Throws std::out_of_range for a queue outside 0..14.
    void append(int queue, const DeliveryItem &item);

    // Moves every item of the queue, in arrival order, to the end of `batch`; returns how many.
    // Taking releases nothing: the taker owns the envelopes now.
    std::size_t takeAll(int queue, std::vector<DeliveryItem> &batch);
    std::vector<DeliveryItem> takeAll(int queue);
    // The same for at most `limit` items from the front (0: all); the rest stay queued.
    std::size_t takeUpTo(int queue, std::vector<DeliveryItem> &batch, std::size_t limit);

    std::size_t size(int queue) const;

private:
    struct Slot
    {
        mutable std::mutex lock;
        std::deque<DeliveryItem> items;
    };
    Slot &slot(int queue);
    const Slot &slot(int queue) const;

    std::array<Slot, kCount> m_slots;
};

} // namespace velmora
