// The chart's logic: the target's orders as one line per price and side, fills and average
// prices of the target only; a click enters a price, a moved line modifies its orders, a
// cancelled one cancels them; the chart follows its instrument and records every tick. The
// viewport: zoom, scroll and Home.
#include "chart/ChartLogic.h"
#include "chart/BarRecorder.h"
#include "chart/BarStore.h"
#include "chart/ChartViewport.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Records what ChartLogic asks the services to do, so tests can check entered prices, modified
// orders and cancelled orders. rb2505's price step of 1 (au2506's is 0.02) is what rounds clicks
// and moved lines to whole numbers in the tests below.
class FakeServices : public ChartServices
{
public:
    std::optional<Instrument> instrument(const QString &typed) const override
    {
        // The match ignores case, so a target typed as "RB2505" still resolves to rb2505.
        if (typed.compare(QStringLiteral("rb2505"), Qt::CaseInsensitive) == 0)
            return Instrument{QStringLiteral("rb2505"), QStringLiteral("SHFE"),
                              QStringLiteral("rb"), 1, 0};
        if (typed == QStringLiteral("au2506"))
            return Instrument{QStringLiteral("au2506"), QStringLiteral("SHFE"),
                              QStringLiteral("au"), 0.02, 2};
        return std::nullopt;
    }
    QStringList groupMembers(const QString &group) const override
    {
        // Group G holds only a1 and a2, so anything a3 has falls outside the target.
        return group == QStringLiteral("G") ? QStringList{"a1", "a2"} : QStringList{};
    }
    void enterPrice(const QString &text) override { entered << text; }
    void modifyOrders(const QList<CancelRow> &orders, double price) override
    {
        modified.append({orders, price});
    }
    void cancelOrders(const QList<CancelRow> &orders) override { cancelled.append(orders); }

    QStringList entered;
    QList<std::pair<QList<CancelRow>, double>> modified;
    QList<QList<CancelRow>> cancelled;
};

// Keeps the sink that ChartLogic attaches, so a test can push ticks the way the feed would. It
// also records each code followed. latest() answers only for rb2505.
class FakeTicks : public ChartTickSource
{
public:
    void attach(ChartTickSink &to) override { sink = &to; }
    void follow(const QString &code) override { followed << code; }
    std::optional<ChartTick> latest(const QString &code) const override
    {
        return code == QStringLiteral("rb2505") ? std::optional<ChartTick>(now) : std::nullopt;
    }

    ChartTickSink *sink = nullptr;
    QStringList followed;
    ChartTick now;
};

class SessionsByProduct : public BarRecorder::SessionLookup
{
public:
    TradingSessions sessionsOf(const QString &code) const override
    {
        return TradingSessions::forProduct(QStringLiteral("SHFE"), code.left(2));
    }
};

// Ticks fall on whole minutes. The upper limit of 3700 is what clickPrice checks against.
ChartTick tick(const QString &code, int hours, int minutes, double last, qint64 volume)
{
    ChartTick t;
    t.instrument = code;
    t.tradingDay = 20250106;
    t.timeMs = (hours * 60 + minutes) * 60 * 1000;
    t.last = last;
    t.volume = volume;
    t.upper = 3700;
    t.lower = 3300;
    t.preSettlement = 3500;
    return t;
}

CancelRow order(const char *account, const char *direction, double price, int remaining,
                const char *instrument = "rb2505")
{
    CancelRow row;
    row.account = QString::fromLatin1(account);
    // Two orders of one account at one price get the same number ("a1-3490"), and a line still
    // counts both of them, as the modify test shows.
    row.orderNumber = QStringLiteral("%1-%2").arg(row.account).arg(price);
    row.instrument = QString::fromLatin1(instrument);
    row.direction = QString::fromUtf8(direction);
    row.status = QStringLiteral("未成交");
    row.volume = remaining;
    row.remaining = remaining;
    row.price = price;
    return row;
}

class ChartLogicTest : public ::testing::Test
{
protected:
    // `store` is built from `home`'s path and is then handed to `recorder`, so these members must
    // keep their declared order.
    ChartLogicTest() : store(home.filePath(QStringLiteral("bars.db"))), recorder(sessions, store)
    {
        // Setting this beforehand lets setTarget seed the first bar and the limits from latest().
        ticks.now = tick(QStringLiteral("rb2505"), 9, 0, 3500, 10);
    }

    QTemporaryDir home;
    FakeServices services;
    FakeTicks ticks;
    SessionsByProduct sessions;
    BarStore store;
    BarRecorder recorder;
    ChartLogic logic{services, ticks, recorder};
};

TEST_F(ChartLogicTest, AGroupsOrdersMakeOneLinePerPriceAndSideWithItsMembers)
{
    logic.setTarget({QStringLiteral("rb2505"), QStringLiteral("G"), true});
    // a3 is not in G and the last order is for au2506, so both drop out. Three lines are left: buy
    // 3490 (a1 2 + a2 3 = 5 lots, 2 orders), sell 3490 with 1 lot, and sell 3520 with 4 lots.
    logic.setPendingRows({order("a1", "买", 3490, 2), order("a2", "买", 3490, 3),
                          order("a1", "卖", 3490, 1), order("a2", "卖", 3520, 4),
                          order("a3", "买", 3490, 5), order("a1", "买", 3490, 9, "au2506")});
    const QList<ChartLogic::OrderLine> &lines = logic.orderLines();
    ASSERT_EQ(lines.size(), 3);
    const auto find = [&](bool buy, double price) -> const ChartLogic::OrderLine * {
        for (const ChartLogic::OrderLine &line : lines)
            if (line.buy == buy && line.price == price)
                return &line;
        return nullptr;
    };
    const ChartLogic::OrderLine *buys = find(true, 3490);
    ASSERT_NE(buys, nullptr);
    EXPECT_EQ(buys->lots, 5);
    EXPECT_EQ(buys->orders.size(), 2);
    EXPECT_EQ(buys->members, QStringLiteral("a1  买 2手\na2  买 3手"));
    ASSERT_NE(find(false, 3490), nullptr);
    EXPECT_EQ(find(false, 3490)->lots, 1);
    ASSERT_NE(find(false, 3520), nullptr);

    // fills and positions of the target's accounts only; a fill finds its bar once it comes
    logic.setTrades({{"a1", "09:00:20", 3500, true, 2},
                     {"a2", "09:05:10", 3495, false, 1},
                     {"a3", "09:05:10", 3495, true, 7},
                     {"a1", "12:00:00", 3495, true, 1}});
    // a3's fill is outside the group. Of the rest, only a1 at 09:00:20 and a2 at 09:05:10 are
    // kept.
    ASSERT_EQ(logic.fills().size(), 2);
    EXPECT_EQ(logic.barTime(logic.fills()[0].bar), QStringLiteral("09:00"));
    // Before any 09:05 tick only the 09:00 bar exists, so the 09:05 fill sits on it.
    EXPECT_EQ(logic.barTime(logic.fills()[1].bar), QStringLiteral("09:00"));
    logic.onTick(tick(QStringLiteral("rb2505"), 9, 5, 3495, 40));
    EXPECT_EQ(logic.barTime(logic.fills()[1].bar), QStringLiteral("09:05"));
    EXPECT_FALSE(logic.fills()[1].buy);
    logic.setPositions(
        {{"a1", true, 2, 3480}, {"a2", true, 6, 3500}, {"a3", true, 9, 1}, {"a2", false, 1, 3510}});
    // a3 is outside the group. a1's long 2 at 3480 and a2's long 6 at 3500 average to
    // (6960+21000)/8 = 3495 over 8 lots, and a2's short forms the second average.
    ASSERT_EQ(logic.averages().size(), 2);
    EXPECT_DOUBLE_EQ(logic.averages()[0].price, 3495);
    EXPECT_EQ(logic.averages()[0].volume, 8);
    EXPECT_FALSE(logic.averages()[1].isLong);

    // armed levels: one line per kind, side and price, counting the accounts at it
    logic.setPositions({{"a1", true, 2, 3480, 3450, 3550, 0},
                        {"a2", true, 6, 3500, 3450, 3560, 3470},
                        {"a3", true, 9, 3500, 3400, 0, 0},
                        {"a2", false, 0, 3510, 3540, 0, 0}});
    using Stop = ChartLogic::StopLine;
    QStringList stops;
    for (const Stop &stop : logic.stopLines())
        stops << QStringLiteral("%1 %2 %3 %4")
                     .arg(int(stop.kind))
                     .arg(stop.isLong)
                     .arg(stop.price)
                     .arg(stop.accounts);
    EXPECT_EQ(stops, (QStringList{QStringLiteral("0 1 3450 2"), QStringLiteral("1 1 3550 1"),
                                  QStringLiteral("1 1 3560 1"), QStringLiteral("2 1 3470 1")}));
}

TEST_F(ChartLogicTest, ClicksEnterPricesAndLinesModifyOrCancelTheirOrders)
{
    logic.setTarget({QStringLiteral("rb2505"), QStringLiteral("a1"), false});
    // 3512.4 rounds to 3512, which is the text entered. 3701 is above the 3700 limit, so it is
    // refused and nothing is entered.
    EXPECT_TRUE(logic.clickPrice(3512.4));
    EXPECT_FALSE(logic.clickPrice(3701)); // beyond the upper limit
    EXPECT_EQ(services.entered, QStringList{QStringLiteral("3512")});

    logic.setPendingRows({order("a1", "买", 3490, 2), order("a1", "买", 3490, 1)});
    ASSERT_EQ(logic.orderLines().size(), 1);
    // 3490.3 rounds back onto the line's own price of 3490, so no modify is sent.
    EXPECT_FALSE(logic.moveLine(0, 3490.3)); // the same price
    EXPECT_TRUE(logic.moveLine(0, 3486.6));
    ASSERT_EQ(services.modified.size(), 1);
    EXPECT_EQ(services.modified[0].first.size(), 2);
    // 3486.6 rounds to 3487, and both orders of the line go out in one modify call.
    EXPECT_EQ(services.modified[0].second, 3487);
    EXPECT_TRUE(logic.cancelLine(0));
    ASSERT_EQ(services.cancelled.size(), 1);
    EXPECT_EQ(services.cancelled[0].size(), 2);
    // There is no line at index 1.
    EXPECT_FALSE(logic.cancelLine(1));
}

TEST_F(ChartLogicTest, ItFollowsItsInstrumentAndRecordsEveryTick)
{
    QSignalSpy bars(&logic, &ChartLogic::barsChanged);
    logic.setTarget({QStringLiteral("RB2505"), QStringLiteral("a1"), false});
    // The code that is followed is the one the services resolved, lower case, not the text typed.
    EXPECT_EQ(ticks.followed, QStringList{QStringLiteral("rb2505")});
    // the market as it is: limits and the first bar from the latest tick
    EXPECT_EQ(logic.levels().upper, 3700);
    ASSERT_EQ(logic.bars().size(), 1u);
    bars.clear();

    ASSERT_NE(ticks.sink, nullptr);
    // A tick of another instrument changes no bars of the target, yet the recorder still keeps it,
    // which makes two instruments.
    ticks.sink->onTick(tick(QStringLiteral("au2506"), 9, 1, 600, 5));
    EXPECT_TRUE(bars.isEmpty());
    EXPECT_EQ(recorder.instrumentCount(), 2);
    ticks.sink->onTick(tick(QStringLiteral("rb2505"), 9, 0, 3502, 12));
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars.takeFirst().at(0).toInt(), 0);
    ticks.sink->onTick(tick(QStringLiteral("rb2505"), 9, 7, 3508, 30));
    // A tick at 09:07 fills in 09:00 to 09:07, which is eight one-minute bars.
    EXPECT_EQ(logic.bars().size(), 8u);

    logic.setPeriod(BarPeriod::Minute5);
    // 09:00 to 09:04 and 09:05 to 09:07 make two five-minute bars.
    ASSERT_EQ(logic.bars().size(), 2u);
    EXPECT_EQ(logic.bars()[0].high, 3502);
    EXPECT_EQ(logic.bars()[1].close, 3508);
    // the first tick came in the middle of the day: it set the base only
    EXPECT_EQ(logic.bars()[0].volume + logic.bars()[1].volume, 20);

    // An unknown code clears the instrument and the bars and follows an empty code.
    logic.setTarget({QStringLiteral("nothing"), QStringLiteral("a1"), false});
    EXPECT_TRUE(logic.instrument().isEmpty());
    EXPECT_TRUE(logic.bars().empty());
    EXPECT_EQ(ticks.followed.last(), QString());
}

TEST(ChartViewportTest, ZoomScrollAndHome)
{
    ChartViewport view;
    view.setPlotWidth(800);
    view.reset(555);
    // 800 pixels at the starting bar width hold 100 bars, which is 8 pixels each, so the newest
    // 100 bars, 455 to 554, show.
    EXPECT_EQ(view.capacity(), 100);
    EXPECT_EQ(view.lastVisible(), 554);
    EXPECT_EQ(view.firstVisible(), 455);

    // 84 pixels are 10.5 bars of 8 pixels; only 10 count, so the last visible bar goes from 554 to
    // 544.
    view.scrollBy(84); // ten bars and a half: whole bars only
    EXPECT_EQ(view.lastVisible(), 544);
    EXPECT_FALSE(view.followsLatest());
    view.setBarCount(556); // a new bar does not move a chart looked back at
    EXPECT_EQ(view.lastVisible(), 544);
    view.scrollBy(100000); // stops with the first bar at the left edge
    EXPECT_EQ(view.firstVisible(), 0);
    EXPECT_EQ(view.lastVisible(), 99);

    // the bar under the pointer stays under it
    const int under = view.barAt(400);
    view.zoom(2, 400);
    // Two steps took 8 to 12.5 pixels, which fits a factor of 1.25 per step: 8 → 10 → 12.5.
    EXPECT_EQ(view.barWidth(), 12.5);
    EXPECT_NEAR(view.barAt(400), under, 1);
    view.zoom(-20, 400);
    EXPECT_EQ(view.barWidth(), ChartViewport::MinBarWidth);

    view.home();
    EXPECT_TRUE(view.followsLatest());
    // Home follows the newest bar again; with 556 bars that is index 555, and a 557th bar moves
    // the view to 556.
    EXPECT_EQ(view.lastVisible(), 555);
    view.setBarCount(557);
    EXPECT_EQ(view.lastVisible(), 556);
    // xOf and barAt invert each other at a bar's position.
    EXPECT_EQ(view.barAt(view.xOf(556)), 556);
}

} // namespace
