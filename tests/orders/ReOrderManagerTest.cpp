/*
 * Tests the re-order manager, which chases an order. Once an accepted order has waited its whole
 * time it is cancelled, and when the cancel is confirmed the part never traded is sent again at
 * the current market price, subject to a chase limit, a position cap and risk limits. ChaseRig
 * wires the manager through the request road to a fake trader library, with a clock, quotes and a
 * price check the test controls, and records each cancel and insert the library receives. Tests
 * feed order records through status(), move now and call ScanChases. They then read the captured
 * calls, the status lines and the manager's entries, keyed by front, session and order reference.
 */
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/ThostRecords.h"
#include "gateway/testing/FakeTraderApi.h"
#include "orders/TReOrderManager.h"
#include "support/RoadParts.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace velmora;

namespace {

// One captured insert: the account from argument 0, the direction from the first character of
// argument 2, the volume from argument 4 and the price from argument 5.
struct ChaseInsert
{
    QString account;
    char direction;
    int volume;
    double price;
};

// The trading services of one account on front 1, session 7, the request road over the fake
// library (each re-entry gets order reference 2), a clock the test moves.
class ChaseRig
{
public:
    // fake, flags, control and parts are all declared before manager, so services() can hand out
    // &parts.road while manager is being built.
    ChaseRig() : control(fake.table(), flags), manager(services())
    {
        flags.online = true;
        // refuseInserts later overwrites this result with an error code.
        fake.setResult(QStringLiteral("ReqNormalOrderInsert"), 2);
        fake.setCallObserver([this](const FakeTraderApi::Call &call) {
            const QStringList &a = call.arguments;
            // Each cancel is kept as one "account/number/exchange" string, so one comparison
            // checks all three. The record's "  123" shows up as "123".
            if (call.name == QLatin1String("ReqCancelOrderAction"))
                cancels.push_back(a.at(0) + QLatin1Char('/') + a.at(1) + QLatin1Char('/') +
                                  a.at(2));
            else if (call.name == QLatin1String("ReqNormalOrderInsert"))
                inserts.push_back(
                    {a.at(0), a.at(2).at(0).toLatin1(), a.at(4).toInt(), a.at(5).toDouble()});
            // The hook runs after the call has been captured, so code reacting inside the call
            // already sees it counted.
            if (duringCall)
                duringCall(call);
        });
    }

    void refuseInserts(int code) { fake.setResult(QStringLiteral("ReqNormalOrderInsert"), code); }

    TReOrderManager::Services services()
    {
        TReOrderManager::Services s;
        s.road = &parts.road;
        // The side character picks the quote: '1' gives the ask, anything else the bid.
        s.marketPrice = [this](const QString &, char side) { return side == '1' ? ask : bid; };
        s.priceTick = [](const QString &) { return 1.0; };
        // Only an upper bound is checked: any price at or below upperLimit passes.
        s.priceIsRight = [this](const QString &, double price) { return price <= upperLimit; };
        // front and session are always written as 1 and 7, but only A1 counts as found.
        s.session = [](const QString &account, int &front, int &session) {
            front = 1;
            session = 7;
            return account == QLatin1String("A1");
        };
        s.nowMs = [this] { return now; };
        s.status = [this](const QString &text) { statusLines.append(text); };
        return s;
    }

    // The default wait of 3 seconds matches the 3000 ms the tests add to now before they scan.
    static ChaseTemplate buy(int volume, int waitSeconds = 3)
    {
        ChaseTemplate t;
        t.reorder = true;
        t.instrument = QStringLiteral("rb2410");
        t.direction = QStringLiteral("0");
        t.offset = QStringLiteral("0");
        t.hedge = QStringLiteral("1");
        t.volume = volume;
        t.waitSeconds = waitSeconds;
        t.priceSource = 1; // ask
        t.firstPrice = 3500;
        return t;
    }

    // An order record of our session.
    static CThostFtdcOrderField record(int orderRef, char status, int original, int traded,
                                       const char *number = "  123")
    {
        CThostFtdcOrderField r{};
        r.FrontID = 1;
        r.SessionID = 7;
        // OrderRef is right-aligned in 12 characters, so 1 becomes eleven spaces and then "1".
        // Finding it under Key(1, 7, 1) shows the manager reads it back as a number.
        std::snprintf(r.OrderRef, sizeof r.OrderRef, "%12d", orderRef);
        std::strcpy(r.OrderSysID, number);
        std::strcpy(r.ExchangeID, "SHFE");
        r.OrderStatus = status;
        r.VolumeTotalOriginal = original;
        r.VolumeTraded = traded;
        // VolumeTotal is the untraded rest: 10 ordered with 4 traded leaves 6.
        r.VolumeTotal = original - traded;
        return r;
    }

    void status(int orderRef, char status, int original, int traded)
    {
        manager.OnChaseOrderStatus(QStringLiteral("A1"),
                                   record(orderRef, status, original, traded));
    }

    // Sends order 1 of `volume`, lets the exchange accept it and the wait run out.
    void sendAndTimeOut(int volume, const ChaseTemplate &t)
    {
        // The status record has to come before the scan: without an order number, the scan sends
        // no cancel, as the first test shows.
        manager.RecordChaseOrder(t, QStringLiteral("A1"), 1);
        status(1, '3', volume, 0);
        now += 3000;
        manager.ScanChases();
    }

    FakeTraderApi fake;
    SessionFlags flags;
    TThostControl control;
    test::RoadParts parts{control};
    std::int64_t now = 1'000'000;
    double bid = 3499;
    double ask = 3501;
    double upperLimit = 4000;
    std::vector<QString> cancels;
    std::vector<ChaseInsert> inserts;
    QStringList statusLines;
    // Runs inside a library call, as a library that calls back at once would.
    std::function<void(const FakeTraderApi::Call &)> duringCall;
    TReOrderManager manager;
};

TEST(ReOrderManagerTest, CancelIsSentAtTheFirstScanAfterTheWholeWait)
{
    ChaseRig rig;
    rig.manager.RecordChaseOrder(ChaseRig::buy(5), QStringLiteral("A1"), 1);
    rig.now += 10'000;
    rig.manager.ScanChases();
    EXPECT_TRUE(rig.cancels.empty()) << "no order number yet: nothing to cancel";

    rig.status(1, '3', 5, 0);
    // Recording order 1 again restarts its wait at this moment, so the scan just below finds 0 ms
    // waited and sends nothing.
    rig.now = 1'000'000 + 2999;
    rig.manager.RecordChaseOrder(ChaseRig::buy(5), QStringLiteral("A1"), 1); // sent again at 0
    rig.status(1, '3', 5, 0);
    rig.manager.ScanChases();
    EXPECT_TRUE(rig.cancels.empty());
    // Exactly 3000 ms after the new record counts as the whole wait. The second scan at the same
    // moment finds the entry in CancelSent and does not send again.
    rig.now += 3000;
    rig.manager.ScanChases();
    rig.manager.ScanChases();
    ASSERT_EQ(rig.cancels.size(), 1u) << "one cancel, then the entry waits for it";
    EXPECT_EQ(rig.cancels[0], QStringLiteral("A1/123/SHFE"));
    EXPECT_EQ(rig.manager.find(TReOrderManager::Key(1, 7, 1))->state, TReOrderManager::CancelSent);
}

// The order of a chase and what arrives around its cancel: the re-entry is never more than
// what never traded.
struct RaceCase
{
    const char *name;
    std::vector<std::pair<char, int>> beforeConfirm; // (status, traded) after the cancel went
    int tradedAtConfirm;                             // traded figure of the cancelled record
    int duplicates;                                  // extra cancelled records for the old key
    int expectedVolume;                              // 0: no re-entry
};

class ReOrderRaceTest : public ::testing::TestWithParam<RaceCase>
{
};

TEST_P(ReOrderRaceTest, ReentersOnlyTheUnfilledVolume)
{
    const RaceCase &c = GetParam();
    ChaseRig rig;
    // Order 1 for 10 lots is accepted and timed out, so exactly one cancel is out before the race
    // records arrive.
    rig.sendAndTimeOut(10, ChaseRig::buy(10));
    ASSERT_EQ(rig.cancels.size(), 1u);
    for (const auto &[status, traded] : c.beforeConfirm)
        rig.status(1, status, 10, traded);
    // The ask moves before the confirmation. A re-entry at 3502 therefore shows that the quote is
    // read when the cancel is confirmed, not when the cancel is sent.
    rig.ask = 3502;
    // The re-entry is 10 less this traded figure. For example, PartFillBeforeConfirm has 4 traded,
    // so 6 lots go again, and 10 traded sends nothing.
    rig.status(1, '5', 10, c.tradedAtConfirm);
    // Further confirmations for the old key must not add a second re-entry: DuplicateCancelled
    // sends two more and still expects one insert of 8.
    for (int i = 0; i < c.duplicates; ++i)
        rig.status(1, '5', 10, c.tradedAtConfirm);

    if (c.expectedVolume == 0) {
        EXPECT_TRUE(rig.inserts.empty());
        EXPECT_EQ(rig.manager.size(), 0u);
        return;
    }
    ASSERT_EQ(rig.inserts.size(), 1u);
    EXPECT_EQ(rig.inserts[0].volume, c.expectedVolume);
    EXPECT_EQ(rig.inserts[0].price, 3502.0);
    // The re-entry is keyed by the insert's result, 2. It starts in Waiting with no order number
    // and keeps the first price of 3500, the figure the chase limit counts from.
    const auto next = rig.manager.find(TReOrderManager::Key(1, 7, 2));
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->state, TReOrderManager::Waiting);
    EXPECT_EQ(next->volume, c.expectedVolume);
    EXPECT_TRUE(next->orderNumber.isEmpty());
    EXPECT_EQ(next->firstPrice, 3500.0);
    // The old entry is gone; only the re-entry is left.
    EXPECT_EQ(rig.manager.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Races, ReOrderRaceTest,
    ::testing::Values(RaceCase{"NothingTraded", {}, 0, 0, 10},
                      RaceCase{"PartFillBeforeConfirm", {{'1', 4}}, 4, 0, 6},
                      // the partial record was not seen; the cancelled record still tells
                      RaceCase{"FillOnlyInConfirm", {}, 7, 0, 3},
                      RaceCase{"FullFillBeforeConfirm", {{'0', 10}}, 10, 0, 0},
                      RaceCase{"DuplicateCancelled", {{'1', 2}}, 2, 2, 8}),
    [](const ::testing::TestParamInfo<RaceCase> &info) { return std::string(info.param.name); });

TEST(ReOrderManagerTest, RecordsThatArriveBeforeTheOrderIsRecordedStillCount)
{
    // The worker may see the order's records before the submitting thread records it.
    ChaseRig rig;
    // A record with 2 of 5 lots traded arrives first, so recording the order picks up both its
    // number "123" and the 3 lots left.
    rig.status(1, '1', 5, 2);
    rig.manager.RecordChaseOrder(ChaseRig::buy(5), QStringLiteral("A1"), 1);
    const auto entry = rig.manager.find(TReOrderManager::Key(1, 7, 1));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->volume, 3);
    EXPECT_EQ(entry->orderNumber, QStringLiteral("123"));

    // Filled before it was recorded: nothing to chase.
    rig.status(2, '0', 4, 4);
    rig.manager.RecordChaseOrder(ChaseRig::buy(4), QStringLiteral("A1"), 2);
    EXPECT_FALSE(rig.manager.find(TReOrderManager::Key(1, 7, 2)).has_value());
}

TEST(ReOrderManagerTest, FillsAfterTheConfirmationOfTheOldOrderAreIgnored)
{
    ChaseRig rig;
    rig.sendAndTimeOut(5, ChaseRig::buy(5));
    // The first confirmation already sends the re-entry for all 5 lots. The late partial record
    // and the repeated confirmation for order 1 come afterwards and must neither shrink it nor
    // send it again.
    rig.status(1, '5', 5, 0);
    rig.status(1, '1', 5, 2); // late record of the cancelled order
    rig.status(1, '5', 5, 0);
    ASSERT_EQ(rig.inserts.size(), 1u);
    EXPECT_EQ(rig.manager.find(TReOrderManager::Key(1, 7, 2))->volume, 5);
}

TEST(ReOrderManagerTest, EndsWithoutReentry)
{
    struct Case
    {
        const char *name;
        std::function<void(ChaseRig &)> arrange;
        bool cancelSent;
        const char *status; // expected status line part, "" for none
    };
    // The first two cases end without the manager sending any cancel. The last three go through a
    // timed-out cancel whose re-entry then fails, and each leaves one status line.
    const std::vector<Case> cases = {
        {"cancelled by someone else", [](ChaseRig &r) { r.status(1, '5', 5, 0); }, false, ""},
        {"rejected", [](ChaseRig &r) { r.status(1, '6', 5, 0); }, false, ""},
        {"library refuses", [](ChaseRig &r) { r.refuseInserts(-3); }, true, "重新下单失败"},
        {"no market price", [](ChaseRig &r) { r.ask = 0; }, true, "无法取得行情价格"},
        {"over the limit price", [](ChaseRig &r) { r.upperLimit = 3501; }, true, "涨跌停"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChaseRig rig;
        rig.manager.RecordChaseOrder(ChaseRig::buy(5), QStringLiteral("A1"), 1);
        rig.status(1, '3', 5, 0);
        // The ask is raised before arrange runs, so a case can override it. In the over-the-limit
        // case, 3502 meets an upper limit of 3501.
        rig.ask = 3502;
        c.arrange(rig);
        if (c.cancelSent) {
            rig.now += 3000;
            rig.manager.ScanChases();
            rig.status(1, '5', 5, 0);
        }
        EXPECT_EQ(rig.manager.size(), 0u);
        // Where no status is expected, nothing may be sent and nothing reported.
        if (std::strlen(c.status) == 0) {
            EXPECT_TRUE(rig.inserts.empty());
            EXPECT_TRUE(rig.statusLines.isEmpty());
        } else {
            ASSERT_EQ(rig.statusLines.size(), 1);
            EXPECT_TRUE(rig.statusLines[0].contains(QString::fromUtf8(c.status)))
                << rig.statusLines[0].toStdString();
            // Each failure line is prefixed with the account.
            EXPECT_TRUE(rig.statusLines[0].startsWith(QStringLiteral("账户 A1")));
        }
    }
}

TEST(ReOrderManagerTest, ChaseLimitInWholeTicks)
{
    // first price 3500, tick 1, limit 2 ticks: 3502 proceeds, 3503 ends the chase
    for (const auto &[ask, reentered] : {std::pair{3502.0, true}, std::pair{3503.0, false}}) {
        ChaseRig rig;
        ChaseTemplate t = ChaseRig::buy(5);
        t.limitChase = true;
        t.maxChaseTicks = 2;
        rig.sendAndTimeOut(5, t);
        rig.ask = ask;
        rig.status(1, '5', 5, 0);
        EXPECT_EQ(rig.inserts.size(), reentered ? 1u : 0u) << ask;
        EXPECT_EQ(rig.manager.size(), reentered ? 1u : 0u) << ask;
    }
}

TEST(ReOrderManagerTest, SellReentersAtBidLessTheTicksAndReorderOffOnlyCancels)
{
    // A sell priced from the bid, with 2 over ticks: the re-entry goes at 3499 − 2 × 1 = 3497, for
    // the 4 − 1 = 3 lots never traded.
    ChaseTemplate t = ChaseRig::buy(4);
    t.direction = QStringLiteral("1");
    t.priceSource = 0;
    t.overTicks = 2;
    {
        ChaseRig rig;
        rig.sendAndTimeOut(4, t);
        rig.status(1, '5', 4, 1);
        ASSERT_EQ(rig.inserts.size(), 1u);
        EXPECT_EQ(rig.inserts[0].direction, '1');
        EXPECT_EQ(rig.inserts[0].price, 3497.0);
        EXPECT_EQ(rig.inserts[0].volume, 3);
    }

    ChaseRig off;
    t.reorder = false;
    // With reorder off, the timed-out order is still cancelled, but the confirmation ends the
    // chase without an insert.
    off.sendAndTimeOut(4, t);
    off.status(1, '5', 4, 0);
    EXPECT_EQ(off.cancels.size(), 1u);
    EXPECT_TRUE(off.inserts.empty());
    EXPECT_EQ(off.manager.size(), 0u);
}

// A level's close: the re-entry takes only what the position still holds beyond the closes in
// flight, and nothing free ends the chase.
TEST(ReOrderManagerTest, ACappedReentryClosesOnlyWhatIsFree)
{
    // A sell to close of 2 lots, capped to what the position can still close.
    ChaseTemplate t = ChaseRig::buy(2);
    t.direction = QStringLiteral("1");
    t.offset = QStringLiteral("1");
    t.priceSource = 0;
    t.capToPosition = true;
    {
        ChaseRig rig;
        rig.fake.setInvestorOffset(0, 0, 1); // one lot left to close
        rig.sendAndTimeOut(2, t);
        // 2 lots are unfilled but only 1 is free, so the re-entry is cut to 1 and still counts as
        // a live chase.
        rig.status(1, '5', 2, 0);
        ASSERT_EQ(rig.inserts.size(), 1u);
        EXPECT_EQ(rig.inserts[0].volume, 1);
        EXPECT_EQ(rig.manager.size(), 1u);
    }
    ChaseRig none;
    // With nothing free there is no insert, the entry is dropped, and the status line reports a
    // closable volume of zero.
    none.fake.setInvestorOffset(0, 0, 0);
    none.sendAndTimeOut(2, t);
    none.status(1, '5', 2, 0);
    EXPECT_TRUE(none.inserts.empty());
    EXPECT_EQ(none.manager.size(), 0u);
    EXPECT_TRUE(none.statusLines.join(QLatin1Char('|')).contains(QStringLiteral("可平量为零")))
        << none.statusLines.join(QLatin1Char('|')).toStdString();
}

TEST(ReOrderManagerTest, ALimitThatWouldAskRefusesTheReentryOnTheEventLine)
{
    ChaseRig rig;
    // Starts from no limits and turns on only the per-order lot cap of 3, which is below the 5
    // lots to re-enter.
    RiskConfig limits = test::RoadParts::noLimits();
    limits.maxLotsActive = true;
    limits.maxLots = 3;
    rig.parts.risk.setLimits(limits);
    rig.sendAndTimeOut(5, ChaseRig::buy(5));
    // 5 lots over a cap of 3: the re-entry is not sent, the single status line names the cap, and
    // the chase ends.
    rig.status(1, '5', 5, 0);
    EXPECT_TRUE(rig.inserts.empty());
    ASSERT_EQ(rig.statusLines.size(), 1);
    EXPECT_TRUE(rig.statusLines[0].contains(QStringLiteral("单笔最大手数 3 手")))
        << rig.statusLines[0].toStdString();
    EXPECT_EQ(rig.manager.size(), 0u);
}

TEST(ReOrderManagerTest, ALibraryThatAnswersInsideItsCallFindsTheManagerFree)
{
    // The cancel's confirmation comes back from inside the cancel call, and the re-entry's
    // first record from inside the insert: both reach the manager while its calls run.
    ChaseRig rig;
    // Both status() calls run while the fake's cancel or insert call is still in progress, so they
    // reach the manager while it is handling the confirmation or sending the re-entry.
    rig.duringCall = [&rig](const FakeTraderApi::Call &call) {
        if (call.name == QLatin1String("ReqCancelOrderAction"))
            rig.status(1, '5', 5, 0);
        else if (call.name == QLatin1String("ReqNormalOrderInsert"))
            rig.status(2, '3', 5, 0);
    };
    rig.sendAndTimeOut(5, ChaseRig::buy(5));
    ASSERT_EQ(rig.cancels.size(), 1u);
    ASSERT_EQ(rig.inserts.size(), 1u);
    const auto next = rig.manager.find(TReOrderManager::Key(1, 7, 2));
    ASSERT_TRUE(next.has_value());
    // Order 2's record carries the default number "  123", and it must already be on the entry
    // even though it arrived before the insert call returned.
    EXPECT_EQ(next->orderNumber, QStringLiteral("123")) << "the record from inside the call";
}

TEST(ReOrderManagerTest, StartRegistersTheReleaseWithTheHost)
{
    // Static, so the capture-free lambda below can reach it; it is cleared first in case the test
    // runs again in the same process.
    static std::vector<std::pair<int, VelmoraAdditionHandler>> registered;
    registered.clear();
    const VelmoraAdditionCommandEntry entry = [](std::int32_t command, void *record) {
        // Only handler registrations are recorded, and every command returns 0.
        if (command == AdditionRegisterHandler) {
            auto *r = static_cast<VelmoraAdditionRegisterHandler *>(record);
            registered.emplace_back(r->event, r->handler);
        }
        return std::intptr_t(0);
    };
    TReOrderManager::StartReorderManager(entry);
    // A second start must not register again.
    TReOrderManager::StartReorderManager(entry); // only once
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].first, AdditionEventFreed);
    std::shared_ptr<TReOrderManager> manager = TReOrderManager::instance();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->attached());

    // Calling the registered handler for the freed event releases the shared instance, so
    // instance() is empty afterwards. The local shared_ptr still keeps the old object alive until
    // the test ends.
    registered[0].second(0);
    EXPECT_FALSE(TReOrderManager::instance());
}

} // namespace
