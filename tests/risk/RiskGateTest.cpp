// The pre-trade limits per account: what each refuses or asks, and that the next allowed order
// goes through.
#include "risk/RiskGate.h"
#include "config/IniFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace velmora;

namespace {

// Every check off: a fresh RiskConfig has only the duplicate guard on (see the next test), so
// clearing that one flag leaves all four off, and each test then turns on the single limit it
// exercises.
RiskConfig allOff()
{
    RiskConfig limits;
    limits.duplicateGuardActive = false;
    return limits;
}

// Builds the order positionally, so the values must follow RiskOrder's field order; the trailing
// true is the limit-price flag that the market-order case clears, and lastPrice and priceTick keep
// their defaults, which leaves the price band unmeasured.
RiskOrder order(const char *account, double price, int volume, char direction = '0',
                const char *instrument = "rb2410")
{
    return {QString::fromLatin1(account),
            QString::fromLatin1(instrument),
            direction,
            price,
            volume,
            true};
}

class RiskGateTest : public ::testing::Test
{
protected:
    // The clock lambda reads now on every call, so a test moves the gate's time by changing now
    // between admits.
    RiskGate gate{allOff(), [this] { return now; }};
    std::int64_t now = 100000;

    // Each call opens a new submission, so two helper calls are never slices of one split order;
    // answered means the operator has already said yes to a question.
    RiskVerdict::Kind admit(const RiskOrder &o, bool answered = false)
    {
        return gate.admit(o, gate.newSubmission(), answered).kind;
    }
};

TEST_F(RiskGateTest, NewInstallationGuardsDuplicatesOnly)
{
    const RiskConfig fresh;
    EXPECT_TRUE(fresh.duplicateGuardActive);
    EXPECT_FALSE(fresh.maxLotsActive);
    EXPECT_FALSE(fresh.orderRateActive);
    EXPECT_FALSE(fresh.priceBandActive);
}

// The first half saves, serializes, parses and loads again and expects equality; the second half
// feeds figures that would refuse everything, and load raises them to the nearest usable value:
// maxLots 0 becomes 1, -4 orders per second becomes 1, and negative milliseconds or ticks become
// 0.
TEST(RiskSettingsTest, SectionRoundTripsAndFiguresThatWouldRefuseEverythingAreMended)
{
    RiskConfig changed;
    changed.maxLotsActive = true;
    changed.maxLots = 7;
    changed.orderRateActive = true;
    changed.maxOrdersPerSecond = 3;
    changed.duplicateGuardActive = false;
    changed.duplicateGuardMs = 250;
    changed.priceBandActive = true;
    changed.priceBandTicks = 12;
    IniFile file;
    changed.save(file);
    // save writes under the Risk section, so that section and key name are the file format the
    // load below relies on.
    EXPECT_EQ(file.intValue(QStringLiteral("Risk"), QStringLiteral("MaxLots"), 0), 7);
    RiskConfig read;
    read.load(IniFile::parse(file.serialize()));
    EXPECT_EQ(read, changed);

    const IniFile edited =
        IniFile::parse("[Risk]\r\nMaxLotsActive=1\r\nMaxLots=0\r\nMaxOrdersPerSecond=-4\r\n"
                       "DuplicateGuardMs=-1\r\nPriceBandTicks=-2\r\n");
    RiskConfig mended;
    mended.load(edited);
    EXPECT_TRUE(mended.maxLotsActive);
    EXPECT_EQ(mended.maxLots, 1);
    EXPECT_EQ(mended.maxOrdersPerSecond, 1);
    EXPECT_EQ(mended.duplicateGuardMs, 0);
    EXPECT_EQ(mended.priceBandTicks, 0);
    EXPECT_TRUE(mended.duplicateGuardActive); // a missing key keeps its default
}

// With the limit at 10, 11 lots is refused with a text naming the limit, exactly 10 passes, and
// switching the limit off lets even 1000 through.
TEST_F(RiskGateTest, MaxLotsRefusesAboveTheLimitAndNamesIt)
{
    RiskConfig limits = allOff();
    limits.maxLotsActive = true;
    limits.maxLots = 10;
    gate.setLimits(limits);

    const RiskVerdict over = gate.admit(order("a1", 3500, 11), gate.newSubmission());
    EXPECT_EQ(over.kind, RiskVerdict::Refuse);
    EXPECT_TRUE(over.refusal().contains(QStringLiteral("单笔最大手数 10 手")));
    // the limit itself is allowed, and the operator's yes never lifts a refusal
    EXPECT_EQ(admit(order("a1", 3500, 10)), RiskVerdict::Pass);
    EXPECT_EQ(admit(order("a1", 3500, 11), true), RiskVerdict::Refuse);

    limits.maxLotsActive = false;
    gate.setLimits(limits);
    EXPECT_EQ(admit(order("a1", 3500, 1000)), RiskVerdict::Pass);
}

// Times are traced from now = 100000: orders at 100000 and 100400 fill both slots, so the third at
// 100400 is refused.
TEST_F(RiskGateTest, OrderRateCountsPerAccountWithinOneSecond)
{
    RiskConfig limits = allOff();
    limits.orderRateActive = true;
    limits.maxOrdersPerSecond = 2;
    gate.setLimits(limits);

    EXPECT_EQ(admit(order("a1", 3500, 1)), RiskVerdict::Pass);
    now += 400;
    EXPECT_EQ(admit(order("a1", 3501, 1)), RiskVerdict::Pass);
    const RiskVerdict third = gate.admit(order("a1", 3502, 1), gate.newSubmission());
    EXPECT_EQ(third.kind, RiskVerdict::Refuse);
    EXPECT_TRUE(third.refusal().contains(QStringLiteral("每秒最多委托 2 笔")));
    // a refused order is not counted; another account has its own count
    EXPECT_EQ(admit(order("a2", 3502, 1)), RiskVerdict::Pass);
    // one second after the first the slot is free again, not before
    now += 599;
    // At 100999 the first order is still 999 ms old, so the window is still full.
    EXPECT_EQ(admit(order("a1", 3502, 1)), RiskVerdict::Refuse);
    now += 1;
    // At 101000 the first order is exactly 1000 ms old and drops out; the next order at the same
    // moment is refused, because 100400 and 101000 now fill both slots.
    EXPECT_EQ(admit(order("a1", 3502, 1)), RiskVerdict::Pass);
    EXPECT_EQ(admit(order("a1", 3503, 1)), RiskVerdict::Refuse);
}

// An order is a duplicate only when account, instrument, direction, price and volume all match
// within the window; the Ask verdict's question names the account.
TEST_F(RiskGateTest, DuplicateGuardAsksForTheSameOrderOfTheSameAccountOnly)
{
    RiskConfig limits = allOff();
    limits.duplicateGuardActive = true;
    limits.duplicateGuardMs = 500;
    gate.setLimits(limits);
    ASSERT_EQ(admit(order("a1", 3500, 2)), RiskVerdict::Pass);

    struct Case
    {
        const char *what;
        RiskOrder next;
        std::int64_t later;
        RiskVerdict::Kind expected;
    };
    const std::vector<Case> cases = {
        {"another account", order("a2", 3500, 2), 10, RiskVerdict::Pass},
        {"another price", order("a1", 3501, 2), 10, RiskVerdict::Pass},
        {"another volume", order("a1", 3500, 3), 10, RiskVerdict::Pass},
        {"another direction", order("a1", 3500, 2, '1'), 10, RiskVerdict::Pass},
        {"another instrument", order("a1", 3500, 2, '0', "m2501"), 10, RiskVerdict::Pass},
        {"the same again", order("a1", 3500, 2), 10, RiskVerdict::Ask},
        {"the same after the window", order("a1", 3500, 2), 500, RiskVerdict::Pass},
    };
    for (const Case &c : cases) {
        // A fresh gate per case keeps the orders admitted by earlier cases out of each comparison.
        RiskGate fresh(limits, [this] { return now; });
        const std::int64_t start = now;
        ASSERT_EQ(fresh.admit(order("a1", 3500, 2), fresh.newSubmission()).kind, RiskVerdict::Pass);
        // With later = 500 and a 500 ms window, an order exactly 500 ms after the first is already
        // outside the window and passes.
        now = start + c.later;
        const RiskVerdict verdict = fresh.admit(c.next, fresh.newSubmission());
        EXPECT_EQ(verdict.kind, c.expected) << c.what;
        if (verdict.kind == RiskVerdict::Ask) {
            EXPECT_TRUE(verdict.question.contains(QStringLiteral("a1"))) << c.what;
            EXPECT_TRUE(verdict.refusal().contains(QStringLiteral("重复委托"))) << c.what;
        }
        // Time is put back so that every case starts from the same instant.
        now = start;
    }
}

// Slices that share one submission id never ask about each other, but an identical order under a
// new id asks, and once the operator has answered yes it passes.
TEST_F(RiskGateTest, DuplicateGuardLetsTheAnsweredOrderAndThePiecesOfOneSubmissionGo)
{
    RiskConfig limits = allOff();
    limits.duplicateGuardActive = true;
    gate.setLimits(limits);
    const std::uint64_t split = gate.newSubmission();
    // the slices of one split order are alike but not duplicates of each other
    EXPECT_EQ(gate.admit(order("a1", 3500, 1), split).kind, RiskVerdict::Pass);
    EXPECT_EQ(gate.admit(order("a1", 3500, 1), split).kind, RiskVerdict::Pass);
    EXPECT_EQ(admit(order("a1", 3500, 1)), RiskVerdict::Ask);
    EXPECT_EQ(admit(order("a1", 3500, 1), true), RiskVerdict::Pass);
}

TEST_F(RiskGateTest, PriceBandAsksForALimitPriceTooFarFromTheLastPrice)
{
    RiskConfig limits = allOff();
    limits.priceBandActive = true;
    limits.priceBandTicks = 10;
    gate.setLimits(limits);
    // the measure comes with the order: the gate asks nobody while it holds its lock
    const auto measured = [](double price, int volume, double last) {
        RiskOrder o = order("a1", price, volume);
        o.lastPrice = last;
        o.priceTick = 2.0;
        return o;
    };

    EXPECT_EQ(admit(measured(3520, 1, 3500)), RiskVerdict::Pass); // exactly 10 ticks
    EXPECT_EQ(admit(measured(3480, 2, 3500)), RiskVerdict::Pass);
    const RiskVerdict far = gate.admit(measured(3522, 1, 3500), gate.newSubmission());
    EXPECT_EQ(far.kind, RiskVerdict::Ask);
    EXPECT_TRUE(far.question.contains(QStringLiteral("11 个价位")));
    EXPECT_EQ(admit(measured(3478, 1, 3500)), RiskVerdict::Ask);
    // a market order has no price to judge; without a last price nothing is measured
    RiskOrder market = measured(0, 3, 3500);
    // With the limit-price flag cleared the band is skipped whatever the price is, and a last
    // price of 0 skips it too, so 9999 passes.
    market.limitPrice = false;
    EXPECT_EQ(admit(market), RiskVerdict::Pass);
    EXPECT_EQ(admit(measured(9999, 4, 0)), RiskVerdict::Pass);
}

} // namespace
