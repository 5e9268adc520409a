// Positions at the simulated broker: the automatic offset, closable volumes, clear position and
// backhand, and the roll of today's positions to yesterday's at the day's end.
#include "SimHarness.h"

#include <gtest/gtest.h>

using velmora::test::SimHarness;
using namespace velmora;

namespace {

// A fixture with an account and deep quotes on cu and m, so that each open() fills in full at the
// counter price.
class PositionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.login("A1"));
        ASSERT_TRUE(sim.startup("A1"));
        cu = sim.instrument("cu");
        m = sim.instrument("m");
        ASSERT_EQ(simSetQuote(cu.c_str(), 75000, 74990, 100, 75010, 100), 0);
        ASSERT_EQ(simSetQuote(m.c_str(), 2900, 2899, 100, 2901, 100), 0);
        ASSERT_TRUE(sim.settle());
    }

    // Opens at the counter price and waits for the fill.
    void open(const std::string &instrument, char direction, int volume)
    {
        // Buys take the '1' price and sells the '0' price from market data, which is the counter
        // side in each case, so the order fills at once.
        const double price =
            getPriceFromMarketData(instrument.c_str(), direction == '0' ? '1' : '0');
        // The trade count is taken first, so the wait ends on this order's trade rather than on an
        // earlier one.
        const std::size_t trades = sim.count(KindTrade);
        ASSERT_GE(ReqNormalOrderInsert("A1", instrument.c_str(), direction, "0", volume, price, "1",
                                       '0', 0),
                  1);
        ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTrade) > trades; }));
    }

    // The latest position summary of a key, from the deliveries.
    PositionSummaryField position(const std::string &instrument, char direction) const
    {
        // Later deliveries overwrite earlier ones, so the newest summary wins. With no match the
        // field stays zeroed, which callers detect through an empty InstrumentID.
        PositionSummaryField found{};
        for (const auto &r : sim.ofKind(KindPositionSummary)) {
            const auto s = r.as<PositionSummaryField>();
            if (instrument == s.InstrumentID && s.Direction == direction)
                found = s;
        }
        return found;
    }

    SimHarness sim;
    std::string cu;
    std::string m;
};

TEST_F(PositionTest, OffsetAndClosableVolumesFollowTheExchangeRules)
{
    // Before any position, a sell on cu gets '0', an open.
    EXPECT_EQ(GetOffsetFlagByFilter("A1", '1', cu.c_str(), '1'), '0');
    open(cu, '0', 3);
    open(m, '1', 2);

    // SHFE: today's long closes with close-today; DCE: plain close.
    EXPECT_EQ(GetOffsetFlagByFilter("A1", '1', cu.c_str(), '1'), '3');
    // A buy on cu still opens, since there is no short cu to close. A buy on m closes the 2-lot
    // short with a plain '1'.
    EXPECT_EQ(GetOffsetFlagByFilter("A1", '1', cu.c_str(), '0'), '0');
    EXPECT_EQ(GetOffsetFlagByFilter("A1", '1', m.c_str(), '0'), '1');

    int openable = -1, closableToday = -1, closable = -1;
    ASSERT_EQ(AccountInvestorOffset("A1", '1', '1', cu.c_str(), 75000, &openable, &closableToday,
                                    &closable),
              0);
    // All 3 cu lots are today's, so all 3 may be closed with close-today.
    EXPECT_EQ(closableToday, 3);
    EXPECT_EQ(closable, 0); // what close-yesterday may take on SHFE
    EXPECT_GT(openable, 0);

    // A working closing order freezes what it will close.
    ASSERT_GE(ReqNormalOrderInsert("A1", cu.c_str(), '1', "3", 2, 75200, "1", '0', 0), 1);
    ASSERT_TRUE(sim.settle());
    // The resting close-today sell of 2 lots, priced above the 74990 bid, freezes 2 of the 3: 3 −
    // 2 = 1 still closable.
    ASSERT_EQ(
        AccountInvestorOffset("A1", '1', '1', cu.c_str(), 0, &openable, &closableToday, &closable),
        0);
    EXPECT_EQ(closableToday, 1);
    const auto summary = position(cu, '0');
    EXPECT_EQ(summary.TotalPosition, 3);
    // The summary reports the same single closable lot, split across its two closable fields.
    EXPECT_EQ(summary.ClosableFirst + summary.ClosableSecond, 1);

    ASSERT_EQ(AccountInvestorOffset("A1", '1', '0', m.c_str(), 2900, &openable, &closableToday,
                                    &closable),
              0);
    // The m short of 2 is fully closable with a plain close.
    EXPECT_EQ(closable, 2);
    // An unknown account returns -1 even when all output pointers are null.
    EXPECT_EQ(AccountInvestorOffset("nobody", '1', '0', m.c_str(), 0, nullptr, nullptr, nullptr),
              -1);
}

TEST_F(PositionTest, ClearPositionClosesEveryClosablePosition)
{
    open(cu, '0', 3);
    open(m, '1', 2);
    sim.clear();
    ASSERT_EQ(ClearPosition("A1", 1, 0, 0), 0);
    // A zeroed default summary also has a total of zero, so each key must first be present, shown
    // by a non-empty InstrumentID.
    ASSERT_TRUE(sim.waitFor([&] {
        return position(cu, '0').InstrumentID[0] != 0 && position(cu, '0').TotalPosition == 0 &&
               position(m, '1').InstrumentID[0] != 0 && position(m, '1').TotalPosition == 0;
    }));
    bool closedToday = false;
    for (const auto &r : sim.ofKind(KindOrder)) {
        const auto order = r.as<CThostFtdcOrderField>();
        // Only the filled cu order is checked, for the close-today flag and the bid price.
        if (cu == order.InstrumentID && order.OrderStatus == '0') {
            closedToday = order.CombOffsetFlag[0] == '3';
            EXPECT_DOUBLE_EQ(order.LimitPrice, 74990); // the counter side: the best bid
        }
    }
    EXPECT_TRUE(closedToday);
    const auto funds = sim.ofKind(KindTradingAccount).back().as<CThostFtdcTradingAccountField>();
    // With every position closed, no margin remains.
    EXPECT_NEAR(funds.CurrMargin, 0, 1e-6);
    // The loss comes from buying at 75010 and selling at 74990.
    EXPECT_LT(funds.CloseProfit, 0); // bought at the ask, sold at the bid
}

TEST_F(PositionTest, BackHandReversesThePosition)
{
    open(cu, '0', 2);
    sim.clear();
    // Reverses the 2-lot cu long into a short of the same size. The wait needs both the long at 0
    // and the short at 2.
    ASSERT_EQ(BackHand("A1;", cu.c_str(), '0', '1', 1), 0);
    ASSERT_TRUE(sim.waitFor([&] {
        return position(cu, '0').InstrumentID[0] != 0 && position(cu, '0').TotalPosition == 0 &&
               position(cu, '1').TotalPosition == 2;
    }));
    // With no long left, BackHand sends nothing and still returns 0.
    EXPECT_EQ(BackHand("A1;", cu.c_str(), '0', '1', 0), 0); // nothing long left: no orders
    // An account that never logged in gets the missing-connection code.
    EXPECT_EQ(BackHand("ghost;", cu.c_str(), '0', '1', 0), TRADERAPI_NO_DATA_CONNECTION);
}

TEST_F(PositionTest, TheNewTradingDayRollsPositionsAndWritesTheStatement)
{
    open(cu, '0', 1);
    // Moving the clock into the next day's session rolls today's positions to yesterday's, and
    // simGetTradingDay then reports the new day.
    ASSERT_EQ(simSetTime("2025-01-07 09:05:00"), 0);
    char day[16] = {};
    ASSERT_GT(simGetTradingDay(day, sizeof day), 0);
    EXPECT_STREQ(day, "20250107");
    ASSERT_TRUE(sim.settle());

    // Yesterday's long now closes with a plain close on SHFE.
    EXPECT_EQ(GetOffsetFlagByFilter("A1", '1', cu.c_str(), '1'), '1');
    // The lot bought the day before is still held but no longer counts as today's.
    const auto summary = position(cu, '0');
    EXPECT_EQ(summary.TotalPosition, 1);
    EXPECT_EQ(summary.TodayPosition, 0);

    // On SHFE close-today takes only today's lots, close only yesterday's.
    ASSERT_EQ(simSetQuote(cu.c_str(), 75000, 74990, 100, 75010, 100), 0);
    // Two fresh lots are bought on the new day, giving 1 of yesterday's and 2 of today's.
    open(cu, '0', 2);
    // Sells one lot at the 74990 bid with the given offset and waits for this order's own trade.
    auto closeOne = [&](const char *offset) {
        const std::size_t trades = sim.count(KindTrade);
        ASSERT_GE(ReqNormalOrderInsert("A1", cu.c_str(), '1', offset, 1, 74990, "1", '0', 0), 1);
        ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTrade) > trades; }));
    };
    // Close-today takes a today's lot: the total goes from 3 to 2 and today's from 2 to 1.
    closeOne("3");
    EXPECT_EQ(position(cu, '0').TotalPosition, 2);
    EXPECT_EQ(position(cu, '0').TodayPosition, 1);
    // A plain close takes yesterday's lot and leaves today's count at 1.
    closeOne("1");
    EXPECT_EQ(position(cu, '0').TotalPosition, 1);
    EXPECT_EQ(position(cu, '0').TodayPosition, 1);
    // Yesterday's lot closes against yesterday's settlement (75000), not its open price.
    const auto last = sim.ofKind(KindTrade).back().as<CThostFtdcTradeField>();
    EXPECT_EQ(last.OffsetFlag, '1');
    // The today's lot gives (74990 − 75010) × 5 = −100. Yesterday's lot is measured from the 75000
    // settlement, giving (74990 − 75000) × 5 = −50. Together they make −150.
    EXPECT_DOUBLE_EQ(position(cu, '0').CloseProfit,
                     (74990.0 - 75010.0) * 5 + (74990.0 - 75000.0) * 5);

    sim.clear();
    // The previous trading day's statement should be ready after the roll. Its text is decoded
    // from GBK before searching for the title, the account and the instrument.
    ASSERT_EQ(ReqQrySettlementInfo("A1", "20250106"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindSettlementInfo) == 1; }));
    const std::string statement = SimHarness::fromGbk(sim.ofKind(KindSettlementInfo)[0].text());
    EXPECT_NE(statement.find("交易结算单"), std::string::npos) << statement;
    EXPECT_NE(statement.find("A1"), std::string::npos);
    EXPECT_NE(statement.find(cu), std::string::npos);
}

} // namespace
