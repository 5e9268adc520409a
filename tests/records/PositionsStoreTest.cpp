/*
 * Tests TElePosition and TEleComb, which feed position totals, position details and combination
 * legs into three grids. Records enter through OnPositionTotal, OnPositionDetail or
 * OnCombinationPosition and reach a grid only when the matching Apply call runs, which acts on the
 * batch in arrival order. A zero volume removes a row. A later record for an existing row updates
 * some cells but keeps those set when the row was made, and a position reopened after a close gets
 * a new row at the end.
 */
#include "RecordsTestSupport.h"

#include "market/grid/GridCatalog.h"
#include "records/RecordContext.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

using test::Delivery;
using test::put;
using test::text;

// Both stores share one context with one account and the IF2501 instrument; positions binds the
// totals and details grids, and combinations binds the legs grid.
class PositionsStoreTest : public ::testing::Test
{
protected:
    PositionsStoreTest()
        : totals(GridCatalog::columns(GridId::ChiCangCollect)),
          details(GridCatalog::columns(GridId::ChiCangDetail)),
          legs(GridCatalog::columns(GridId::ChiCangGroup)), context(&accounts, &instruments),
          positions(context), combinations(context)
    {
        accounts.add(QStringLiteral("8001"), 1, 1, QStringLiteral("张三"));
        test::addInstrument(instruments, "IF2501", "CFFEX", 0.2);
        positions.bindModels(&totals, &details);
        combinations.bindModel(&legs);
    }

    // A total for IF2501 with the given direction and volume, whose two closable figures add up to
    // total + 1. The ExchangeMargin set here shows in the grid as 0.
    static PositionSummaryField summary(char direction, int total, double lastSettlement = 3400)
    {
        PositionSummaryField p{};
        put(p.InstrumentID, "IF2501");
        put(p.ExchangeID, "CFFEX");
        put(p.ProductID, "IF");
        p.Direction = direction;
        p.HedgeFlag = '1';
        p.TotalPosition = total;
        p.TodayPosition = total;
        p.ClosableFirst = total;
        p.ClosableSecond = 1;
        p.LastSettlementPrice = lastSettlement;
        p.ExchangeMargin = std::numeric_limits<double>::max(); // "no value"
        return p;
    }

    // Sends one total record for account 8001; the grid changes only after ApplyPositionTotals.
    void total(const PositionSummaryField &p)
    {
        Delivery<PositionSummaryField> d(p);
        positions.OnPositionTotal(d.env(), QStringLiteral("8001"));
    }

    static CThostFtdcInvestorPositionDetailField detail(const char *tradeId, int volume)
    {
        CThostFtdcInvestorPositionDetailField d{};
        put(d.InstrumentID, "IF2501");
        put(d.ExchangeID, "CFFEX");
        put(d.TradeID, tradeId);
        put(d.OpenDate, "20250102");
        d.Direction = '0';
        d.HedgeFlag = '1';
        d.Volume = volume;
        d.OpenPrice = 3500;
        return d;
    }

    // One leg of a spread combination; TradeID keeps its padding as given.
    static CThostFtdcInvestorPositionCombineDetailField leg(const char *tradeId, int amount)
    {
        CThostFtdcInvestorPositionCombineDetailField c{};
        put(c.InvestorID, "8001");
        put(c.InstrumentID, "IF2501");
        put(c.CombInstrumentID, "SP IF2501&IF2502");
        put(c.ExchangeID, "CFFEX");
        put(c.TradeID, tradeId);
        c.Direction = '0';
        c.HedgeFlag = '1';
        c.TotalAmt = amount;
        return c;
    }

    test::FakeAccounts accounts;
    TEleInstrument instruments;
    RecordTableModel totals;
    RecordTableModel details;
    RecordTableModel legs;
    RecordContext context;
    TElePosition positions;
    TEleComb combinations;
};

// The long and short totals are separate rows, and the closable column is ClosableFirst +
// ClosableSecond: 3 + 1 = 4.
TEST_F(PositionsStoreTest, ClosedPositionLeavesAndANewOneGetsANewRow)
{
    total(summary('0', 3, 3400));
    total(summary('1', 1)); // the short side of the same instrument is its own row
    positions.ApplyPositionTotals();
    ASSERT_EQ(totals.rowCount(), 2);
    EXPECT_EQ(test::cell(totals, 0, u"colPositonCollectCanClose").toInt(), 4);
    EXPECT_EQ(test::cell(totals, 0, u"colPositionTotalExchangeMargin").toDouble(), 0.0);

    // Later records update the row but keep the cells of the record that opened it.
    total(summary('0', 5, 3999));
    positions.ApplyPositionTotals();
    ASSERT_EQ(totals.rowCount(), 2);
    EXPECT_EQ(test::cell(totals, 0, u"colChiCangTotalPosition").toInt(), 5);
    // The last settlement keeps the 3400 of the record that made the row, although this record
    // carries 3999.
    EXPECT_EQ(text(totals, 0, u"colChiCangLastSettlement"), QStringLiteral("3400.0"));

    // A total of 0 removes the long row and leaves the short row alone at index 0.
    total(summary('0', 0));
    positions.ApplyPositionTotals();
    ASSERT_EQ(totals.rowCount(), 1);
    EXPECT_EQ(text(totals, 0, u"colChiCangSell"), QStringLiteral("   卖"));

    // The reopened long position gets a fresh row after the short one, with this record's
    // settlement of 3999.
    total(summary('0', 2, 3999));
    positions.ApplyPositionTotals();
    ASSERT_EQ(totals.rowCount(), 2);
    // Record index = insertion order: the reopened position is the newest row.
    EXPECT_EQ(text(totals, 1, u"colChiCangSell"), QStringLiteral("买   "));
    EXPECT_EQ(text(totals, 1, u"colChiCangLastSettlement"), QStringLiteral("3999.0"));
    EXPECT_EQ(test::cell(totals, 1, u"colChiCangTotalPosition").toInt(), 2);
}

TEST_F(PositionsStoreTest, ChangesWithinOneBatchActInArrivalOrder)
{
    // Opened and closed within one batch: never shown.
    total(summary('0', 2));
    total(summary('0', 0));
    positions.ApplyPositionTotals();
    EXPECT_EQ(totals.rowCount(), 0);

    // Open, then closed and reopened within one batch: the old row goes, a new row comes.
    total(summary('0', 2, 3400));
    positions.ApplyPositionTotals();
    total(summary('0', 0));
    total(summary('0', 7, 3600));
    total(summary('0', 8, 3700));
    positions.ApplyPositionTotals();
    ASSERT_EQ(totals.rowCount(), 1);
    EXPECT_EQ(test::cell(totals, 0, u"colChiCangTotalPosition").toInt(), 8);
    EXPECT_EQ(text(totals, 0, u"colChiCangLastSettlement"), QStringLiteral("3600.0"));
}

// The two closable figures of a record are added; nonsense figures from the library must not
// overflow the sum.
TEST_F(PositionsStoreTest, ClosableVolumeIsHeldToTheIntRange)
{
    // Sums are clamped to the int range: kMax + 1 and kMax + kMax give kMax, kMin - 1 gives kMin,
    // and kMax + kMin = -1 fits as it is.
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const struct
    {
        int first;
        int second;
        int closable;
    } cases[] = {
        {3, 1, 4}, {kMax, 1, kMax}, {kMax, kMax, kMax}, {kMin, -1, kMin}, {kMax, kMin, -1}};
    // Direction and instrument never change, so every round updates the same single row.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " + " << c.second);
        PositionSummaryField p = summary('0', 5);
        p.ClosableFirst = c.first;
        p.ClosableSecond = c.second;
        total(p);
        positions.ApplyPositionTotals();
        ASSERT_EQ(totals.rowCount(), 1);
        EXPECT_EQ(test::cell(totals, 0, u"colPositonCollectCanClose").toInt(), c.closable);
    }
}

// Detail rows are keyed by TradeID, so volume 0 for trade 11 removes that row and leaves 12, whose
// column 10 shows "-".
TEST_F(PositionsStoreTest, DetailsLeaveAtZero)
{
    Delivery<CThostFtdcInvestorPositionDetailField> first(detail("11", 2), false);
    Delivery<CThostFtdcInvestorPositionDetailField> last(detail("12", 1), true);
    positions.OnPositionDetail(first.env(), QStringLiteral("8001"));
    positions.OnPositionDetail(last.env(), QStringLiteral("8001"));
    positions.ApplyPositionDetails();
    EXPECT_EQ(details.rowCount(), 2);

    Delivery<CThostFtdcInvestorPositionDetailField> closed(detail("11", 0), true);
    positions.OnPositionDetail(closed.env(), QStringLiteral("8001"));
    positions.ApplyPositionDetails();
    ASSERT_EQ(details.rowCount(), 1);
    EXPECT_EQ(text(details, 0, u"colChiCangDetailTradeID"), QStringLiteral("12"));
    EXPECT_EQ(text(details, 0, u"cxViewChiCangDetailColumn10"), QStringLiteral("-"));
}

// Once the first reply run ends with b, firstReplyDone is set. A later record for leg 31 changes
// its count in place, and an amount of 0 for leg 32 removes that row.
TEST_F(PositionsStoreTest, CombinationLegUpdatedAfterLoginUpdatesInPlace)
{
    Delivery<CThostFtdcInvestorPositionCombineDetailField> a(leg("  31", 2), false);
    Delivery<CThostFtdcInvestorPositionCombineDetailField> b(leg("  32", 2), true);
    combinations.OnCombinationPosition(a.env(), QStringLiteral("8001"));
    combinations.OnCombinationPosition(b.env(), QStringLiteral("8001"));
    combinations.ApplyCombinations();
    ASSERT_EQ(legs.rowCount(), 2);
    EXPECT_TRUE(combinations.firstReplyDone());

    Delivery<CThostFtdcInvestorPositionCombineDetailField> update(leg("  31", 5), true);
    combinations.OnCombinationPosition(update.env(), QStringLiteral("8001"));
    combinations.ApplyCombinations();
    ASSERT_EQ(legs.rowCount(), 2);
    EXPECT_EQ(test::cell(legs, 0, u"ColCombNumber").toInt(), 5);
    EXPECT_EQ(text(legs, 0, u"colCombTradeID"), QStringLiteral("  31"));

    Delivery<CThostFtdcInvestorPositionCombineDetailField> gone(leg("  32", 0), true);
    combinations.OnCombinationPosition(gone.env(), QStringLiteral("8001"));
    combinations.ApplyCombinations();
    EXPECT_EQ(legs.rowCount(), 1);
}

} // namespace
} // namespace velmora
