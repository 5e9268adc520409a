#include "core/HeldInstruments.h"
#include "core/MarketSubscriptions.h"

#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace velmora;

namespace {

class HeldLine : public MarketDataLine
{
public:
    void subscribe(const QStringList &codes) override { calls.append("+" + codes.join(',')); }
    void unsubscribe(const QStringList &codes) override { calls.append("-" + codes.join(',')); }
    QStringList calls;
};

PositionSummaryField position(const char *instrument, char direction, int volume)
{
    PositionSummaryField record{};
    std::strncpy(record.InstrumentID, instrument, sizeof record.InstrumentID - 1);
    record.Direction = direction;
    record.HedgeFlag = '1';
    record.TotalPosition = volume;
    return record;
}

} // namespace

// An instrument stays held while any account holds either side of it; only the first and
// the last position reach the library.
TEST(HeldInstruments, AnInstrumentIsHeldWhileAnyAccountHoldsAnySide)
{
    HeldLine line;
    MarketSubscriptions subscriptions(line);
    subscriptions.acquire(SubscriptionOwner::Extra, {"al2407"});
    HeldInstruments held(subscriptions);

    held.take("A1", position("cu2407", '2', 2));
    held.take("A2", position("cu2407", '3', 1));
    held.take("A1", position("al2407", '2', 5));
    held.take("A1", position("cu2407", '2', 0)); // closed; A2 still short
    EXPECT_EQ(held.instruments(), (QStringList{"al2407", "cu2407"}));
    held.take("A2", position("cu2407", '3', 0));
    held.take("A1", position("al2407", '2', 0)); // the extra row still shows it
    held.take("A1", position("", '2', 4));       // no instrument: nothing
    EXPECT_EQ(held.instruments(), QStringList{});
    EXPECT_EQ(line.calls, (QStringList{"+al2407", "+cu2407", "-cu2407"}));
    EXPECT_TRUE(subscriptions.isSubscribed("al2407"));
}

// Positions arrive on the library's threads; the latest set wins on the subscriptions' thread.
TEST(HeldInstruments, PositionsFromLibraryThreadsEndInTheLatestSet)
{
    HeldLine line;
    MarketSubscriptions subscriptions(line);
    HeldInstruments held(subscriptions);
    std::thread first([&] {
        for (int i = 0; i < 200; ++i)
            held.take("A1", position("cu2407", '2', i % 2));
    });
    std::thread second([&] {
        for (int i = 0; i < 200; ++i)
            held.take("A2", position("rb2410", '3', (i + 1) % 2));
    });
    first.join();
    second.join();
    EXPECT_EQ(held.instruments(), QStringList{"cu2407"});
    ASSERT_TRUE(velmora::test::waitFor(
        [&] { return subscriptions.ownedBy(SubscriptionOwner::Held) == QStringList{"cu2407"}; }));
    EXPECT_EQ(subscriptions.subscribed(), QStringList{"cu2407"});
}
