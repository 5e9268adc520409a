// Bars built from ticks: minute bars at bar boundaries and over session breaks, the night session
// in the next trading day, repeated, stale and no-value ticks, the volume from the cumulative
// figure; longer periods from the minutes; the trading day of a record.
#include "chart/BarBuilder.h"
#include "chart/ChartTick.h"
#include "chart/PeriodBars.h"
#include "gateway/ThostRecords.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace velmora;

namespace {

using Day = TradingSessions::Day;
using Night = TradingSessions::Night;

struct TickAt
{
    const char *time; // "HH:MM:SS.mmm"
    double last;
    qint64 volume;
    int tradingDay = 20250106;
};

ChartTick tickOf(const TickAt &at)
{
    int h = 0, m = 0, s = 0, ms = 0;
    std::sscanf(at.time, "%d:%d:%d.%d", &h, &m, &s, &ms);
    ChartTick tick;
    tick.instrument = QStringLiteral("x2505");
    tick.tradingDay = at.tradingDay;
    tick.timeMs = ((h * 60 + m) * 60 + s) * 1000 + ms;
    tick.last = ChartTick::priceOrNone(at.last);
    tick.volume = at.volume;
    return tick;
}

QString clock(const TradingSessions &sessions, int minute)
{
    const int at = sessions.clockMinute(minute);
    return QStringLiteral("%1:%2")
        .arg(at / 60, 2, 10, QLatin1Char('0'))
        .arg(at % 60, 2, 10, QLatin1Char('0'));
}

// "HH:MM open high low close volume" per bar
QStringList barsText(const BarBuilder &builder)
{
    QStringList lines;
    for (const Bar &bar : builder.bars())
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(clock(builder.sessions(), bar.start))
                     .arg(bar.open)
                     .arg(bar.high)
                     .arg(bar.low)
                     .arg(bar.close)
                     .arg(bar.volume);
    return lines;
}

struct BuildCase
{
    const char *name;
    TradingSessions sessions;
    std::vector<TickAt> ticks;
    QStringList bars;
    int tradingDay = 20250106;
    int ignored = 0; // ticks that changed nothing at all
};

class BarBuilding : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(BarBuilding, TicksMakeTheseBars)
{
    const BuildCase &c = GetParam();
    BarBuilder builder(c.sessions);
    int ignored = 0;
    for (const TickAt &at : c.ticks)
        ignored += builder.apply(tickOf(at)).outcome == BarBuilder::Outcome::Ignored;
    EXPECT_EQ(barsText(builder), c.bars) << c.name;
    EXPECT_EQ(builder.tradingDay(), c.tradingDay) << c.name;
    EXPECT_EQ(ignored, c.ignored) << c.name;
}

const TradingSessions DayOnly(Day::Commodity, Night::None);
const TradingSessions Night23(Day::Commodity, Night::Until2300);
const TradingSessions Index(Day::StockIndex, Night::None);
constexpr double NoValue = 1.7e308;

INSTANTIATE_TEST_SUITE_P(
    Cases, BarBuilding,
    ::testing::Values(
        // The first minute's tick counts the whole day's volume so far (the opening auction);
        // a tick at 09:01:00.000 opens the 09:01 bar.
        BuildCase{"boundary",
                  DayOnly,
                  {{"09:00:00.000", 100, 10}, {"09:00:59.500", 102, 14}, {"09:01:00.000", 101, 20}},
                  {"09:00 100 102 100 102 14", "09:01 101 101 101 101 6"}},
        // A start in the middle of the day sets the base only; the closing tick at 10:15:00 is
        // the session's last minute; nothing covers the break before 10:30.
        BuildCase{
            "break",
            DayOnly,
            {{"10:14:30.000", 100, 1000}, {"10:15:00.000", 102, 1010}, {"10:30:00.500", 99, 1030}},
            {"10:14 100 102 100 102 10", "10:30 99 99 99 99 20"}},
        // Quiet minutes inside a session are flat at the last close.
        BuildCase{"quiet",
                  DayOnly,
                  {{"09:00:05.000", 100, 5}, {"09:03:10.000", 103, 9}},
                  {"09:00 100 100 100 100 5", "09:01 100 100 100 100 0", "09:02 100 100 100 100 0",
                   "09:03 103 103 103 103 4"}},
        // The night trades for the next day: its bars come first in that day; the opening
        // auction at 08:59 is the day's first minute; no flat bars between night and day.
        BuildCase{
            "night",
            Night23,
            {{"22:58:30.000", 100, 300, 20250107},
             {"22:59:59.500", 101, 310, 20250107},
             {"23:00:00.000", 102, 312, 20250107},
             {"08:59:00.000", 104, 330, 20250107},
             {"09:00:30.000", 103, 335, 20250107}},
            {"22:58 100 100 100 100 0", "22:59 101 102 101 102 12", "09:00 104 104 103 103 23"},
            20250107},
        // The same tick again and an older one change nothing.
        BuildCase{"repeated",
                  DayOnly,
                  {{"09:00:00.000", 100, 10},
                   {"09:00:00.000", 100, 10},
                   {"09:00:30.000", 101, 12},
                   {"09:00:10.000", 99, 11}},
                  {"09:00 100 101 100 101 12"},
                  20250106,
                  2},
        // The two snapshots of one second may come in either order: both count.
        BuildCase{"one second",
                  DayOnly,
                  {{"09:00:00.500", 100, 10}, {"09:00:00.000", 101, 11}},
                  {"09:00 100 101 100 101 11"}},
        // A tick without a price leaves the bars and the volume base alone.
        BuildCase{
            "no value",
            DayOnly,
            {{"09:00:00.000", 100, 10}, {"09:00:20.000", NoValue, 15}, {"09:00:50.000", 101, 16}},
            {"09:00 100 101 100 101 16"},
            20250106,
            1},
        // Ticks outside every session (and its auction and closing minute) make no bars.
        BuildCase{"outside",
                  DayOnly,
                  {{"08:40:00.000", 100, 0}, {"12:00:00.000", 101, 5}, {"15:30:00.000", 102, 9}},
                  {},
                  20250106,
                  2},
        // A tick of the next trading day starts the day afresh.
        BuildCase{"new day",
                  Night23,
                  {{"14:59:00.000", 100, 500, 20250106}, {"21:00:00.500", 103, 8, 20250107}},
                  {"21:00 103 103 103 103 8"},
                  20250107},
        // The stock index: the closing tick at 11:30:00, the five minutes before 13:00 in
        // 13:00, no bars over the lunch break.
        BuildCase{
            "index",
            Index,
            {{"11:29:40.000", 3910, 900}, {"11:30:00.000", 3912, 910}, {"12:58:00.000", 3905, 915}},
            {"11:29 3910 3912 3910 3912 10", "13:00 3905 3905 3905 3905 5"}}),
    [](const ::testing::TestParamInfo<BuildCase> &info) {
        return QString::fromLatin1(info.param.name)
            .replace(QLatin1Char(' '), QLatin1Char('_'))
            .toStdString();
    });

TEST(TradingSessionsTest, ProductsTradeTheirOwnMinutes)
{
    const struct
    {
        const char *exchange;
        const char *product;
        int minutes;
    } cases[] = {
        {"SHFE", "au", 555}, {"SHFE", "cu", 465},  {"SHFE", "rb", 345},
        {"DCE", "jd", 225},  {"CZCE", "sr", 345},  {"CFFEX", "IF", 240},
        {"CFFEX", "T", 255}, {"CFFEX", "XX", 240}, {"DCE", "new", 555},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TradingSessions::forProduct(c.exchange, c.product).minuteCount(), c.minutes)
            << c.exchange << " " << c.product;
}

// A whole night-and-day of one tick every 20 seconds: each period made bar by bar after every
// tick equals the period made at once, and no bar spans the night and the day or a break
// other than the day's own.
TEST(PeriodBarsTest, BarsMadeTickByTickEqualBarsMadeAtOnce)
{
    const TradingSessions sessions = TradingSessions::forProduct("SHFE", "au");
    BarBuilder builder(sessions);
    const BarPeriod periods[] = {BarPeriod::Minute1, BarPeriod::Minute5, BarPeriod::Minute15,
                                 BarPeriod::Minute60, BarPeriod::Day};
    const std::vector<Bar> earlier = {{20250103, 600, 610, 590, 605, 100, 100}};
    std::vector<PeriodBars> running(std::size(periods));
    for (std::size_t i = 0; i < running.size(); ++i)
        running[i].rebuild(periods[i], sessions, {}, 20250107, earlier);
    std::mt19937 random(7);
    double price = 600;
    qint64 volume = 0;
    const auto feed = [&](int fromSecond, int toSecond) {
        for (int second = fromSecond; second < toSecond; second += 20) {
            price += double(int(random() % 5) - 2) * 0.02;
            volume += random() % 7;
            ChartTick tick;
            tick.instrument = QStringLiteral("au2506");
            tick.tradingDay = 20250107;
            tick.timeMs = (second % 86400) * 1000;
            tick.last = price;
            tick.volume = volume;
            const BarBuilder::Change change = builder.apply(tick);
            for (PeriodBars &bars : running)
                bars.refresh(builder.bars(), change.firstChanged);
        }
    };
    feed(21 * 3600, (24 + 2) * 3600 + 30 * 60); // 21:00-02:30
    feed(9 * 3600, 15 * 3600);                  // 09:00-15:00, breaks included

    ASSERT_EQ(builder.bars().size(), 555u);
    for (std::size_t i = 0; i < running.size(); ++i) {
        PeriodBars atOnce;
        atOnce.rebuild(periods[i], sessions, builder.bars(), 20250107, earlier);
        EXPECT_EQ(running[i].bars(), atOnce.bars()) << periodCaption(periods[i]).toStdString();
    }
    QStringList hours;
    for (const Bar &bar : running[3].bars())
        hours << clock(sessions, bar.start);
    EXPECT_EQ(hours, QStringList({"21:00", "22:00", "23:00", "00:00", "01:00", "02:00", "09:00",
                                  "10:00", "11:15", "14:15"}));
    EXPECT_EQ(running[1].bars().size(), 111u);
    const std::vector<Bar> &days = running[4].bars();
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0], earlier[0]);
    EXPECT_EQ(days[1].start, 20250107);
    EXPECT_EQ(days[1].volume, volume);
    EXPECT_EQ(days[1].close, builder.bars().back().close);
}

TEST(ChartTickTest, RecordsGiveTheirTradingDayAndNoValueAsNone)
{
    const auto record = [](const char *tradingDay, const char *actionDay, const char *time) {
        CThostFtdcDepthMarketDataField r{};
        std::strcpy(r.InstrumentID, "rb2505");
        std::strcpy(r.TradingDay, tradingDay);
        std::strcpy(r.ActionDay, actionDay);
        std::strcpy(r.UpdateTime, time);
        r.UpdateMillisec = 500;
        r.LastPrice = 3500;
        r.Volume = 12;
        r.UpperLimitPrice = kNoValue;
        r.LowerLimitPrice = 3300;
        r.PreSettlementPrice = 0;
        return r;
    };
    const struct
    {
        const char *tradingDay;
        const char *actionDay;
        const char *time;
        int expected; // 0: no tick
    } cases[] = {
        {"20250107", "20250106", "21:30:00", 20250107}, // as the record says
        {"", "20250110", "21:30:00", 20250113},         // Friday night: Monday
        {"", "20250111", "00:30:00", 20250113},         // after Friday's midnight
        {"", "20250107", "10:00:00", 20250107},
        {"2025017", "20250107", "10:00:00", 20250107}, // unreadable: from the calendar day
        {"20250107", "20250107", "25:00:00", 0},
        {"20250107", "20250107", "10:00", 0},
    };
    for (const auto &c : cases) {
        const std::optional<ChartTick> tick =
            ChartTick::fromRecord(record(c.tradingDay, c.actionDay, c.time));
        ASSERT_EQ(tick.has_value(), c.expected != 0) << c.actionDay << " " << c.time;
        if (!tick)
            continue;
        EXPECT_EQ(tick->tradingDay, c.expected) << c.actionDay << " " << c.time;
        EXPECT_EQ(tick->last, 3500);
        EXPECT_TRUE(std::isnan(tick->upper));
        EXPECT_EQ(tick->lower, 3300);
        EXPECT_TRUE(std::isnan(tick->preSettlement));
    }
}

} // namespace
