// Envelope accounting and bad input at the library boundary.
#include "SimHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using velmora::test::SimHarness;
using namespace velmora;

namespace {

// Value-initialises the struct before the library fills it, so each call returns a fresh snapshot
// of the envelope counters and never reuses an earlier one.
SimEnvelopeCounters counters()
{
    SimEnvelopeCounters c{};
    simGetEnvelopeCounters(&c);
    return c;
}

// Any single delivery that the library allocated and the harness did not release would show up
// here as a mismatch between counters and deliveries.
TEST(EnvelopeTest, EveryEnvelopeIsReleasedExactlyOnce)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    ASSERT_TRUE(sim.startup("A1"));
    const std::string m = sim.instrument("m");
    ASSERT_EQ(simSetQuote(m.c_str(), 2900, 2899, 10, 2901, 10), 0);
    ASSERT_GE(ReqNormalOrderInsert("A1", m.c_str(), '0', "0", 2, 2901, "1", '0', 0), 1);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTrade) == 1; }));

    // The snapshot is taken only after the trade has been seen, so the trade's envelope and every
    // one before it are already counted.
    const auto c = counters();
    // Counts only deliveries the harness marked as arriving in an envelope. Market data and other
    // deliveries without one must not add to the allocation count.
    std::size_t envelopes = 0;
    for (const auto &r : sim.all())
        envelopes += r.hasEnvelope ? 1 : 0;
    // Allocations must match the deliveries one for one. A count above the envelopes seen would
    // mean something was allocated but never delivered.
    EXPECT_EQ(c.allocated, static_cast<std::int64_t>(envelopes));
    EXPECT_EQ(c.released, c.allocated);
    EXPECT_EQ(c.outstanding, 0);
    EXPECT_EQ(c.invalidFrees, 0);
    EXPECT_EQ(c.dropped, 0);

    // A second release of an envelope, and a pointer that never was one, are counted and
    // otherwise ignored.
    FreeMessageData(reinterpret_cast<void *>(sim.all().back().envelopeAddress));
    // A stack address that the library never handed out. It stands in the second bad call, after
    // the repeated release of the last delivery's envelope.
    int local = 0;
    FreeMessageData(&local);
    // A null release is tolerated, but it is not counted: three bad calls in all, yet the expected
    // count below is two.
    FreeMessageData(nullptr);
    // Only the repeated release and the foreign pointer count as invalid. The null call leaves the
    // count alone.
    EXPECT_EQ(counters().invalidFrees, 2);
    // The released count is unchanged from the snapshot, so the repeated release was not counted a
    // second time.
    EXPECT_EQ(counters().released, c.released);

    // Market data never travels in an envelope and is never released.
    const auto *record =
        static_cast<const CThostFtdcDepthMarketDataField *>(getOneMarketData(m.c_str()));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->InstrumentID, m.c_str());
}

// With the callback cleared, the library answers the query but has nowhere to deliver the answer.
TEST(EnvelopeTest, WithoutCallbackTheLibraryDropsWhatItCannotDeliver)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    // Clears the callback only after login, so that the login's own deliveries still reach the
    // harness.
    setMsgCallBack(nullptr);
    ASSERT_EQ(ReqQryInstrument("A1"), 0);
    // By the time the harness reports settled, the query's answer must already have been dropped,
    // since outstanding is expected to be zero with no callback to release anything.
    ASSERT_TRUE(sim.settle());
    const auto c = counters();
    EXPECT_GT(c.dropped, 0);
    EXPECT_EQ(c.outstanding, 0);
    // Every allocated envelope ends one of two ways, released or dropped. None may be left in
    // between.
    EXPECT_EQ(c.allocated, c.released + c.dropped);
}

TEST(EnvelopeTest, BadInputIsRefusedWithoutHarm)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    ASSERT_TRUE(sim.startup("A1"));
    const std::string m = sim.instrument("m");
    const char *mi = m.c_str();
    // Longer than any field, and a text whose terminator lies far beyond its field.
    const std::string overlong(300, 'A');
    // Holds 63 'Z' characters before its terminator at the last index, so a copy that trusts the
    // terminator would read past a shorter field.
    char unterminated[64];
    std::memset(unterminated, 'Z', sizeof unterminated - 1);
    unterminated[sizeof unterminated - 1] = '\0';
    // A quiet NaN price, for price checks that must refuse values that are not numbers.
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // Pairs each call's actual result with the value it must return, under a name for the failure
    // message.
    struct Case
    {
        const char *name;
        int result;
        int expected;
    };
    // Every call runs while the array is built, in the listed order, before any result is checked.
    // A later case therefore runs even when an earlier one misbehaves. Refused logins return 0,
    // while most refused requests return -1. Unknown instruments and unknown accounts have their
    // own codes, and PriceIsRight answers 0 for a bad price.
    const Case cases[] = {
        {"login without fronts", ReqUserLogin(0, "", "B1", "pw", "9999", "", "", "", 1), 0},
        {"login with null fronts", ReqUserLogin(0, nullptr, "B1", "pw", "9999", "", "", "", 1), 0},
        {"login with empty account", ReqUserLogin(0, "tcp://x;", "", "pw", "9999", "", "", "", 1),
         0},
        {"login with overlong account",
         ReqUserLogin(0, "tcp://x;", overlong.c_str(), "pw", "9999", "", "", "", 1), 0},
        {"login with unterminated password",
         ReqUserLogin(0, "tcp://x;", "B1", unterminated, "9999", "", "", "", 1), 0},
        {"login with null password",
         ReqUserLogin(0, "tcp://x;", "B1", nullptr, "9999", "", "", "", 1), 0},
        {"zero volume", ReqNormalOrderInsert("A1", mi, '0', "0", 0, 2900, "1", '0', 0), -1},
        {"negative volume", ReqNormalOrderInsert("A1", mi, '0', "0", -5, 2900, "1", '0', 0), -1},
        {"bad direction", ReqNormalOrderInsert("A1", mi, 'x', "0", 1, 2900, "1", '0', 0), -1},
        {"bad offset", ReqNormalOrderInsert("A1", mi, '0', "9", 1, 2900, "1", '0', 0), -1},
        {"null offset", ReqNormalOrderInsert("A1", mi, '0', nullptr, 1, 2900, "1", '0', 0), -1},
        {"bad hedge", ReqNormalOrderInsert("A1", mi, '0', "0", 1, 2900, "7", '0', 0), -1},
        {"bad price type", ReqNormalOrderInsert("A1", mi, '0', "0", 1, 2900, "1", 'Q', 0), -1},
        {"price not a number", ReqNormalOrderInsert("A1", mi, '0', "0", 1, nan, "1", '0', 0), -1},
        {"overlong instrument",
         ReqNormalOrderInsert("A1", overlong.c_str(), '0', "0", 1, 2900, "1", '0', 0), -1},
        {"unknown instrument", ReqNormalOrderInsert("A1", "zz9999", '0', "0", 1, 2900, "1", '0', 0),
         TRADERAPI_NO_MARKET_DATA},
        {"unknown account", ReqNormalOrderInsert("nobody", mi, '0', "0", 1, 2900, "1", '0', 0),
         TRADERAPI_NO_DATA_CONNECTION},
        {"overlong account",
         ReqNormalOrderInsert(overlong.c_str(), mi, '0', "0", 1, 2900, "1", '0', 0), -1},
        {"market order, zero volume", ReqMarketOrderInsert("A1", mi, '0', "0", 0, "1"), -1},
        {"parked order, null hedge",
         ReqParkedNormalOrderInsert("A1", mi, '0', "0", 1, 2900, nullptr), -1},
        {"filter order, unknown account",
         ReqFilterOrderInsert("nobody", mi, '0', "0", 1, 2900, "1", '6', 2900, 0),
         TRADERAPI_NO_DATA_CONNECTION},
        {"cancel without number", ReqCancelOrderAction("A1", "   ", "DCE"), -1},
        {"cancel with overlong number", ReqCancelOrderAction("A1", overlong.c_str(), "DCE"), -1},
        {"query for an unknown account", ReqQryTradingAccount("nobody"), -1},
        {"query with null account", ReqQryInstrument(nullptr), -1},
        {"statement with null day", ReqQrySettlementInfo("A1", nullptr), -1},
        {"remove parked without id", ReqRemoveParkedOrder("A1", ""), -1},
        {"clear with a bad price mode", ClearPosition("A1", 0, 7, 0), -1},
        {"backhand for no one", BackHand(";;", mi, '0', '1', 0), -1},
        {"backhand with a bad direction", BackHand("A1;", mi, '5', '1', 0), -1},
        {"subscribe with an overlong id", SubscribeMarketData(overlong.c_str(), 1), -1},
        {"subscribe with null", SubscribeMarketData(nullptr, 1), -1},
        {"transfer, amount not a number",
         ReqFromBankToFutureByFuture("A1", "1", nan, "RMB", "b", "secret"), -1},
        {"password change, overlong new", ReqUserPasswordUpdate("A1", "secret", overlong.c_str()),
         -1},
        {"price check, unknown instrument", PriceIsRight("zz9999", 1.0), 0},
        {"price check, off the grid", PriceIsRight(mi, 2900.5), 0},
    };
    // The streamed name identifies which case failed, since all share one loop.
    for (const auto &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;

    // The lookup helpers answer bad input with an empty result: null for market data, 0.0 for a
    // price, '0' for an offset flag and -1 for the volume query with null outputs.
    EXPECT_EQ(getOneMarketData(nullptr), nullptr);
    EXPECT_EQ(getOneMarketData(overlong.c_str()), nullptr);
    EXPECT_EQ(getPriceFromMarketData("zz9999", '0'), 0.0);
    EXPECT_EQ(GetOffsetFlagByFilter(nullptr, '1', mi, '0'), '0');
    EXPECT_EQ(AccountInvestorOffset("A1", '1', '0', nullptr, 0, nullptr, nullptr, nullptr), -1);

    // Requests that are well formed but wrong are answered, not dropped.
    sim.clear();
    // These three calls pass validation and return 0. Each is then answered asynchronously with an
    // error delivery rather than silently dropped.
    ASSERT_EQ(ReqCancelOrderAction("A1", "424242", "DCE"), 0);
    ASSERT_EQ(ReqQrySettlementInfo("A1", "2025-1-6"), 0);
    ASSERT_EQ(ReqFromBankToFutureByFuture("A1", "9", 100, "RMB", "b", "secret"), 0);
    // All three error deliveries are awaited together, because the order they arrive in is not
    // fixed.
    ASSERT_TRUE(sim.waitFor([&] {
        return sim.count(KindOrderActionError) == 1 && sim.count(KindSettlementInfo) == 1 &&
               sim.count(KindBankToFutureError) == 1;
    }));
    // Each answer carries a non-zero error id, so none of them could be read as a success.
    EXPECT_GT(sim.ofKind(KindOrderActionError)[0].errorId, 0);
    EXPECT_GT(sim.ofKind(KindSettlementInfo)[0].errorId, 0);
    EXPECT_GT(sim.ofKind(KindBankToFutureError)[0].errorId, 0);

    // Nothing was logged in by the refused calls, and the account still trades.
    ASSERT_EQ(simSetQuote(mi, 2900, 2899, 10, 2901, 10), 0);
    // The refused login attempts for B1 must not have disturbed A1's session, so a plain buy
    // against the ask still fills.
    ASSERT_GE(ReqNormalOrderInsert("A1", mi, '0', "0", 1, 2901, "1", '0', 0), 1);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTrade) == 1; }));
    // Even after all the refusals and error answers, no envelope is left unreleased.
    EXPECT_EQ(counters().outstanding, 0);
}

// The load hook pushes the caller's order and trade records in order, as events of the day,
// and refuses other kinds, sizes and accounts without queuing anything.
TEST(EnvelopeTest, LoadRecordsArriveInOrderAndBadOnesAreRefused)
{
    // The delivery list is cleared after login, so that exactly the four emitted records are
    // counted below.
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    sim.clear();
    // Zeroed records, so that only OrderRef and OrderStatus carry values.
    CThostFtdcOrderField orders[3]{};
    for (int i = 0; i < 3; ++i) {
        std::snprintf(orders[i].OrderRef, sizeof orders[i].OrderRef, "%d", 7 + i);
        // Indexing the literal gives statuses '3', '1' and '0' to orders 0, 1 and 2.
        orders[i].OrderStatus = "310"[i];
    }
    CThostFtdcTradeField trade{};
    std::strcpy(trade.TradeID, "T9");
    // The return value is the number of records queued: 3 here and 1 for the trade.
    ASSERT_EQ(simEmitRecords("A1", KindOrder, orders, int(sizeof orders[0]), 3), 3);
    ASSERT_EQ(simEmitRecords("A1", KindTrade, &trade, int(sizeof trade), 1), 1);
    // The record is changed after the emit call has returned. Order 0 must still arrive with
    // status '3', which shows the records were copied when they were queued.
    orders[0].OrderStatus = '5'; // the library kept its own copy
    // The three orders and the trade arrive in the order they were emitted, so got[0..2] are the
    // orders and got[3] is the trade.
    ASSERT_TRUE(sim.waitFor([&] { return sim.all().size() == 4; }));
    const auto got = sim.all();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[size_t(i)].kind, KindOrder);
        EXPECT_EQ(got[size_t(i)].account, "A1");
        // Loaded records arrive as pushes, not as the answer to a query, so none of them carries
        // the last flag.
        EXPECT_FALSE(got[size_t(i)].isLast);
        const auto order = got[size_t(i)].as<CThostFtdcOrderField>();
        EXPECT_EQ(std::string(order.OrderRef), std::to_string(7 + i));
        EXPECT_EQ(order.OrderStatus, "310"[i]);
    }
    EXPECT_EQ(got[3].kind, KindTrade);
    EXPECT_STREQ(got[3].as<CThostFtdcTradeField>().TradeID, "T9");

    const int size = int(sizeof(CThostFtdcOrderField));
    // Order-sized records offered as trades are refused, because the record size must match the
    // kind.
    EXPECT_EQ(simEmitRecords("A1", KindTrade, orders, size, 1), -1);
    // A kind the hook does not load is refused.
    EXPECT_EQ(simEmitRecords("A1", KindIgnored, orders, size, 1), -1);
    // A size one byte short is refused.
    EXPECT_EQ(simEmitRecords("A1", KindOrder, orders, size - 1, 1), -1);
    // A null record pointer is refused.
    EXPECT_EQ(simEmitRecords("A1", KindOrder, nullptr, size, 1), -1);
    // A count of zero is refused.
    EXPECT_EQ(simEmitRecords("A1", KindOrder, orders, size, 0), -1);
    // A count of 1000001 is refused as too many.
    EXPECT_EQ(simEmitRecords("A1", KindOrder, orders, size, 1000001), -1);
    // An account that is not logged in is refused.
    EXPECT_EQ(simEmitRecords("nobody", KindOrder, orders, size, 1), -1);
    // A null account is refused.
    EXPECT_EQ(simEmitRecords(nullptr, KindOrder, orders, size, 1), -1);
    // After the refused calls the delivery count stays at four, so none of them queued even part
    // of its records.
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(sim.all().size(), 4u);
    EXPECT_EQ(counters().outstanding, 0);
}

// No login happens here, so every call meets a library with no session.
TEST(EnvelopeTest, CallsBeforeAnyLoginAreRefused)
{
    SimHarness sim;
    // Ordering before login reports the missing data connection, while queries just return -1.
    EXPECT_EQ(ReqNormalOrderInsert("A1", "m2505", '0', "0", 1, 2900, "1", '0', 0),
              TRADERAPI_NO_DATA_CONNECTION);
    EXPECT_EQ(ReqQryInstrument("A1"), -1);
    EXPECT_EQ(IsMDlogined(), 0);
    // The price setter has its own code, -2, for having nothing to set the price on.
    EXPECT_EQ(simSetPrice("m2505", 2900), -2);
    EXPECT_EQ(ClearPosition("", 0, 0, 0), TRADERAPI_NO_DATA_CONNECTION);
    // destroyAndQuit is called here with nothing running, ahead of the allocation check.
    destroyAndQuit(); // harmless when nothing runs
    // None of the refused calls allocated an envelope.
    EXPECT_EQ(counters().allocated, 0);
}

} // namespace
