#pragma once

namespace velmora {

struct LossProfitConfig;

// One side of the levels' settings (止损 or 止盈) as the engine uses them. The trailing stop
// follows the stop-loss side.
struct LevelSide
{
    enum class Watch { Last, BidAsk };
    // The closing order's price base.
    enum class Base { Counter, Own, Limit, Level };

    Watch watch = Watch::Last;
    int ticksInRow = 1; // consecutive ticks at or beyond the level that fire it
    Base base = Base::Counter;
    int baseTicks = 0;           // ticks towards the counter side added to the base
    int cancelAfterSeconds = -1; // -1: never cancelled
    bool reenter = false;
    int reentryLimitTicks = -1; // -1: no limit

    bool operator==(const LevelSide &) const = default;
};

struct LevelSettings
{
    bool active = false; // levels act ("止损止盈生效"); off: they are only recorded
    LevelSide loss;
    LevelSide profit;

    static LevelSettings from(const LossProfitConfig &config);
    bool operator==(const LevelSettings &) const = default;
};

} // namespace velmora
