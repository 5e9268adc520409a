#include "core/TickMailbox.h"

#include "CoreTestRecords.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

using namespace velmora;
using velmora::testing::tick;

namespace {

struct Seen
{
    QString code;
    double last;
    bool operator==(const Seen &) const = default;
};

void PrintTo(const Seen &seen, std::ostream *out)
{
    *out << seen.code.toStdString() << "@" << seen.last;
}

} // namespace

// A burst from another thread wakes the mailbox once; each instrument arrives once with its
// latest record, in the order the instruments first ticked.
TEST(TickMailbox, ABurstReachesSubscribersOnceWithTheLatestTicks)
{
    TickMailbox mailbox;
    QObject board;
    QObject ladder;
    std::vector<Seen> onBoard;
    int onLadder = 0;
    mailbox.subscribe(&board, [&](const CThostFtdcDepthMarketDataField &r) {
        onBoard.push_back({QString::fromLatin1(r.InstrumentID), r.LastPrice});
    });
    mailbox.subscribe(&ladder, [&](const CThostFtdcDepthMarketDataField &) { ++onLadder; });

    // the mailbox's thread does not run events while the burst comes in
    std::thread core([&] {
        for (int i = 1; i <= 100; ++i) {
            mailbox.publish(tick("rb2405", 3500 + i));
            if (i % 10 == 0)
                mailbox.publish(tick("IF2406", 3600 + i));
        }
    });
    core.join();
    EXPECT_EQ(mailbox.wakeCount(), 1u);
    EXPECT_EQ(mailbox.publishedCount(), 110u);
    EXPECT_EQ(mailbox.skippedCount(), 108u);

    ASSERT_TRUE(velmora::test::waitFor([&] { return !onBoard.empty(); }));
    EXPECT_EQ(onBoard, (std::vector<Seen>{{"rb2405", 3600}, {"IF2406", 3700}}));
    EXPECT_EQ(onLadder, 2);

    // nothing new: no call; the next tick wakes again
    mailbox.drain();
    EXPECT_EQ(onBoard.size(), 2u);
    mailbox.publish(tick("IF2406", 3701));
    ASSERT_TRUE(velmora::test::waitFor([&] { return onBoard.size() == 3; }));
    EXPECT_EQ(onBoard.back(), (Seen{"IF2406", 3701}));
    EXPECT_EQ(mailbox.wakeCount(), 2u);
}

TEST(TickMailbox, AGoneOrUnsubscribedReceiverIsNotCalled)
{
    TickMailbox mailbox;
    auto chart = std::make_unique<QObject>();
    QObject ladder;
    QObject board;
    int calls = 0;
    int boardCalls = 0;
    mailbox.subscribe(chart.get(), [&](const CThostFtdcDepthMarketDataField &) { ++calls; });
    // the board, called first, unsubscribes the ladder while ticks are handed out
    mailbox.subscribe(&board, [&](const CThostFtdcDepthMarketDataField &) {
        ++boardCalls;
        mailbox.unsubscribe(&ladder);
    });
    mailbox.subscribe(&ladder, [&](const CThostFtdcDepthMarketDataField &) { ++calls; });
    chart.reset();

    mailbox.publish(tick("rb2405", 1));
    mailbox.publish(tick("ag2406", 2));
    mailbox.drain();
    EXPECT_EQ(boardCalls, 2);
    EXPECT_EQ(calls, 0);
}
