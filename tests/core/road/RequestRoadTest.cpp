// The one road of a request: pieces of at most 500 lots, the lock, the limits, the audit trail
// in arrival order (a trade before its order's status, an order record delivered during its own
// request after the request).
#include "core/road/RequestRoad.h"
#include "core/road/CloseLedger.h"
#include "gateway/Gateway.h"
#include "gateway/GbkText.h"
#include "gateway/testing/FakeTraderApi.h"
#include "support/QtPrinters.h"
#include "support/RoadParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace velmora;
using velmora::test::RoadParts;

namespace {

// Builds an order in which only kind and volume vary, so each case changes just how the road
// splits and routes it. The fixed fields let whole call texts be compared, as in the lock test.
OrderRequest order(OrderRequest::Kind kind, int volume)
{
    OrderRequest o;
    o.kind = kind;
    o.account = QStringLiteral("A1");
    o.instrument = QStringLiteral("rb2410");
    o.offset = QStringLiteral("0");
    o.hedge = QStringLiteral("1");
    o.direction = '0';
    o.volume = volume;
    o.price = 3500;
    o.condition = '5';
    o.stopPrice = 3490;
    return o;
}

class RequestRoadTest : public ::testing::Test
{
protected:
    // Starts online so requests reach the fake.
    RequestRoadTest() : control(fake.table(), flags) { flags.online = true; }

    // Reads argument 4 of each recorded call of that name, which is the volume, as the lock test's
    // call text shows. The resulting list is how an order was cut into pieces.
    std::vector<int> volumesOf(const QString &name) const
    {
        std::vector<int> volumes;
        for (const auto &call : fake.calls(name))
            volumes.push_back(call.arguments.at(4).toInt());
        return volumes;
    }

    // Declaration order is load-bearing: control takes the fake's table and the flags, parts takes
    // control, and road refers into parts, so each must be built after what it uses.
    FakeTraderApi fake;
    SessionFlags flags;
    TThostControl control;
    RoadParts parts{control};
    RequestRoad &road = parts.road;
};

TEST_F(RequestRoadTest, InsertsGoInPiecesOfAtMost500AndTheResultIsTheLastNonZeroPiece)
{
    using K = OrderRequest::Kind;
    // Each order kind has its own library call, and every kind must split the same way.
    const std::pair<K, const char *> kinds[] = {
        {K::Limit, "ReqNormalOrderInsert"},
        {K::Market, "ReqMarketOrderInsert"},
        {K::Conditional, "ReqFilterOrderInsert"},
        {K::Parked, "ReqParkedNormalOrderInsert"},
        {K::ParkedMarket, "ReqParkedMarketOrderInsert"},
    };
    // Worked splits: 1201 gives 500, 500 and the remainder 201; exactly 500 is one piece; 501
    // leaves a piece of 1. Zero or negative volume sends nothing.
    const struct
    {
        int volume;
        std::vector<int> pieces;
    } cases[] = {
        {1201, {500, 500, 201}}, {500, {500}}, {501, {500, 1}}, {1, {1}}, {0, {}}, {-3, {}},
    };
    for (const auto &[kind, name] : kinds) {
        for (const auto &c : cases) {
            fake.clearCalls();
            // The expected 0 holds both when pieces went out and when none did.
            EXPECT_EQ(road.insert(order(kind, c.volume), {RequestOrigin::Panel}), 0) << name;
            EXPECT_EQ(volumesOf(QString::fromLatin1(name)), c.pieces) << name << " " << c.volume;
            // No other library call is made alongside the pieces.
            EXPECT_EQ(fake.calls().size(), c.pieces.size()) << name;
        }
    }
    // The result is the last nonzero piece result: {11,12,13} gives 13; {0,-2,0} gives -2 because
    // the trailing zeros do not overwrite it; {5,0,0} gives 5.
    const struct
    {
        std::vector<double> pieceResults;
        int expected;
    } results[] = {
        {{11, 12, 13}, 13}, // order references: the last piece's
        {{0, -2, 0}, -2},   // a failure in the middle is not hidden by later successes
        {{5, 0, 0}, 5},
    };
    for (const auto &r : results) {
        fake.clearCalls();
        // queued results are handed out one per call in order, so each of the three pieces gets
        // its own value.
        fake.queueResults(QStringLiteral("ReqNormalOrderInsert"), r.pieceResults);
        EXPECT_EQ(road.insert(order(K::Limit, 1201), {RequestOrigin::HotKey}), r.expected);
        // later pieces still go after a failure
        EXPECT_EQ(volumesOf(QStringLiteral("ReqNormalOrderInsert")),
                  (std::vector<int>{500, 500, 201}));
    }
    // each piece has its audit line with its own result and the path
    const QList<QStringList> rows = parts.auditRows();
    ASSERT_GE(rows.size(), 3);
    QStringList last;
    // The last three rows belong to the final pass, {5,0,0}. Columns 7, 10 and 11 hold the piece
    // volume, its result text and the origin's label. The piece that returned 5 reads as sent,
    // while pieces that returned 0 read as failed with their code.
    for (qsizetype i = rows.size() - 3; i < rows.size(); ++i)
        last << rows.at(i).at(7) + QLatin1Char(' ') + rows.at(i).at(10) + QLatin1Char(' ') +
                    rows.at(i).at(11);
    EXPECT_EQ(last, (QStringList{"500 已发送 热键", "500 失败(0) 热键", "201 失败(0) 热键"}));
}

TEST_F(RequestRoadTest, TheLockRefusesWhatTheOperatorStartsAndLetsWhatWasArmedGo)
{
    // With the lock on, GridButton, an operator origin, is refused, while ChaseCancel, armed
    // earlier, is not.
    parts.lock.setLocked(true);
    EXPECT_TRUE(road.refuses(RequestOrigin::GridButton));
    EXPECT_FALSE(road.refuses(RequestOrigin::ChaseCancel));
    // Cancel, insert and clearPosition each return LockedResult without reaching the library.
    EXPECT_EQ(road.cancel({"A1", "  123", "SHFE", ""}, {RequestOrigin::GridButton}),
              RequestRoad::LockedResult);
    EXPECT_EQ(road.insert(order(OrderRequest::Kind::Limit, 2), {RequestOrigin::Panel}),
              RequestRoad::LockedResult);
    EXPECT_EQ(road.clearPosition("A1", 0, 0, 0, {RequestOrigin::ClearMenu}),
              RequestRoad::LockedResult);
    EXPECT_TRUE(fake.calls().empty()) << fake.callTexts().join('\n').toStdString();
    // The three refusals leave four event lines. The test pins only that count and that the last
    // line is the lock text.
    EXPECT_EQ(parts.events.lines().size(), 4);
    EXPECT_EQ(parts.events.lines().last(), QString::fromUtf8(RequestRoad::LockedText));

    // Armed origins pass the same lock: chase cancel, clear finish and conditional fire all reach
    // the library.
    EXPECT_EQ(road.cancel({"A1", "  123", "SHFE", ""}, {RequestOrigin::ChaseCancel}), 0);
    EXPECT_EQ(road.clearPosition("A1", 0, 0, 0, {RequestOrigin::ClearFinish}), 0);
    // This insert returns 0, and its audit row below reads as a failure. A 0 from cancel or clear
    // reads as sent instead.
    EXPECT_EQ(road.insert(order(OrderRequest::Kind::Limit, 2), {RequestOrigin::ConditionalFire}),
              0);
    EXPECT_EQ(fake.callTexts(),
              (QStringList{"ReqCancelOrderAction(A1,   123, SHFE)", "ClearPosition(A1, 0, 0, 0)",
                           "ReqNormalOrderInsert(A1, rb2410, 0, 0, 2, 3500, 1, "
                           "0, 0)"}));

    QStringList results;
    // Column 2 is the request kind. Refusals are audited too, so there are six rows in call order.
    for (const QStringList &row : parts.auditRows())
        results << row.at(2) + QLatin1Char(' ') + row.at(10) + QLatin1Char(' ') + row.at(11);
    EXPECT_EQ(results,
              (QStringList{"撤单 锁定拒绝 按钮", "报单 锁定拒绝 下单板", "清仓 锁定拒绝 清仓",
                           "撤单 已发送 追单", "清仓 已发送 清仓", "报单 失败(0) 条件单"}));
}

TEST_F(RequestRoadTest, ALimitRefusesAnInsertAndOneThatWouldAskRefusesWhenNobodyCanBeAsked)
{
    // Starts from no limits and turns on only a 5-lot cap and the duplicate guard.
    RiskConfig limits = RoadParts::noLimits();
    limits.maxLotsActive = true;
    limits.maxLots = 5;
    limits.duplicateGuardActive = true;
    parts.risk.setLimits(limits);
    QString refusal;
    // 6 lots exceed the cap of 5, so the insert is refused before any library call, and the
    // refusal text names the cap.
    EXPECT_EQ(
        road.insert(order(OrderRequest::Kind::Limit, 6), {RequestOrigin::ModifyNewOrder}, &refusal),
        RequestRoad::RefusedResult);
    EXPECT_TRUE(refusal.contains(QStringLiteral("单笔最大手数 5 手"))) << refusal.toStdString();
    EXPECT_EQ(fake.callCount(QStringLiteral("ReqNormalOrderInsert")), 0);

    // The first 2-lot insert passes and returns the fake's 8. The identical second insert trips
    // the duplicate guard.
    fake.setResult(QStringLiteral("ReqNormalOrderInsert"), 8);
    EXPECT_EQ(road.insert(order(OrderRequest::Kind::Limit, 2), {RequestOrigin::ChaseReentry}), 8);
    // the same order again: the duplicate guard would ask; a re-entry has nobody to ask
    EXPECT_EQ(
        road.insert(order(OrderRequest::Kind::Limit, 2), {RequestOrigin::ChaseReentry}, &refusal),
        RequestRoad::RefusedResult);
    EXPECT_TRUE(refusal.contains(QStringLiteral("重复委托"))) << refusal.toStdString();
    // an operator that was asked and said yes
    RequestRoad::Admission asked =
        road.admit(order(OrderRequest::Kind::Limit, 2), {RequestOrigin::Panel});
    EXPECT_EQ(asked.verdict(), RequestRoad::Admission::Verdict::Ask);
    EXPECT_FALSE(asked.question().isEmpty());
    EXPECT_EQ(road.send(std::move(asked)), RequestRoad::RefusedResult);
    EXPECT_EQ(road.send(road.admit(order(OrderRequest::Kind::Limit, 2),
                                   {RequestOrigin::Panel, road.newSubmission(), true})),
              8);
    // Only two inserts reached the library: the first accepted one and the confirmed one.
    EXPECT_EQ(fake.callCount(QStringLiteral("ReqNormalOrderInsert")), 2);
}

// The gateway's taps and the road write into one trail in arrival order.
class AuditArrivalTest : public ::testing::Test
{
protected:
    // Gateway and road write to the same AuditTrail in the temporary folder, so tap lines and road
    // lines interleave in the order they arrive.
    AuditArrivalTest()
        : trail(dir.path()), gateway(fake.table(), trail),
          road(gateway.control(), risk, lock, TEleInstrument::instance(), book, trail,
               gateway.arrivals(), events, closes)
    {
        gateway.registerCallback();
        gateway.flags().online = true;
    }

    // Delivered records wait in the gateway's queues. Every queue is drained and each envelope is
    // freed through FreeMessageData before the fake goes away.
    ~AuditArrivalTest() override
    {
        for (int q = 0; q < DeliveryQueues::kCount; ++q)
            for (const DeliveryItem &item : gateway.queues().takeAll(q))
                gateway.control().FreeMessageData(item.envelope);
    }

    // Flushes the trail, reads today's file, splits it on CRLF and drops empty lines. It then
    // skips the first line and returns column 2, the kind, of each remaining line. If the file
    // cannot be opened, it returns an empty list.
    QStringList kinds()
    {
        trail.flush();
        QFile file(trail.path(QDate::currentDate()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        QStringList found;
        for (qsizetype i = 1; i < lines.size(); ++i)
            found << lines.at(i).split(QLatin1Char(',')).at(2);
        return found;
    }

    // Uses OrderRef 8, the same value the fake returns as the insert's result.
    static CThostFtdcOrderField orderRecord(char status)
    {
        CThostFtdcOrderField record{};
        GbkText::write(record.InstrumentID, QStringLiteral("rb2410"));
        GbkText::write(record.OrderRef, QStringLiteral("8"));
        record.OrderStatus = status;
        record.VolumeTotalOriginal = 2;
        return record;
    }

    FakeTraderApi fake;
    // dir precedes trail, and trail precedes gateway and road, because each is built from the one
    // before it.
    QTemporaryDir dir;
    AuditTrail trail;
    Gateway gateway;
    LockState lock;
    RiskGate risk{RoadParts::noLimits()};
    test::RecordingEvents events;
    MarketBook book;
    CloseLedger closes;
    RequestRoad road;
};

TEST_F(AuditArrivalTest, ATradeBeforeItsStatusAndARecordDuringItsOwnRequestKeepTheirOrder)
{
    // the library answers the insert from inside the call, before the call returns
    fake.setResult(QStringLiteral("ReqNormalOrderInsert"), 8);
    // The status record is delivered while the insert call is still running, yet the trail must
    // put the insert line first.
    fake.setCallObserver([this](const FakeTraderApi::Call &call) {
        if (call.name == QLatin1String("ReqNormalOrderInsert"))
            fake.deliver(KindOrder, orderRecord('a'), "A1");
    });
    EXPECT_EQ(road.insert(order(OrderRequest::Kind::Limit, 2), {RequestOrigin::Panel}), 8);

    // the fill's trade arrives before the order's status that says so
    CThostFtdcTradeField trade{};
    GbkText::write(trade.TradeID, QStringLiteral("T1"));
    GbkText::write(trade.OrderRef, QStringLiteral("8"));
    trade.Volume = 2;
    fake.deliver(KindTrade, trade, "A1");
    CThostFtdcOrderField filled = orderRecord('0');
    filled.VolumeTraded = 2;
    fake.deliver(KindOrder, filled, "A1");

    // Expected order: the insert, the status delivered during it, the trade, then the filled
    // status.
    EXPECT_EQ(kinds(), (QStringList{"报单", "报单状态", "成交", "报单状态"}));
}

} // namespace
