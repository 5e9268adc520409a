/*
 * Drives LevelBook through a table of cases. Each case arms one row with a direction, stop,
 * trailing points and profit price, under one watch mode and ticks-in-row count shared by both
 * sides, and optionally against the latest record. It then feeds a run of ticks and checks the
 * tick that fires, the leg, its level price and the volume. It also checks that a row fires at
 * most once and then leaves the book. A second test checks that disarming one position takes only
 * that position's rows out.
 */
#include "orders/levels/LevelBook.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using W = LevelSide::Watch;

// One market record of a case; a zero bid or ask is filled in by viewOf from the last price.
struct BookTick
{
    double last = 0, bid = 0, ask = 0;
    bool repeat = false;      // the previous record handed over again
    bool trading = true;      // false: an auction print
    bool newSettings = false; // the settings are applied again before this tick
};

struct BookCase
{
    const char *name;
    char direction;
    double loss;
    int trail;
    double profit;
    W watch;
    // How many qualifying ticks in a row a leg needs before it fires; a tick that misses starts
    // the count again.
    int inRow;
    std::optional<BookTick> armedAt; // the latest record when armed
    std::vector<BookTick> ticks;
    // expected
    bool armed;
    // The legs arm reports as already crossed at armedAt; these are left out, and a row with
    // nothing left is not armed.
    std::vector<Leg> alreadyMet;
    // The expected firing tick as an index into ticks.
    int firesAt; // index into ticks, -1: never
    Leg leg;
    // The price the leg fired at; for a trailing stop it is the best price seen less the trail
    // points for a long, or plus them for a short.
    double level;
};

// The stamp goes into both the millisecond field and the volume, so each new stamp makes a
// distinct record, while a repeated stamp hands over an identical one.
TickView viewOf(const BookTick &t, int stamp)
{
    TickView view;
    view.instrument = "rb2505";
    view.last = t.last;
    // Zero means unset: the bid defaults to one under the last and the ask to one over, so a
    // Last-watch case needs only the last price.
    view.bid = t.bid > 0 ? t.bid : t.last - 1;
    view.ask = t.ask > 0 ? t.ask : t.last + 1;
    view.upper = 4000;
    view.lower = 3000;
    view.updateTime = "10:00:00";
    view.updateMillisec = stamp;
    view.volume = 100 + stamp;
    view.trading = t.trading;
    return view;
}

TEST(LevelBook, TicksFireLevelsAsTheirRulesSay)
{
    // Worked cases: the trailing long armed at 3500 with 5 points moves its best to 3510, stays at
    // 3506 and fires at 3505, index 2. For three in a row, 3500 and 3499 count two, 3501 resets,
    // and 3500, 3499, 3498 reach three at index 5. For the repeat case, 3500 counts one, the
    // repeat and the zero last count nothing, and 3499 makes two at index 3. With new settings,
    // the reset after the first 3500 means 3499 is only the second in a row, at index 2.
    const std::vector<BookCase> cases = {
        {"long stop on the last price at its level",
         '0',
         3500,
         0,
         0,
         W::Last,
         1,
         BookTick{3505},
         {{3502}, {3500}, {3490}},
         true,
         {},
         1,
         Leg::StopLoss,
         3500},
        {"long stop on the bid while the last is above",
         '0',
         3500,
         0,
         0,
         W::BidAsk,
         1,
         BookTick{3505},
         {{3501, 3500, 3502}},
         true,
         {},
         0,
         Leg::StopLoss,
         3500},
        {"short stop on the ask while the last is below",
         '1',
         3600,
         0,
         0,
         W::BidAsk,
         1,
         BookTick{3590},
         {{3598, 3597, 3599}, {3598, 3599, 3600}},
         true,
         {},
         1,
         Leg::StopLoss,
         3600},
        {"short take-profit on the last price",
         '1',
         0,
         0,
         3400,
         W::Last,
         1,
         BookTick{3450},
         {{3401}, {3400}},
         true,
         {},
         1,
         Leg::TakeProfit,
         3400},
        {"three in a row, a miss starts the count again",
         '0',
         3500,
         0,
         0,
         W::Last,
         3,
         BookTick{3510},
         {{3500}, {3499}, {3501}, {3500}, {3499}, {3498}},
         true,
         {},
         5,
         Leg::StopLoss,
         3500},
        {"a repeated record and a missing price count nothing",
         '0',
         3500,
         0,
         0,
         W::Last,
         2,
         BookTick{3510},
         {{3500}, {3500, 0, 0, true}, {0, 3499, 3501}, {3499}},
         true,
         {},
         3,
         Leg::StopLoss,
         3500},
        {"long trailing stop follows the best price and fires on the fall-back",
         '0',
         0,
         5,
         0,
         W::Last,
         1,
         BookTick{3500},
         {{3510}, {3506}, {3505}},
         true,
         {},
         2,
         Leg::TrailingStop,
         3505},
        {"short trailing stop mirrored",
         '1',
         0,
         5,
         0,
         W::Last,
         1,
         BookTick{3500},
         {{3490}, {3494}, {3495}},
         true,
         {},
         2,
         Leg::TrailingStop,
         3495},
        {"trailing stop falls back before any new best",
         '0',
         0,
         5,
         0,
         W::Last,
         1,
         BookTick{3500},
         {{3497}, {3495}},
         true,
         {},
         1,
         Leg::TrailingStop,
         3495},
        {"trailing stop armed without a price starts at the first tick",
         '0',
         0,
         5,
         0,
         W::Last,
         1,
         std::nullopt,
         {{3500}, {3496}, {3495}},
         true,
         {},
         2,
         Leg::TrailingStop,
         3495},
        {"take-profit fires, the stop of the row is gone",
         '0',
         3400,
         0,
         3600,
         W::Last,
         1,
         BookTick{3500},
         {{3600}, {3399}},
         true,
         {},
         0,
         Leg::TakeProfit,
         3600},
        {"stop and trailing stop on one tick fire once, as the stop",
         '0',
         3495,
         5,
         0,
         W::Last,
         1,
         BookTick{3500},
         {{3495}},
         true,
         {},
         0,
         Leg::StopLoss,
         3495},
        {"a level already met is left out, the others armed",
         '0',
         3500,
         0,
         3600,
         W::Last,
         1,
         BookTick{3499},
         {{3450}, {3600}},
         true,
         {Leg::StopLoss},
         1,
         Leg::TakeProfit,
         3600},
        {"a row whose only level is met is not armed",
         '1',
         3500,
         0,
         0,
         W::Last,
         1,
         BookTick{3500},
         {{3510}},
         false,
         {Leg::StopLoss},
         -1,
         Leg::StopLoss,
         0},
        {"auction prints are ignored",
         '0',
         3500,
         0,
         0,
         W::Last,
         1,
         BookTick{3510},
         {{3490, 0, 0, false, false}, {3501}},
         true,
         {},
         -1,
         Leg::StopLoss,
         0},
        {"new settings start the counts again",
         '0',
         3500,
         0,
         0,
         W::Last,
         2,
         BookTick{3510},
         {{3500}, {3500, 0, 0, false, true, true}, {3499}},
         true,
         {},
         2,
         Leg::StopLoss,
         3500},
    };
    for (const BookCase &c : cases) {
        SCOPED_TRACE(c.name);
        LevelSettings settings;
        settings.active = true;
        // Stop and take-profit share the watch and the count, so a case's inRow applies to every
        // leg.
        settings.loss.watch = settings.profit.watch = c.watch;
        settings.loss.ticksInRow = settings.profit.ticksInRow = c.inRow;
        LevelBook book(settings, [](const QString &) { return 1.0; });
        LevelRow row;
        row.id = 7;
        // The direction of the case decides the long or short rules; the other key fields stay
        // fixed.
        row.position = {QStringLiteral("A1"), QStringLiteral("rb2505"), c.direction, '1'};
        row.volume = 2;
        row.lossPrice = c.loss;
        row.trailPoints = c.trail;
        row.profitPrice = c.profit;
        // Without armedAt the row is armed with a null record; the trailing stop then starts from
        // the first tick.
        std::optional<TickView> current;
        if (c.armedAt)
            current = viewOf(*c.armedAt, 0);
        const ArmResult armed = book.arm(row, current ? &*current : nullptr);
        EXPECT_EQ(armed.armed, c.armed);
        EXPECT_EQ(armed.alreadyMet, c.alreadyMet);
        EXPECT_EQ(book.armedRows(), c.armed ? 1u : 0u);

        std::vector<Firing> fired;
        int firedAt = -1;
        int stamp = 1;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            const BookTick &t = c.ticks[i];
            if (t.newSettings)
                book.setSettings(settings);
            // A repeat keeps the stamp and reuses the previous tick's prices, so a repeat is never
            // the first tick of a case, since it reads c.ticks[i - 1].
            if (!t.repeat)
                ++stamp;
            const std::size_t before = fired.size();
            book.onTick(viewOf(t.repeat ? c.ticks[i - 1] : t, stamp), fired);
            // Only the first firing index is kept; the size check below then shows that no later
            // tick fired again.
            if (fired.size() > before && firedAt < 0)
                firedAt = int(i);
        }
        EXPECT_EQ(firedAt, c.firesAt);
        ASSERT_EQ(fired.size(), c.firesAt >= 0 ? 1u : 0u); // a row fires once
        if (c.firesAt >= 0) {
            EXPECT_EQ(fired[0].rowId, 7u);
            EXPECT_EQ(fired[0].leg, c.leg);
            EXPECT_DOUBLE_EQ(fired[0].levelPrice, c.level);
            EXPECT_EQ(fired[0].volume, 2);
            // A fired row leaves the book.
            EXPECT_EQ(book.armedRows(), 0u);
        }
    }
}

TEST(LevelBook, RowsOfAPositionLeaveTogetherAndOthersStay)
{
    // The book is built with default settings, and the test still expects the stop below to fire.
    LevelBook book(LevelSettings{}, [](const QString &) { return 1.0; });
    const PositionKey a{QStringLiteral("A1"), QStringLiteral("rb2505"), '0', '1'};
    const PositionKey b{QStringLiteral("B2"), QStringLiteral("rb2505"), '0', '1'};
    // Rows are id, position, volume, loss price, trail points and profit price; rows 1 and 2 share
    // position a.
    book.arm({1, a, 1, 3400, 0, 0}, nullptr);
    book.arm({2, a, 1, 3390, 0, 0}, nullptr);
    book.arm({3, b, 1, 3400, 0, 0}, nullptr);
    // disarmPosition returns the ids it removed, here in the order they were armed.
    EXPECT_EQ(book.disarmPosition(a), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(book.armedRows(), 1u);
    std::vector<Firing> fired;
    TickView tick = viewOf({3400}, 1);
    // A long stop at 3400 meets a last price of 3400, and only b's row is left to fire.
    book.onTick(tick, fired);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].position, b);
}

} // namespace
} // namespace velmora
