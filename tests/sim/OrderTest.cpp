// Orders through the library's C functions: their life, matching, rejections and the
// server-side conditional orders.
#include "SimHarness.h"

#include <gtest/gtest.h>

using velmora::test::Received;
using velmora::test::SimHarness;
using namespace velmora;

namespace {

// A fixture giving each test a logged-in, started account and resolved instrument codes for the cu
// and m products.
class OrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh harness and login, because the simulation state is not shared
        // between fixtures.
        ASSERT_TRUE(sim.login("A1"));
        ASSERT_TRUE(sim.startup("A1"));
        cu = sim.instrument("cu");
        m = sim.instrument("m");
        ASSERT_FALSE(cu.empty());
        ASSERT_FALSE(m.empty());
        // The startup deliveries are discarded here, so each test's counts and lastOrder() reflect
        // only its own requests.
        sim.clear();
    }

    // Order deliveries that carry only an error and no record are skipped, so every element is a
    // real order record.
    std::vector<CThostFtdcOrderField> orders() const
    {
        std::vector<CThostFtdcOrderField> list;
        for (const auto &r : sim.ofKind(KindOrder)) {
            if (r.hasRecord)
                list.push_back(r.as<CThostFtdcOrderField>());
        }
        return list;
    }

    // Returns a zeroed record when no order has arrived yet. Its status is then '\0', so the
    // waitFor predicates simply stay false instead of indexing an empty list.
    CThostFtdcOrderField lastOrder() const
    {
        const auto list = orders();
        return list.empty() ? CThostFtdcOrderField{} : list.back();
    }

    // strnlen bounds the read by the field width, since a full field has no terminator. The text
    // is then converted from GBK so it can be compared with the UTF-8 literals in these tests.
    static std::string text(const char *field, std::size_t width)
    {
        return SimHarness::fromGbk(std::string(field, strnlen(field, width)));
    }

    SimHarness sim;
    std::string cu;
    std::string m;
};

TEST_F(OrderTest, OrderIsAcceptedPartlyFilledAndCancelled)
{
    // Only 2 lots are offered at 75010, so a 5-lot buy at 75010 fills 2 and leaves 3 resting.
    ASSERT_EQ(simSetQuote(cu.c_str(), 75000, 74990, 5, 75010, 2), 0);
    ASSERT_TRUE(sim.settle());
    sim.clear();

    // A successful insert returns the order reference, 1 or higher, which is checked against the
    // first push below.
    const int ref = ReqNormalOrderInsert("A1", cu.c_str(), '0', "0", 5, 75010, "1", '0', 0);
    ASSERT_GE(ref, 1);
    // Status '1' is the state after the partial fill. This is borne out by the 2 traded and 3
    // remaining lots checked below.
    ASSERT_TRUE(sim.waitFor([&] { return lastOrder().OrderStatus == '1'; }));

    const auto list = orders();
    ASSERT_GE(list.size(), 3u);
    // The first push comes before the exchange has numbered the order: status 'a' and an empty
    // OrderSysID. The second push, with status '3', carries the number.
    EXPECT_EQ(list[0].OrderStatus, 'a');
    EXPECT_EQ(std::string(list[0].OrderSysID), "");
    EXPECT_EQ(list[1].OrderStatus, '3');
    EXPECT_NE(std::string(list[1].OrderSysID), "");
    EXPECT_EQ(std::string(list[0].OrderRef), std::to_string(ref));
    const auto partial = list.back();
    // The volumes split as 2 traded and 3 remaining, which together make the 5 ordered.
    EXPECT_EQ(partial.VolumeTraded, 2);
    EXPECT_EQ(partial.VolumeTotal, 3);
    EXPECT_DOUBLE_EQ(partial.TradeAvgPrice, 75010);
    EXPECT_EQ(text(partial.StatusMsg, sizeof partial.StatusMsg), "部分成交");
    EXPECT_EQ(partial.FrontID, list[0].FrontID);
    // The 3 resting lots still hold frozen margin, which the cancel below brings back to zero.
    EXPECT_GT(partial.FrozenMargin, 0);

    const auto trades = sim.ofKind(KindTrade);
    ASSERT_EQ(trades.size(), 1u);
    const auto trade = trades[0].as<CThostFtdcTradeField>();
    EXPECT_EQ(trade.Volume, 2);
    EXPECT_DOUBLE_EQ(trade.Price, 75010);
    EXPECT_GT(trade.Commission, 0);
    EXPECT_EQ(std::string(trade.AccountID), "A1");
    EXPECT_EQ(std::string(trade.OrderSysID), std::string(partial.OrderSysID));

    // A fill brings the trade, then the order, the position summary, the detail, the trade
    // summary and the funds.
    std::vector<std::uint16_t> afterTrade;
    // Collects every delivered kind from the first trade onward. The exact match below therefore
    // also rules out any extra delivery after the funds.
    bool seen = false;
    for (const auto kind : sim.kinds()) {
        seen = seen || kind == KindTrade;
        if (seen)
            afterTrade.push_back(kind);
    }
    const std::vector<std::uint16_t> expected = {KindTrade,           KindOrder,
                                                 KindPositionSummary, KindPositionDetail,
                                                 KindTradeSummary,    KindTradingAccount};
    EXPECT_EQ(afterTrade, expected);
    // Pushed records never end a query's answer: the terminal's login steps count last flags.
    for (const auto &r : sim.all())
        EXPECT_FALSE(r.isLast) << "kind " << r.kind;
    // The fill opened 2 lots, all of them today's.
    const auto position = sim.ofKind(KindPositionSummary).back().as<PositionSummaryField>();
    EXPECT_EQ(position.TotalPosition, 2);
    EXPECT_EQ(position.TodayPosition, 2);

    sim.clear();
    // The cancel is addressed by the exchange's OrderSysID, not by the local reference.
    ASSERT_EQ(ReqCancelOrderAction("A1", partial.OrderSysID, "SHFE"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return lastOrder().OrderStatus == '5'; }));
    const auto cancelled = lastOrder();
    // Cancelling keeps the 2 traded lots and releases the margin of the 3 that were resting.
    EXPECT_EQ(cancelled.VolumeTraded, 2);
    EXPECT_NE(std::string(cancelled.CancelTime), "");
    EXPECT_EQ(text(cancelled.StatusMsg, sizeof cancelled.StatusMsg), "已撤单");
    EXPECT_DOUBLE_EQ(cancelled.FrozenMargin, 0);

    // Cancelling again fails with kind 1142 and a reason.
    sim.clear();
    // The repeat cancel is still accepted for sending and returns 0. The refusal only arrives
    // later, as an action error.
    ASSERT_EQ(ReqCancelOrderAction("A1", partial.OrderSysID, "SHFE"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindOrderActionError) == 1; }));
    const auto failed = sim.ofKind(KindOrderActionError)[0];
    EXPECT_GT(failed.errorId, 0);
    EXPECT_FALSE(failed.errorMsg.empty());
    // The action error echoes the order's FrontID, tying the error to the original order.
    EXPECT_EQ(failed.as<CThostFtdcOrderActionField>().FrontID, partial.FrontID);
}

TEST_F(OrderTest, MarketOrdersAreRefusedOnShfeAndFillAtTheBestPriceElsewhere)
{
    // Market orders on cu are refused with status 'd' before reaching the exchange: no OrderSysID
    // and no trade.
    ASSERT_EQ(ReqMarketOrderInsert("A1", cu.c_str(), '0', "0", 1, "1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return lastOrder().OrderStatus == 'd'; }));
    const auto refused = lastOrder();
    EXPECT_EQ(std::string(refused.OrderSysID), "");
    EXPECT_EQ(text(refused.StatusMsg, sizeof refused.StatusMsg), "上期所不支持市价单");
    EXPECT_EQ(sim.count(KindTrade), 0u);

    // Only 1 lot is shown at the ask, yet the 3-lot market order below fills all 3 at 2901 in a
    // single trade.
    ASSERT_EQ(simSetQuote(m.c_str(), 2900, 2899, 1, 2901, 1), 0);
    sim.clear();
    ASSERT_EQ(ReqMarketOrderInsert("A1", m.c_str(), '0', "0", 3, "1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return lastOrder().OrderStatus == '0'; }));
    // Once filled, the order shows price type '1', whatever the displayed depth was.
    EXPECT_EQ(lastOrder().OrderPriceType, '1');
    const auto trades = sim.ofKind(KindTrade);
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].as<CThostFtdcTradeField>().Volume, 3);
    EXPECT_DOUBLE_EQ(trades[0].as<CThostFtdcTradeField>().Price, 2901);
}

TEST_F(OrderTest, RestingOrderFillsAtItsPriceWhenTheMarketTradesThroughIt)
{
    ASSERT_EQ(simSetQuote(m.c_str(), 2900, 2899, 10, 2901, 10), 0);
    // A buy at 2895 is below the 2901 ask, so it rests with status '3' and no trade.
    ASSERT_GE(ReqNormalOrderInsert("A1", m.c_str(), '0', "0", 4, 2895, "1", '0', 0), 1);
    ASSERT_TRUE(sim.waitFor([&] { return lastOrder().OrderStatus == '3'; }));
    EXPECT_EQ(sim.count(KindTrade), 0u);

    // The new ask of 2893 is below the resting limit. The order fills at its own 2895, not at the
    // better market price.
    ASSERT_EQ(simSetQuote(m.c_str(), 2893, 2892, 10, 2893, 10), 0);
    ASSERT_TRUE(sim.waitFor([&] { return lastOrder().OrderStatus == '0'; }));
    const auto trade = sim.ofKind(KindTrade).at(0).as<CThostFtdcTradeField>();
    EXPECT_DOUBLE_EQ(trade.Price, 2895);
    EXPECT_EQ(trade.Volume, 4);
}

TEST_F(OrderTest, FollowPriceOrderIsPricedFromTheMarket)
{
    ASSERT_EQ(simSetQuote(m.c_str(), 2900, 2899, 10, 2901, 10), 0);
    // A sell with price 0 and price type '1', offset by 2 ticks from the market: 2899 − 2 = 2897
    // as its limit.
    ASSERT_GE(ReqNormalOrderInsert("A1", m.c_str(), '1', "0", 1, 0, "1", '1', 2), 1);
    ASSERT_TRUE(sim.waitFor([&] { return lastOrder().OrderStatus == '0'; }));
    EXPECT_DOUBLE_EQ(lastOrder().LimitPrice, 2897); // best bid 2899 less two ticks for a sell
    // It trades at the 2899 bid, a better price than its 2897 limit.
    EXPECT_DOUBLE_EQ(sim.ofKind(KindTrade).at(0).as<CThostFtdcTradeField>().Price, 2899);

    // No counter price at all: refused before anything is sent.
    ASSERT_EQ(simSetQuote(m.c_str(), 2900, 0, 0, 2901, 10), 0);
    // With a zero bid and no bid volume there is no price to follow. The call returns the error at
    // once and no order is pushed.
    EXPECT_EQ(ReqNormalOrderInsert("A1", m.c_str(), '1', "0", 1, 0, "1", '1', 0),
              TRADERAPI_NO_MARKET_PRICE);
}

// One row per rejection case: the order to send and the reason text it must come back with.
struct Rejection
{
    const char *name;
    char direction;
    const char *offset;
    int volume;
    double priceOffset; // from the last price
    // The expected text after GBK decoding, checked in both the order's StatusMsg and the
    // delivery's errorMsg.
    const char *message;
};

TEST_F(OrderTest, RejectedOrdersCarryStatusDAndAReason)
{
    ASSERT_EQ(simSetPrice(cu.c_str(), 75000), 0);
    ASSERT_TRUE(sim.settle());
    // The limit is read from the library after the price is set, so the first case lands exactly
    // 10 above it: 75000 + (upper − 75000 + 10) = upper + 10.
    const double upper = getUpperLimitPrice(cu.c_str());
    // The second case prices at 75003, off the tick grid. The last case asks for 501 lots, which
    // exceeds the maximum order volume.
    const Rejection cases[] = {
        {"above the upper limit", '0', "0", 1, upper - 75000 + 10, "报单价格超出涨跌停板范围"},
        {"off the tick grid", '0', "0", 1, 3, "报单价格不是最小变动价位的整数倍"},
        {"more money than there is", '0', "0", 400, 0, "可用资金不足"},
        {"closing a position never opened", '1', "1", 1, 0, "平昨仓位不足"},
        {"closing today without today's part", '1', "3", 1, 0, "平今仓位不足"},
        {"more than one order may hold", '0', "0", 501, 0, "报单数量超过最大下单量"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim.clear();
        // Each rejected insert still returns a reference of 1 or higher. The rejection arrives
        // afterwards as an order push with status 'd'.
        ASSERT_GE(ReqNormalOrderInsert("A1", cu.c_str(), c.direction, c.offset, c.volume,
                                       75000 + c.priceOffset, "1", '0', 0),
                  1);
        ASSERT_TRUE(sim.waitFor([&] { return !orders().empty(); }));
        const auto list = sim.ofKind(KindOrder);
        // A rejection yields exactly one order delivery, with no 'a' or '3' step before it.
        ASSERT_EQ(list.size(), 1u);
        const auto order = list[0].as<CThostFtdcOrderField>();
        EXPECT_EQ(order.OrderStatus, 'd');
        // The delivery itself also carries an error id.
        EXPECT_GT(list[0].errorId, 0);
        EXPECT_EQ(text(order.StatusMsg, sizeof order.StatusMsg), c.message);
        EXPECT_EQ(SimHarness::fromGbk(list[0].errorMsg), c.message);
    }

    // A closed exchange takes no orders.
    ASSERT_EQ(simSetExchangeStatus("SHFE", '6'), 0);
    sim.clear();
    // After the exchange status is set to '6', even a valid order comes back rejected with a
    // trading-session reason.
    ASSERT_GE(ReqNormalOrderInsert("A1", cu.c_str(), '0', "0", 1, 75000, "1", '0', 0), 1);
    ASSERT_TRUE(sim.waitFor([&] { return !orders().empty(); }));
    EXPECT_EQ(lastOrder().OrderStatus, 'd');
    EXPECT_EQ(text(lastOrder().StatusMsg, sizeof lastOrder().StatusMsg), "当前不在交易时段");
}

TEST_F(OrderTest, ServerConditionalOrderWaitsForItsConditionThenSendsTheOrder)
{
    ASSERT_EQ(simSetQuote(m.c_str(), 2900, 2899, 10, 2901, 10), 0);
    // Last price at or above 2910: buy one at 2912.
    ASSERT_EQ(ReqFilterOrderInsert("A1", m.c_str(), '0', "0", 1, 2912, "1", '6', 2910, 0), 0);
    // Status 'b' marks the conditional order as armed and waiting. It already has an OrderSysID at
    // this point.
    ASSERT_TRUE(sim.waitFor([&] { return lastOrder().OrderStatus == 'b'; }));
    const auto armed = lastOrder();
    EXPECT_EQ(armed.ContingentCondition, '6');
    EXPECT_DOUBLE_EQ(armed.StopPrice, 2910);
    const std::string sysId = armed.OrderSysID;
    EXPECT_NE(sysId, "");

    // A last price of 2909 is just short of the 2910 stop, so the order must stay armed.
    ASSERT_EQ(simSetQuote(m.c_str(), 2909, 2908, 10, 2910, 10), 0);
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(lastOrder().OrderStatus, 'b');

    // A last price of 2910 meets the "at or above" condition. The triggered order then buys at
    // 2912 against the 2911 ask.
    ASSERT_EQ(simSetQuote(m.c_str(), 2910, 2910, 10, 2911, 10), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTrade) == 1; }));
    const auto list = orders();
    // The conditional order passes through status 'c' with a SuspendTime before the real order is
    // sent.
    const auto triggered =
        std::find_if(list.begin(), list.end(), [](const auto &o) { return o.OrderStatus == 'c'; });
    ASSERT_NE(triggered, list.end());
    EXPECT_NE(std::string(triggered->SuspendTime), "");
    // The order actually sent carries condition '1' and is the one that filled.
    const auto sent = lastOrder();
    EXPECT_EQ(sent.ContingentCondition, '1');
    EXPECT_EQ(sent.OrderStatus, '0');
    // The sent order refers back to the conditional one. Leading spaces are trimmed from the id
    // before searching, since a padded id would not be found as it stands.
    EXPECT_NE(std::string(sent.RelativeOrderSysID)
                  .find(std::string(sysId).substr(sysId.find_first_not_of(' '))),
              std::string::npos);
}

// This stop, condition 'H' at 2800, stays armed, and cancelling it by OrderSysID takes it straight
// to status '5'.
TEST_F(OrderTest, ArmedConditionalOrderCanBeCancelled)
{
    ASSERT_EQ(ReqFilterOrderInsert("A1", m.c_str(), '1', "0", 1, 2800, "1", 'H', 2800, 0), 0);
    ASSERT_TRUE(sim.waitFor([&] { return lastOrder().OrderStatus == 'b'; }));
    ASSERT_EQ(ReqCancelOrderAction("A1", lastOrder().OrderSysID, "DCE"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return lastOrder().OrderStatus == '5'; }));
    // The cancelled record keeps its condition, so it is still recognisably the conditional order.
    EXPECT_EQ(lastOrder().ContingentCondition, 'H');
}

} // namespace
