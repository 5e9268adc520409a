// Logins, the start-up chain, connection loss and return, and the books across a restart.
#include "SimHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using velmora::test::Received;
using velmora::test::SimHarness;
using namespace velmora;

namespace {

// The market-data login reply is filtered out before the comparison, so its place among the
// trading replies is not part of the check. Only the order of the trading deliveries is fixed
// here.
TEST(SessionTest, FirstLoginOpensTheAccountAndAnswersInOrder)
{
    // The constructor resets the simulation and gives it a fresh temporary data folder. It also
    // sets a manual clock at 10:00:00 and a fixed seed, which is why the exchange times below can
    // be compared exactly.
    SimHarness sim;
    // login() returns only once a new login reply and a market-data login have both arrived, so
    // every delivery counted below is already stored.
    ASSERT_TRUE(sim.login("A1", "pw1"));
    const auto kinds = sim.kinds();
    // Login reply, investor, notice, the four exchange states; the market-data login answers 1025.
    std::vector<std::uint16_t> trade;
    // copy_if keeps every kind except the market-data login, in arrival order.
    std::copy_if(kinds.begin(), kinds.end(), std::back_inserter(trade),
                 [](std::uint16_t k) { return k != KindMarketLoggedIn; });
    // There are seven entries: the login reply, the investor and the notice, then one exchange
    // status for each of the four exchanges.
    const std::vector<std::uint16_t> expected = {
        KindUserLogin,      KindInvestor,       KindNotice,        KindExchangeStatus,
        KindExchangeStatus, KindExchangeStatus, KindExchangeStatus};
    EXPECT_EQ(trade, expected);
    // login() waited for the market-data login delivery, so the library already reports that feed
    // as logged in.
    EXPECT_EQ(IsMDlogined(), 1);

    // ofKind returns copies of the stored deliveries. Nothing has been cleared yet, so [0] is the
    // reply to the first login.
    const auto reply = sim.ofKind(KindUserLogin)[0];
    EXPECT_EQ(reply.errorId, 0);
    EXPECT_EQ(reply.account, "A1");
    // as() copies the stored record bytes into the struct and leaves any bytes past a shorter
    // record zeroed.
    const auto login = reply.as<CThostFtdcRspUserLoginField>();
    EXPECT_EQ(login.FrontID, 1);
    EXPECT_GT(login.SessionID, 0);
    EXPECT_STREQ(login.SHFETime, "10:00:00");
    EXPECT_STREQ(login.FFEXTime, "10:00:00");
    const auto investor = sim.ofKind(KindInvestor)[0].as<CThostFtdcInvestorField>();
    // The name arrives GBK-encoded, so it is converted to UTF-8 before being compared with the
    // literal.
    EXPECT_EQ(SimHarness::fromGbk(investor.InvestorName), "模拟投资者A1");

    // A wrong password on an existing account is answered with an error, not accepted.
    sim.clear();
    // A return of 1 only means the request was taken. The rejection comes later as an ordinary
    // login delivery that carries an error.
    ASSERT_EQ(ReqUserLogin(0, "tcp://1.2.3.4:1;", "A1", "wrong", "9999", "", "", "", 1), 1);
    // waitFor repeatedly waits for the library to go idle and then tests the condition, for up to
    // 5000 ms in total.
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindUserLogin) == 1; }));
    EXPECT_GT(sim.ofKind(KindUserLogin)[0].errorId, 0);
    EXPECT_FALSE(sim.ofKind(KindUserLogin)[0].errorMsg.empty());
}

TEST(SessionTest, StartupChainRunsInOrderWithLastFlags)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    // Clearing here keeps the login deliveries out of the counts, so only the answers to the
    // settlement calls are seen.
    sim.clear();
    // The account has not confirmed today, so the query answers with the statement text rather
    // than with a confirmation.
    ASSERT_EQ(ReqQrySettlementInfoConfirm("A1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindSettlementInfo) == 1; }));
    // text() reads up to the terminator, which the harness keeps for text kinds.
    const std::string statement = SimHarness::fromGbk(sim.ofKind(KindSettlementInfo)[0].text());
    EXPECT_NE(statement.find("A1"), std::string::npos);
    EXPECT_NE(statement.find("交易结算单"), std::string::npos) << statement;
    ASSERT_EQ(ReqSettlementInfoConfirm("A1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindSettlementConfirm) == 1; }));

    sim.clear();
    // One instrument query starts the whole chain. Position details come last, so a last-flagged
    // detail means the chain is done.
    ASSERT_EQ(ReqQryInstrument("A1"), 0);
    ASSERT_TRUE(sim.waitFor([&] {
        const auto details = sim.ofKind(KindPositionDetail);
        return !details.empty() && details.back().isLast;
    }));
    // The chain's kinds in their order, each run ending with a last-flagged message.
    std::vector<std::uint16_t> runs;
    // Runs of the same kind collapse to one entry. For example, kinds I, I, S, C, C give I, S, C.
    for (const auto &r : sim.all()) {
        if (runs.empty() || runs.back() != r.kind)
            runs.push_back(r.kind);
    }
    const std::vector<std::uint16_t> expected = {
        KindInstrument,        KindStartupStep, KindContractBank,      KindTradingAccount,
        KindCombinationDetail, KindParkedOrder, KindParkedOrderAction, KindPositionDetail};
    EXPECT_EQ(runs, expected);
    const auto all = sim.all();
    // A delivery must be flagged last exactly when the next one has another kind or none follows.
    // For I, I, S the flags are false, true, true.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool endOfRun = i + 1 == all.size() || all[i + 1].kind != all[i].kind;
        EXPECT_EQ(all[i].isLast, endOfRun) << "kind " << all[i].kind << " at " << i;
    }
    const auto instruments = sim.ofKind(KindInstrument);
    // There must be at least 22 * 2 = 44 instrument records.
    EXPECT_GE(instruments.size(), 22u * 2);
    const auto cu = instruments[0].as<CThostFtdcInstrumentField>();
    EXPECT_STREQ(cu.InstrumentID, "cu2502");
    EXPECT_STREQ(cu.ExchangeID, "SHFE");
    EXPECT_EQ(SimHarness::fromGbk(cu.InstrumentName), "铜2502");
    EXPECT_EQ(cu.VolumeMultiple, 5);
    EXPECT_EQ(cu.ProductClass, '1');
    // The trading account starts with 1,000,000 available.
    EXPECT_EQ(sim.ofKind(KindTradingAccount)[0].as<CThostFtdcTradingAccountField>().Available,
              1000000.0);
    EXPECT_EQ(sim.count(KindContractBank), 2u);

    // Confirmed today: the next login's query answers 1127 at once.
    sim.clear();
    ASSERT_EQ(ReqQrySettlementInfoConfirm("A1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindSettlementConfirm) == 1; }));
    EXPECT_EQ(sim.count(KindSettlementInfo), 0u);
}

// A2 logs in second but asks first. Both accounts' chains run once, and a repeat query from A1
// runs only its own chain.
TEST(SessionTest, OneInstrumentQueryRunsTheChainOfEveryAccountLoggedIn)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    ASSERT_TRUE(sim.login("A2"));
    for (const char *id : {"A1", "A2"}) {
        // Both accounts confirm before the query. settle() lets those replies arrive before
        // clear() drops them.
        ASSERT_EQ(ReqSettlementInfoConfirm(id), 0);
    }
    ASSERT_TRUE(sim.settle());
    sim.clear();
    // Each finished chain contributes exactly one last-flagged position detail for its account, so
    // a count of 1 per account means both chains completed once.
    auto lastDetails = [&](const std::string &account) {
        int n = 0;
        for (const auto &r : sim.ofKind(KindPositionDetail))
            n += r.isLast && r.account == account ? 1 : 0;
        return n;
    };
    ASSERT_EQ(ReqQryInstrument("A2"), 0);
    // The wait needs both chains finished, not just the asker's.
    ASSERT_TRUE(sim.waitFor([&] { return lastDetails("A1") == 1 && lastDetails("A2") == 1; }));
    // The one who asked first, then the others.
    EXPECT_EQ(sim.all().front().account, "A2");
    // Exactly one last-flagged instrument record and one last-flagged contract bank record per
    // account show that each account's chain ran once and was not repeated.
    for (const char *id : {"A1", "A2"}) {
        int instruments = 0, banks = 0;
        for (const auto &r : sim.all()) {
            instruments += r.account == id && r.kind == KindInstrument && r.isLast ? 1 : 0;
            banks += r.account == id && r.kind == KindContractBank && r.isLast ? 1 : 0;
        }
        EXPECT_EQ(instruments, 1) << id;
        EXPECT_EQ(banks, 1) << id;
    }

    // Asked again, only the asking account answers.
    sim.clear();
    ASSERT_EQ(ReqQryInstrument("A1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return lastDetails("A1") == 1; }));
    EXPECT_EQ(lastDetails("A2"), 0);
}

// A resting order fills while the trading link is down. Nothing is delivered until the link
// returns, and then the library logs in again and replays the order and its fill in that order.
TEST(SessionTest, TradingConnectionDropHoldsDeliveriesUntilItReturns)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    ASSERT_TRUE(sim.startup("A1"));
    const std::string m = sim.instrument("m");
    // An order at 2895 does not trade against this quote, so it rests. The quote set while the
    // link is down moves to 2894 and reaches it.
    ASSERT_EQ(simSetQuote(m.c_str(), 2900, 2899, 10, 2901, 10), 0);
    ASSERT_GE(ReqNormalOrderInsert("A1", m.c_str(), '0', "0", 1, 2895, "1", '0', 0), 1);
    // settle() lets the order's deliveries arrive before clear() discards them.
    ASSERT_TRUE(sim.settle());

    sim.clear();
    ASSERT_EQ(simDropTradeConnection("A1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTradeDisconnected) == 1; }));
    // The disconnect notice comes as an envelope that carries no record, only the account.
    const auto lost = sim.ofKind(KindTradeDisconnected)[0];
    EXPECT_TRUE(lost.hasEnvelope);
    EXPECT_FALSE(lost.hasRecord);
    EXPECT_EQ(lost.account, "A1");
    EXPECT_EQ(ReqNormalOrderInsert("A1", m.c_str(), '0', "0", 1, 2895, "1", '0', 0), -2);

    // The resting order fills while the terminal is away; the trade waits for the return.
    ASSERT_EQ(simSetQuote(m.c_str(), 2894, 2893, 10, 2894, 10), 0);
    ASSERT_TRUE(sim.settle());
    // The fill happened in the simulation, but no trade delivery is made while the terminal is
    // away.
    EXPECT_EQ(sim.count(KindTrade), 0u);

    ASSERT_EQ(simRestoreTradeConnection("A1"), 0);
    // Restoring the link brings a reconnect notice, a fresh login and the replay. The wait ends at
    // the replayed trade, and settle() lets the rest arrive.
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTrade) == 1; }));
    ASSERT_TRUE(sim.settle());
    // Logged in again in a new session; the order keeps the session it was entered in.
    const auto relogin = sim.ofKind(KindUserLogin)[0].as<CThostFtdcRspUserLoginField>();
    EXPECT_NE(relogin.SessionID, 0);
    // The replayed order keeps the SessionID it was entered under, which differs from the new
    // login's session.
    EXPECT_NE(relogin.SessionID, sim.ofKind(KindOrder)[0].as<CThostFtdcOrderField>().SessionID);
    const auto kinds = sim.kinds();
    const auto back = std::find(kinds.begin(), kinds.end(), KindTradeReconnected);
    ASSERT_NE(back, kinds.end());
    // The login reply follows the reconnect notice directly, before any replayed order or trade.
    EXPECT_EQ(*(back + 1), KindUserLogin);
    // The front replays the day: the order as it rested at the drop, then its fill.
    const auto replayed = std::find(back, kinds.end(), KindOrder);
    const auto filled = std::find(back, kinds.end(), KindTrade);
    EXPECT_LT(replayed, filled);
    const auto orders = sim.ofKind(KindOrder);
    ASSERT_GE(orders.size(), 2u);
    // The first order record shows the status the order had at the drop, and the last shows it
    // after the fill.
    EXPECT_EQ(orders.front().as<CThostFtdcOrderField>().OrderStatus, '3');
    EXPECT_EQ(orders.back().as<CThostFtdcOrderField>().OrderStatus, '0');
}

// A trade delivered before the drop comes again, with the same TradeID, after each return of the
// link.
TEST(SessionTest, TradesBeforeADropAreDeliveredAgainOnTheReturn)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    ASSERT_TRUE(sim.startup("A1"));
    const std::string m = sim.instrument("m");
    ASSERT_EQ(simSetQuote(m.c_str(), 2900, 2899, 10, 2901, 10), 0);
    // Two lots at 2901 meet the quote set above and trade at once in a single trade delivery.
    ASSERT_GE(ReqNormalOrderInsert("A1", m.c_str(), '0', "0", 2, 2901, "1", '0', 0), 1);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTrade) == 1; }));
    const std::string tradeId = sim.ofKind(KindTrade)[0].as<CThostFtdcTradeField>().TradeID;

    ASSERT_EQ(simDropTradeConnection("A1"), 0);
    // settle() and clear() remove the disconnect deliveries, so only the replay is counted below.
    ASSERT_TRUE(sim.settle());
    sim.clear();
    ASSERT_EQ(simRestoreTradeConnection("A1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTrade) == 1; }));
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(sim.ofKind(KindTrade)[0].as<CThostFtdcTradeField>().TradeID, tradeId);
    // Exactly one order record is replayed, and it carries the status after the fill.
    ASSERT_EQ(sim.count(KindOrder), 1u);
    EXPECT_EQ(sim.ofKind(KindOrder)[0].as<CThostFtdcOrderField>().OrderStatus, '0');
    // Pushed, as on the stream: never flagged as the end of a query's answer.
    EXPECT_FALSE(sim.ofKind(KindTrade)[0].isLast);
    // A second drop and return replays once more, no more.
    ASSERT_EQ(simDropTradeConnection("A1"), 0);
    ASSERT_EQ(simRestoreTradeConnection("A1"), 0);
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(sim.count(KindTrade), 2u);
}

// While the market-data feed is down, ticks are not delivered and the feed reports it is logged
// out. After the return, quotes resume only after a fresh subscription.
TEST(SessionTest, MarketDataDropStopsQuotesUntilItReturns)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1"));
    const std::string cu = sim.instrument("cu");
    const std::string list = cu + ";";
    // The subscription answers at once with one snapshot of the instrument.
    ASSERT_EQ(SubscribeMarketData(list.c_str(), 1), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindMarketData) == 1; })); // the snapshot
    EXPECT_STREQ(sim.ofKind(KindMarketData)[0].as<CThostFtdcDepthMarketDataField>().InstrumentID,
                 cu.c_str());

    sim.clear();
    ASSERT_EQ(simDropMarketData(), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindMarketDisconnected) == 1; }));
    // The disconnect clears the logged-in state of the market-data feed.
    EXPECT_EQ(IsMDlogined(), 0);
    ASSERT_EQ(simPushTick(cu.c_str()), 0);
    ASSERT_TRUE(sim.settle());
    // The tick pushed while the feed is down produces no delivery.
    EXPECT_EQ(sim.count(KindMarketData), 0u);

    ASSERT_EQ(simRestoreMarketData(), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindMarketLoggedIn) == 1; }));
    const auto kinds = sim.kinds();
    // Exactly one reconnect notice comes before the new market-data login.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), KindMarketReconnected), 1);
    EXPECT_EQ(IsMDlogined(), 1);
    // The new session has no subscriptions until the client subscribes again.
    ASSERT_EQ(simPushTick(cu.c_str()), 0);
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(sim.count(KindMarketData), 0u);
    ASSERT_EQ(SubscribeMarketData(list.c_str(), 1), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindMarketData) == 1; })); // the snapshot
    ASSERT_EQ(simPushTick(cu.c_str()), 0);
    // The snapshot and the pushed tick make two deliveries after resubscribing.
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindMarketData) == 2; }));
    // Market data comes as a bare record and never inside an envelope.
    for (const auto &r : sim.ofKind(KindMarketData))
        EXPECT_FALSE(r.hasEnvelope);
}

// The order book, trades and positions live in the database in the harness's data folder. They
// come back after the library is torn down, and the replayed order can still be cancelled under
// the new session.
TEST(SessionTest, BooksSurviveARestartOfTheLibrary)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1", "pw"));
    ASSERT_TRUE(sim.startup("A1"));
    const std::string cu = sim.instrument("cu");
    ASSERT_EQ(simSetQuote(cu.c_str(), 75000, 74990, 10, 75010, 2), 0);
    // Of the 3 lots, 2 trade (see VolumeTraded below), so the order stays working with one lot
    // left.
    ASSERT_GE(ReqNormalOrderInsert("A1", cu.c_str(), '0', "0", 3, 75010, "1", '0', 0), 1);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTrade) == 1; }));
    const auto before = sim.ofKind(KindOrder).back().as<CThostFtdcOrderField>();
    ASSERT_EQ(before.OrderStatus, '1');

    // destroyAndQuit tears down the library, but the harness's data folder remains, so the next
    // login opens the same books.
    destroyAndQuit();
    sim.clear();
    ASSERT_TRUE(sim.login("A1", "pw"));
    ASSERT_TRUE(sim.startup("A1"));
    // Already confirmed today: no statement waits.
    EXPECT_EQ(sim.count(KindSettlementInfo), 0u);

    const auto orders = sim.ofKind(KindOrder);
    // Only the one working order is replayed, under its original OrderSysID and as the whole
    // answer, so it is flagged last.
    ASSERT_EQ(orders.size(), 1u);
    const auto replayed = orders[0].as<CThostFtdcOrderField>();
    EXPECT_STREQ(replayed.OrderSysID, before.OrderSysID);
    EXPECT_EQ(replayed.OrderStatus, '1');
    EXPECT_EQ(replayed.VolumeTraded, 2);
    EXPECT_TRUE(orders[0].isLast);
    EXPECT_EQ(sim.count(KindTrade), 1u);
    EXPECT_EQ(sim.count(KindTradeSummary), 1u);
    const auto position = sim.ofKind(KindPositionSummary).at(0).as<PositionSummaryField>();
    // The two traded lots make up the summed position and a single detail.
    EXPECT_EQ(position.TotalPosition, 2);
    const auto details = sim.ofKind(KindPositionDetail);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].as<CThostFtdcInvestorPositionDetailField>().Volume, 2);

    // The replayed order is alive at the exchange: it can still be cancelled.
    const auto login = sim.ofKind(KindUserLogin).back().as<CThostFtdcRspUserLoginField>();
    // The new login runs in a different session from the replayed order.
    EXPECT_NE(login.SessionID, replayed.SessionID);
    sim.clear();
    // The cancel names the order by its exchange-side ID and exchange. The wait ends when the
    // newest order record reaches status '5'.
    ASSERT_EQ(ReqCancelOrderAction("A1", replayed.OrderSysID, "SHFE"), 0);
    ASSERT_TRUE(sim.waitFor([&] {
        return sim.count(KindOrder) > 0 &&
               sim.ofKind(KindOrder).back().as<CThostFtdcOrderField>().OrderStatus == '5';
    }));
}

// Runs bank transfers and password updates, fetches the account key, and checks that the changed
// trading password survives a restart.
TEST(SessionTest, BankTransfersPasswordsAndKeys)
{
    SimHarness sim;
    ASSERT_TRUE(sim.login("A1", "pw"));
    ASSERT_TRUE(sim.startup("A1"));
    sim.clear();

    // The last argument matches the login password, and the 2500 transfer raises the trading
    // account's Deposit to 2500.
    ASSERT_EQ(ReqFromBankToFutureByFuture("A1", "1", 2500, "RMB", "bankpw", "pw"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindBankToFuture) == 1; }));
    EXPECT_EQ(sim.ofKind(KindBankToFuture)[0].as<CThostFtdcRspTransferField>().ErrorID, 0);
    EXPECT_DOUBLE_EQ(
        sim.ofKind(KindTradingAccount).back().as<CThostFtdcTradingAccountField>().Deposit, 2500);

    // The same call with a non-matching last password is answered by the error kind, with an error
    // id and no record.
    ASSERT_EQ(ReqFromFutureToBankByFuture("A1", "1", 100, "RMB", "bankpw", "not-it"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindFutureToBankError) == 1; }));
    EXPECT_FALSE(sim.ofKind(KindFutureToBankError)[0].hasRecord);
    EXPECT_GT(sim.ofKind(KindFutureToBankError)[0].errorId, 0);

    ASSERT_EQ(ReqQueryBankAccountMoneyByFuture("A1", "1", 0, "RMB", "bankpw", "pw"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindBankBalance) == 1; }));
    // The bank balance is 500000 - 2500 = 497500, so the earlier transfer was taken from the bank
    // side.
    EXPECT_DOUBLE_EQ(
        sim.ofKind(KindBankBalance)[0].as<CThostFtdcNotifyQueryAccountField>().BankUseAmount,
        500000 - 2500);

    ASSERT_EQ(ReqQryTransferSerial("A1", "A1", ""), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindTransferSerial) == 1; }));
    const auto serial = sim.ofKind(KindTransferSerial)[0].as<CThostFtdcTransferSerialField>();
    EXPECT_STREQ(serial.TradeCode, "202001");
    // The transfer log holds the single 2500 transfer.
    EXPECT_DOUBLE_EQ(serial.TradeAmount, 2500);

    // Fund password: no record on success, the error text as record on failure.
    ASSERT_EQ(ReqTradingAccountPasswordUpdate("A1", "pw", "fund2"), 0);
    // Both updates give "pw" as the old password. The first succeeds, so the second fails and
    // carries its error text as the record.
    ASSERT_EQ(ReqTradingAccountPasswordUpdate("A1", "pw", "fund3"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindFundPasswordUpdate) == 2; }));
    EXPECT_FALSE(sim.ofKind(KindFundPasswordUpdate)[0].hasRecord);
    EXPECT_FALSE(sim.ofKind(KindFundPasswordUpdate)[1].text().empty());

    ASSERT_EQ(ReqUserPasswordUpdate("A1", "pw", "pw2"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindUserPasswordUpdate) == 1; }));
    EXPECT_EQ(sim.ofKind(KindUserPasswordUpdate)[0].errorId, 0);

    ASSERT_EQ(ReqQryCFMMCTradingAccountKey("A1"), 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.count(KindCfmmcKey) == 1; }));
    const auto key = sim.ofKind(KindCfmmcKey)[0].as<CThostFtdcCFMMCTradingAccountKeyField>();
    EXPECT_STREQ(key.AccountID, "A1");
    // The current key is 20 characters long.
    EXPECT_EQ(std::strlen(key.CurrentKey), 20u);

    // The new trading password holds after a restart; the old one no longer does.
    destroyAndQuit();
    sim.clear();
    ASSERT_TRUE(sim.login("A1", "pw"));
    // login() returns true on a rejected reply, since it only waits for a reply, so the rejection
    // is read from errorId.
    EXPECT_GT(sim.ofKind(KindUserLogin).back().errorId, 0);
    sim.clear();
    ASSERT_TRUE(sim.login("A1", "pw2"));
    EXPECT_EQ(sim.ofKind(KindUserLogin).back().errorId, 0);
}

// A file at the database path that the library cannot read is renamed to a name starting with
// broker.db.unreadable-. A fresh database then starts at the original path, and login is
// unaffected.
TEST(SessionTest, UnreadableBooksAreKeptAsideAndFreshOnesStart)
{
    SimHarness sim;
    const std::filesystem::path folder = std::filesystem::path(sim.dataDir()) / "sim";
    std::filesystem::create_directories(folder);
    // Plain text is written where the database file belongs, before the library first opens it.
    std::ofstream(folder / "broker.db") << "these are not the books you are looking for";
    ASSERT_TRUE(sim.login("A1"));
    EXPECT_EQ(sim.ofKind(KindUserLogin)[0].errorId, 0);

    char path[512] = {};
    // simGetDatabasePath fills the buffer and returns a positive value on success.
    ASSERT_GT(simGetDatabasePath(path, sizeof path), 0);
    EXPECT_EQ(std::filesystem::path(path), folder / "broker.db");
    int kept = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        // rfind with start 0 is a starts-with test on the file name.
        if (entry.path().filename().string().rfind("broker.db.unreadable-", 0) == 0) {
            ++kept;
            std::ifstream in(entry.path());
            std::string content;
            std::getline(in, content);
            // The kept file still holds exactly the text written before login.
            EXPECT_EQ(content, "these are not the books you are looking for");
        }
    }
    EXPECT_EQ(kept, 1);
}

TEST(SessionTest, BooksStayInMemoryWhenTheFolderCannotBeWritten)
{
    SimHarness sim;
    // On Linux no directory can be created under /proc, so the library cannot open a file database
    // there.
    simSetDataDirectory("/proc/velmora-nowhere");
    ASSERT_TRUE(sim.login("A1"));
    ASSERT_TRUE(sim.startup("A1"));
    char path[512] = {};
    ASSERT_GT(simGetDatabasePath(path, sizeof path), 0);
    // The books are then opened as the ":memory:" database.
    EXPECT_STREQ(path, ":memory:");

    // Without a folder of its own the library falls back to the environment's.
    destroyAndQuit();
    setenv("VELMORA_SIM_DIR", sim.dataDir().c_str(), 1);
    // Passing nullptr drops the library's own folder, so the path is taken from VELMORA_SIM_DIR
    // plus "sim/broker.db".
    simSetDataDirectory(nullptr);
    ASSERT_GT(simGetDatabasePath(path, sizeof path), 0);
    EXPECT_EQ(std::filesystem::path(path),
              std::filesystem::path(sim.dataDir()) / "sim" / "broker.db");
    // The variable is unset so later tests do not inherit it.
    unsetenv("VELMORA_SIM_DIR");
}

} // namespace
