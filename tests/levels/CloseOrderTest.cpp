/*
 * Tests closePrice, which picks a close price from a level side's base and tick offset within the
 * day's limits, and LevelSettings::from, which turns a LossProfitConfig into loss and profit
 * sides.
 */
#include "config/LossProfitConfig.h"
#include "orders/levels/ClosePrice.h"
#include "orders/levels/LevelSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

using B = LevelSide::Base;

// Every case uses limits of 4000 and 3000. A missing bid, sent as 0 or as a huge value, falls back
// to the lower limit for a sell, and a price past a limit is held at it: 3999 plus 5 ticks becomes
// 4000.
TEST(ClosePrice, BaseAndTicksWithinTheLimits)
{
    struct Case
    {
        const char *name;
        B base;
        int ticks;
        bool sell;
        double level, bid, ask, priceTick;
        double expected;
    };
    const std::vector<Case> cases = {
        {"counter price, sell one tick under the bid", B::Counter, 1, true, 0, 3499, 3501, 1, 3498},
        {"counter price, buy two ticks over the ask", B::Counter, 2, false, 0, 3499, 3501, 1, 3503},
        {"own-side price of a sell is the ask", B::Own, 0, true, 0, 3499, 3501, 1, 3501},
        {"the limit price held at the limit", B::Limit, 1, true, 0, 3499, 3501, 1, 3000},
        {"the level itself, onto the tick grid away from the market", B::Level, 0, false, 3520.3,
         3499, 3501, 0.5, 3520.5},
        {"no bid: the closing side's limit", B::Counter, 1, true, 0, 0, 3501, 1, 3000},
        {"held under the upper limit", B::Counter, 5, false, 0, 3998, 3999, 1, 4000},
        {"a missing bid as the library sends it", B::Counter, 0, true, 0, 1.7e308, 3501, 1, 3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LevelSide side;
        side.base = c.base;
        side.baseTicks = c.ticks;
        TickView tick;
        tick.bid = c.bid;
        tick.ask = c.ask;
        tick.upper = 4000;
        tick.lower = 3000;
        EXPECT_DOUBLE_EQ(closePrice(side, c.sell, c.level, tick, c.priceTick), c.expected);
    }
    TickView none;
    // With no quote and no limits the price is 0.
    EXPECT_EQ(closePrice(LevelSide{}, true, 0, none, 1), 0.0);
}

// With lossPoint {0, 3, 5, 4} the loss side gets one tick in a row, base ticks 3 and a cancel
// after 5 seconds; its re-entry limit is -1 because re-entry is unticked, and the profit side's
// cancel time comes out as -1.
TEST(LevelSettings, ThePageChainDecidesCancelAndReentry)
{
    LossProfitConfig config;
    config.active = true;
    config.lossType = 1;
    config.lossFlag = 2;
    config.lossPoint = {0, 3, 5, 4};
    config.lossChk = {true, false, true}; // re-enter unticked: its limit does not apply
    config.profitFlag = 9;                // not a base: the counter price
    config.profitPoint = {2, 1, 0, 0};
    const LevelSettings s = LevelSettings::from(config);
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.loss.watch, LevelSide::Watch::BidAsk);
    EXPECT_EQ(s.loss.ticksInRow, 1); // 0 consecutive ticks: one
    EXPECT_EQ(s.loss.base, B::Limit);
    EXPECT_EQ(s.loss.baseTicks, 3);
    EXPECT_EQ(s.loss.cancelAfterSeconds, 5);
    EXPECT_FALSE(s.loss.reenter);
    EXPECT_EQ(s.loss.reentryLimitTicks, -1);
    EXPECT_EQ(s.profit.base, B::Counter);
    EXPECT_EQ(s.profit.ticksInRow, 2);
    EXPECT_EQ(s.profit.cancelAfterSeconds, -1);
}

} // namespace
} // namespace velmora
