// The exchange clock's sessions and trading days, and the catalogue named after the day.
#include "Catalogue.h"
#include "ExchangeClock.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::sim;

namespace {

// Reports a bad time as a test failure and returns 0 for it, so the case goes on and shows its own
// failures too.
std::int64_t at(const char *text)
{
    std::int64_t t = 0;
    EXPECT_TRUE(ExchangeClock::parse(text, t)) << text;
    return t;
}

TEST(ClockTest, SessionsAndTradingDays)
{
    const TradingHours commodity{DaySessions::Commodity, NightSessions::None};
    const TradingHours night23{DaySessions::Commodity, NightSessions::Until2300};
    const TradingHours night01{DaySessions::Commodity, NightSessions::Until0100};
    const TradingHours night0230{DaySessions::Commodity, NightSessions::Until0230};
    const TradingHours index{DaySessions::StockIndex, NightSessions::None};
    const TradingHours bond{DaySessions::Bond, NightSessions::None};
    struct Case
    {
        const char *time;
        const TradingHours *hours;
        bool trading;
        bool dayBreak;
        const char *tradingDay;
    };
    // Night sessions belong to the next trading day. Friday night, Saturday after midnight and
    // Sunday all map to Monday 20250113. Monday 00:30 is outside every session, since no session
    // runs on Sunday night. The breaks tested are the commodity morning break at 10:20 and the
    // stock-index midday break at 12:00. At 15:10 bonds still trade and stock index does not.
    const Case cases[] = {
        {"2025-01-06 10:00:00", &commodity, true, false, "20250106"},  // Monday morning
        {"2025-01-06 10:20:00", &commodity, false, true, "20250106"},  // morning break
        {"2025-01-06 08:59:59", &commodity, false, false, "20250106"}, // before the open
        {"2025-01-06 15:00:00", &commodity, false, false, "20250106"}, // closed
        {"2025-01-06 21:30:00", &night23, true, false, "20250107"},    // night: next day
        {"2025-01-06 21:30:00", &commodity, false, false, "20250107"},
        {"2025-01-10 23:30:00", &night01, true, false, "20250113"}, // Friday night
        {"2025-01-10 23:30:00", &night23, false, false, "20250113"},
        {"2025-01-11 00:30:00", &night01, true, false, "20250113"}, // Saturday, after midnight
        {"2025-01-11 02:00:00", &night01, false, false, "20250113"},
        {"2025-01-11 02:00:00", &night0230, true, false, "20250113"},
        {"2025-01-12 10:00:00", &commodity, false, false, "20250113"}, // Sunday
        {"2025-01-13 00:30:00", &night01, false, false, "20250113"},   // no Sunday night
        {"2025-01-06 09:15:00", &index, false, false, "20250106"},
        {"2025-01-06 09:30:00", &index, true, false, "20250106"},
        {"2025-01-06 12:00:00", &index, false, true, "20250106"},
        {"2025-01-06 15:10:00", &bond, true, false, "20250106"},
        {"2025-01-06 15:10:00", &index, false, false, "20250106"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        const std::int64_t t = at(c.time);
        EXPECT_EQ(ExchangeClock::inSession(*c.hours, t), c.trading);
        EXPECT_EQ(ExchangeClock::inDayBreak(*c.hours, t), c.dayBreak);
        EXPECT_EQ(ExchangeClock::tradingDay(t), c.tradingDay);
    }
    // The day before a Monday is the Friday before it, 20250103, so weekends are skipped.
    EXPECT_EQ(ExchangeClock::previousTradingDay("20250106"), "20250103");
    EXPECT_EQ(ExchangeClock::previousTradingDay("20250107"), "20250106");
}

TEST(ClockTest, ParsesOnlyRealTimes)
{
    std::int64_t t = 0;
    // A compact date is accepted, and dateTimeText writes it back in dashed form.
    EXPECT_TRUE(ExchangeClock::parse("20250106 09:00:00", t));
    EXPECT_EQ(ExchangeClock::dateTimeText(t), "2025-01-06 09:00:00");
    // Impossible dates, hour 24, a missing time, trailing text and an empty string are all
    // rejected.
    EXPECT_FALSE(ExchangeClock::parse("2025-02-30 10:00:00", t));
    EXPECT_FALSE(ExchangeClock::parse("2025-01-06 24:00:00", t));
    EXPECT_FALSE(ExchangeClock::parse("2025-01-06", t));
    EXPECT_FALSE(ExchangeClock::parse("2025-01-06 10:00:00 and more", t));
    EXPECT_FALSE(ExchangeClock::parse("", t));
}

TEST(ClockTest, ManualClockStandsStillUntilMoved)
{
    ExchangeClock clock;
    clock.setManual(true);
    clock.set(at("2025-01-06 10:00:00"));
    // A manual clock moves only when told: 10:00:00 plus 90 seconds gives 10:01:30.
    clock.advance(90);
    EXPECT_EQ(ExchangeClock::dateTimeText(clock.now()), "2025-01-06 10:01:30");
}

TEST(ClockTest, CatalogueListsTheNextDeliveryMonthsOfEveryProduct)
{
    Catalogue catalogue;
    catalogue.build("20250106");
    const char *products[] = {"cu", "al", "zn", "rb", "au", "ag", "ru", "m",  "y",  "c",  "i",
                              "j",  "p",  "SR", "CF", "TA", "MA", "OI", "IF", "IH", "IC", "T"};
    for (const char *product : products) {
        SCOPED_TRACE(product);
        // Each listed product gets three contracts for a trading day of 20250106.
        EXPECT_EQ(catalogue.ofProduct(product).size(), 3u);
    }
    struct Case
    {
        const char *product;
        const char *first;
        const char *exchange;
    };
    // The first month differs by product: cu starts at 2502, rb and m at 2505, and T at 2503. CZCE
    // ids such as SR505 use a single year digit.
    const Case cases[] = {{"cu", "cu2502", "SHFE"},  {"rb", "rb2505", "SHFE"},
                          {"m", "m2505", "DCE"},     {"SR", "SR505", "CZCE"},
                          {"IF", "IF2502", "CFFEX"}, {"T", "T2503", "CFFEX"}};
    for (const auto &c : cases) {
        const auto *spec = catalogue.ofProduct(c.product).at(0);
        EXPECT_EQ(spec->id, c.first);
        EXPECT_STREQ(spec->record.ExchangeID, c.exchange);
        EXPECT_STREQ(spec->record.InstrumentID, c.first);
        EXPECT_GT(spec->record.PriceTick, 0);
        EXPECT_GT(spec->record.VolumeMultiple, 0);
    }
    const auto *gold = catalogue.find("au2502");
    ASSERT_NE(gold, nullptr);
    EXPECT_DOUBLE_EQ(gold->record.PriceTick, 0.02);
    // Lookup is case-sensitive: AU2502 finds nothing while au2502 does.
    EXPECT_EQ(catalogue.find("AU2502"), nullptr); // ids are exact, as at the exchanges
}

} // namespace
