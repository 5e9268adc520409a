/*
 * Checks EventNoticeQueue, which push fills, possibly from another thread, and drain empties.
 * drain hands each entry to a callback in push order and returns how many it took.
 */
#include "session/worker/EventNoticeQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace velmora;

namespace {

TEST(EventNoticeQueueTest, DrainsInQueueOrderAndAFailingNoticeDoesNotStopTheLoop)
{
    EventNoticeQueue queue;
    for (int kind : {EventNoticeQueue::Trade, EventNoticeQueue::OrderAccepted,
                     EventNoticeQueue::OrderCancelled}) {
        EventNoticeQueue::Entry entry;
        entry.kind = kind;
        entry.orderSysId = QString::number(kind);
        queue.push(entry);
    }
    std::vector<int> shown;
    // The handler throws on the first entry, yet drain still passes the other two and counts all
    // three.
    const int taken = queue.drain([&](const EventNoticeQueue::Entry &entry) {
        shown.push_back(entry.kind);
        if (entry.kind == EventNoticeQueue::Trade)
            throw std::runtime_error("no sound device");
    });
    EXPECT_EQ(taken, 3);
    // The kinds come out in the order they were pushed: Trade, OrderAccepted, then OrderCancelled.
    EXPECT_EQ(shown, (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(queue.size(), 0u);
}

TEST(EventNoticeQueueTest, EntriesFromAnotherThreadArriveWholeAndLongTextsAreCut)
{
    EventNoticeQueue queue;
    std::thread producer([&] {
        for (int i = 0; i < 1000; ++i) {
            EventNoticeQueue::Entry entry;
            entry.volume = i;
            entry.instrument = QString(200, QLatin1Char('x'));
            queue.push(entry);
        }
    });
    std::vector<int> volumes;
    // drain is called repeatedly while the producer runs, and each call takes whatever has arrived
    // so far. The volumes must still come out 0 to 999 with no gap or repeat.
    while (volumes.size() < 1000) {
        queue.drain([&](const EventNoticeQueue::Entry &entry) {
            volumes.push_back(entry.volume);
            // Each 200-character instrument comes out cut to 150 characters.
            EXPECT_EQ(entry.instrument.size(), 150);
        });
    }
    producer.join();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(volumes[i], i);
}

} // namespace
