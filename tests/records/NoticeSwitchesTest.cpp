/*
 * Tests NoticeSwitches, which keeps a copy of the notice settings taken from MessageTypes by
 * refresh and reads them through wanted. A kind is wanted here when its tips type is window or
 * sound. Before any refresh, and for a kind with no setting, wanted gives false. The second test
 * calls wanted from a worker thread while the main thread refreshes, and checks that the last
 * refresh is the one that holds.
 */
#include "records/NoticeSwitches.h"

#include "config/MessageTypes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmora;

namespace {

TEST(NoticeSwitchesTest, EachKindFollowsItsOwnSetting)
{
    NoticeSwitches switches;
    EXPECT_FALSE(switches.wanted(EventNoticeQueue::Trade));

    MessageTypes types;
    types.tipsTypeTrade = MessageTypes::TipsWindow;
    types.tipsTypeOrder = MessageTypes::TipsNone;
    types.tipsTypeCancel = MessageTypes::TipsSound;
    switches.refresh(types);
    EXPECT_TRUE(switches.wanted(EventNoticeQueue::Trade));
    EXPECT_FALSE(switches.wanted(EventNoticeQueue::OrderAccepted));
    EXPECT_TRUE(switches.wanted(EventNoticeQueue::OrderCancelled));
    // Kind 5 has no setting of its own and is not wanted.
    EXPECT_FALSE(switches.wanted(EventNoticeQueue::Kind(5)));

    // A setting changed afterwards counts only once it is refreshed.
    types.tipsTypeTrade = MessageTypes::TipsNone;
    // refresh takes a copy, so changing types alone changes nothing until the next refresh.
    EXPECT_TRUE(switches.wanted(EventNoticeQueue::Trade));
    switches.refresh(types);
    EXPECT_FALSE(switches.wanted(EventNoticeQueue::Trade));
}

TEST(NoticeSwitchesTest, TheWorkerReadsWhileTheGuiThreadRefreshes)
{
    NoticeSwitches switches;
    std::atomic<bool> done = false;
    // The worker calls wanted until done is set; seen only keeps the reads from being discarded.
    std::thread worker([&] {
        int seen = 0;
        while (!done)
            seen += switches.wanted(EventNoticeQueue::OrderAccepted) ? 1 : 0;
        (void)seen;
    });
    MessageTypes types;
    for (int i = 0; i < 1000; ++i) {
        types.tipsTypeOrder = i % 3; // none, window, sound
        switches.refresh(types);
    }
    done = true;
    worker.join();
    EXPECT_FALSE(switches.wanted(EventNoticeQueue::OrderAccepted)); // the last: 999 % 3, none
}

} // namespace
