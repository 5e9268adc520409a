// The broker's market data carries five levels of depth: ordered away from the best prices one
// tick apart, with volumes, and never beyond the day's limits.
#include "SimHarness.h"

#include <gtest/gtest.h>

#include <cfloat>

using velmora::test::SimHarness;
using namespace velmora;

namespace {

struct Book
{
    double bid[5], ask[5];
    int bidVolume[5], askVolume[5];
};

Book bookOf(const CThostFtdcDepthMarketDataField &r)
{
    return {{r.BidPrice1, r.BidPrice2, r.BidPrice3, r.BidPrice4, r.BidPrice5},
            {r.AskPrice1, r.AskPrice2, r.AskPrice3, r.AskPrice4, r.AskPrice5},
            {r.BidVolume1, r.BidVolume2, r.BidVolume3, r.BidVolume4, r.BidVolume5},
            {r.AskVolume1, r.AskVolume2, r.AskVolume3, r.AskVolume4, r.AskVolume5}};
}

const CThostFtdcDepthMarketDataField &latest(const std::string &code)
{
    const auto *record =
        static_cast<const CThostFtdcDepthMarketDataField *>(getOneMarketData(code.c_str()));
    EXPECT_NE(record, nullptr);
    static CThostFtdcDepthMarketDataField none{};
    return record ? *record : none;
}

TEST(DepthTest, FiveLevelsStepAwayFromTheBestPricesWithinTheLimits)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    const std::string m = sim.instrument("m");
    const double tick = 1.0;

    // A quote in the middle of the day's range: five full levels a side.
    ASSERT_EQ(simSetQuote(m.c_str(), 2900, 2899, 7, 2901, 9), 0);
    Book book = bookOf(latest(m));
    EXPECT_EQ(book.bidVolume[0], 7); // level 1 as set
    EXPECT_EQ(book.askVolume[0], 9);
    for (int level = 0; level < 5; ++level) {
        EXPECT_DOUBLE_EQ(book.bid[level], 2899 - level * tick) << level;
        EXPECT_DOUBLE_EQ(book.ask[level], 2901 + level * tick) << level;
        EXPECT_GT(book.bidVolume[level], 0) << level;
        EXPECT_GT(book.askVolume[level], 0) << level;
    }

    // Random-walk steps keep the same shape.
    ASSERT_EQ(simSetTickRate(0), 0);
    for (int step = 0; step < 20; ++step) {
        ASSERT_EQ(simPushTick(m.c_str()), 0);
        const CThostFtdcDepthMarketDataField &r = latest(m);
        book = bookOf(r);
        EXPECT_LT(book.bid[0], book.ask[0]);
        for (int level = 1; level < 5; ++level) {
            EXPECT_DOUBLE_EQ(book.bid[level - 1] - book.bid[level], tick);
            EXPECT_DOUBLE_EQ(book.ask[level] - book.ask[level - 1], tick);
        }
    }

    // At the upper limit: no ask beyond it, the bids still five deep.
    const CThostFtdcDepthMarketDataField &r = latest(m);
    const double upper = r.UpperLimitPrice;
    ASSERT_EQ(simSetQuote(m.c_str(), upper, upper - 2 * tick, 5, upper - tick, 5), 0);
    book = bookOf(latest(m));
    EXPECT_DOUBLE_EQ(book.ask[0], upper - tick);
    EXPECT_DOUBLE_EQ(book.ask[1], upper);
    for (int level = 2; level < 5; ++level) {
        EXPECT_EQ(book.askVolume[level], 0) << level;
        EXPECT_GE(book.ask[level], DBL_MAX / 2) << level;
    }
    EXPECT_DOUBLE_EQ(book.bid[4], upper - 6 * tick);
    EXPECT_GT(book.bidVolume[4], 0);
}

} // namespace
