// Parked orders wait for their exchange to open; parked cancels likewise.
#include "SimHarness.h"

#include <gtest/gtest.h>

using velmora::test::SimHarness;
using namespace velmora;

namespace {

// Only pushes that carry a record are kept. The error answer to a repeated removal has none and is
// skipped.
std::vector<CThostFtdcParkedOrderField> parkedPushes(const SimHarness &sim)
{
    std::vector<CThostFtdcParkedOrderField> list;
    for (const auto &r : sim.ofKind(KindParkedOrderPush)) {
        if (r.hasRecord)
            list.push_back(r.as<CThostFtdcParkedOrderField>());
    }
    return list;
}

TEST(ParkedOrderTest, ParkedOrderIsSentWhenItsExchangeOpens)
{
    SimHarness sim;
    // The clock is set before login so the session starts ahead of the open. The four exchange
    // status pushes checked below then show no exchange trading.
    ASSERT_EQ(simSetTime("2025-01-06 08:50:00"), 0); // before the Monday open
    ASSERT_TRUE(sim.login("A1"));
    ASSERT_TRUE(sim.startup("A1"));
    const std::string cu = sim.instrument("cu");
    const auto statuses = sim.ofKind(KindExchangeStatus);
    ASSERT_EQ(statuses.size(), 4u);
    for (const auto &s : statuses)
        EXPECT_NE(s.as<ExchangeStatusField>().TradingStatus, '2');

    sim.clear();
    // The '1' price from market data is used for these buys, as PositionTest's open() does for the
    // counter side.
    const double price = getPriceFromMarketData(cu.c_str(), '1');
    // Two parked orders, of 1 and 2 lots. The 1-lot one is kept and the 2-lot one is removed,
    // which lets the volume check below tell them apart.
    ASSERT_EQ(ReqParkedNormalOrderInsert("A1", cu.c_str(), '0', "0", 1, price, "1"), 0);
    ASSERT_EQ(ReqParkedNormalOrderInsert("A1", cu.c_str(), '0', "0", 2, price, "1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return parkedPushes(sim).size() == 2; }));
    const auto kept = parkedPushes(sim)[0];
    const auto removed = parkedPushes(sim)[1];
    // The kept order's status '1' means parked, and no order has been sent while the exchanges are
    // closed.
    EXPECT_EQ(kept.Status, '1');
    EXPECT_EQ(sim.count(KindOrder), 0u);

    ASSERT_EQ(ReqRemoveParkedOrder("A1", removed.ParkedOrderID), 0);
    // A removal is confirmed by a push with status '3'.
    ASSERT_TRUE(sim.waitFor([&] { return parkedPushes(sim).back().Status == '3'; }));
    // Removing it twice is answered with an error and no record.
    ASSERT_EQ(ReqRemoveParkedOrder("A1", removed.ParkedOrderID), 0);
    // The second removal of the same id is answered by a push with an error and no record.
    ASSERT_TRUE(sim.waitFor([&] {
        const auto list = sim.ofKind(KindParkedOrderPush);
        return !list.back().hasRecord && list.back().errorId > 0;
    }));

    sim.clear();
    // Moving the clock to the open triggers the exchange status change and the sending of every
    // parked order still held.
    ASSERT_EQ(simSetTime("2025-01-06 09:00:00"), 0);
    // At least two order pushes are awaited before checking which parked order was sent.
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindOrder) >= 2; }));
    const auto opened = sim.ofKind(KindExchangeStatus);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened[0].as<ExchangeStatusField>().TradingStatus, '2');
    const auto sent = parkedPushes(sim);
    // Only the kept order is sent, and it now shows status '2'. The removed order is never sent.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::string(sent[0].ParkedOrderID), std::string(kept.ParkedOrderID));
    EXPECT_EQ(sent[0].Status, '2');
    const auto order = sim.ofKind(KindOrder).back().as<CThostFtdcOrderField>();
    EXPECT_EQ(cu, order.InstrumentID);
    // A volume of 1 confirms it was the kept order, not the 2-lot one that was removed.
    EXPECT_EQ(order.VolumeTotalOriginal, 1);

    // The parked orders of the day are listed by the query.
    sim.clear();
    // The query lists both of the day's parked orders, including the removed one, and marks the
    // last with isLast.
    ASSERT_EQ(ReqQryParkedOrder("A1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindParkedOrder) == 2; }));
    EXPECT_TRUE(sim.ofKind(KindParkedOrder).back().isLast);
}

TEST(ParkedOrderTest, ParkedCancelWaitsForTheOpen)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    ASSERT_TRUE(sim.startup("A1"));
    const std::string m = sim.instrument("m");
    ASSERT_EQ(simSetQuote(m.c_str(), 2900, 2899, 10, 2901, 10), 0);
    // A buy at 2890 sits below the 2901 ask, so it rests until cancelled.
    ASSERT_GE(ReqNormalOrderInsert("A1", m.c_str(), '0', "0", 1, 2890, "1", '0', 0), 1);
    ASSERT_TRUE(sim.waitFor([&] {
        return sim.ofKind(KindOrder).back().as<CThostFtdcOrderField>().OrderStatus == '3';
    }));
    const auto working = sim.ofKind(KindOrder).back().as<CThostFtdcOrderField>();

    // Moving the clock into the break makes the cancel below park instead of going to the
    // exchange.
    ASSERT_EQ(simSetTime("2025-01-06 10:20:00"), 0); // the morning break
    ASSERT_TRUE(sim.settle());
    sim.clear();
    // The parked cancel needs the order's exchange number, its exchange and the instrument.
    ASSERT_EQ(ReqCancelParkedOrderAction("A1", working.OrderSysID, "DCE", m.c_str()), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindParkedOrderActionPush) == 1; }));
    // The cancel is parked with status '1', and the order is untouched for as long as the break
    // lasts.
    EXPECT_EQ(
        sim.ofKind(KindParkedOrderActionPush)[0].as<CThostFtdcParkedOrderActionField>().Status,
        '1');
    EXPECT_EQ(sim.count(KindOrder), 0u);

    // When trading resumes, the parked cancel is sent: the order reaches '5' and the parked action
    // reaches '2'.
    ASSERT_EQ(simSetTime("2025-01-06 10:30:00"), 0);
    ASSERT_TRUE(sim.waitFor([&] {
        return sim.count(KindOrder) > 0 &&
               sim.ofKind(KindOrder).back().as<CThostFtdcOrderField>().OrderStatus == '5';
    }));
    EXPECT_EQ(
        sim.ofKind(KindParkedOrderActionPush).back().as<CThostFtdcParkedOrderActionField>().Status,
        '2');
}

} // namespace
