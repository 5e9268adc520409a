/*
 * Converts the stored loss/profit configuration into LevelSettings. Both sides go through one
 * shared helper, so they follow the same clamping and the same chain of check boxes.
 */
#include "orders/levels/LevelSettings.h"

#include "config/LossProfitConfig.h"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

LevelSide sideOf(int type, int flag, const std::array<int, 4> &points,
                 const std::array<bool, 3> &checks)
{
    LevelSide side;
    side.watch = type == 1 ? LevelSide::Watch::BidAsk : LevelSide::Watch::Last;
    // Points are clamped. With lossPoint {0, -2, 5, 3}, ticksInRow becomes 1 and baseTicks becomes
    // 0.
    side.ticksInRow = std::max(1, points[0]);
    // Flags 0..3 are cast straight to the enum's order (Counter, Own, Limit, Level). Any other
    // flag falls back to Counter.
    side.base =
        flag >= 0 && flag <= 3 ? static_cast<LevelSide::Base>(flag) : LevelSide::Base::Counter;
    side.baseTicks = std::max(0, points[1]);
    // The chain of the page: 如果 → 并重新下单 → 价差; an unticked box ends what follows it.
    if (checks[0]) {
        // Without the first box, cancelAfterSeconds and reentryLimitTicks stay -1 and reenter
        // stays false.
        side.cancelAfterSeconds = std::max(0, points[2]);
        side.reenter = checks[1];
        if (checks[1] && checks[2])
            side.reentryLimitTicks = std::max(0, points[3]);
    }
    return side;
}

} // namespace

LevelSettings LevelSettings::from(const LossProfitConfig &config)
{
    LevelSettings settings;
    settings.active = config.active;
    settings.loss = sideOf(config.lossType, config.lossFlag, config.lossPoint, config.lossChk);
    settings.profit =
        sideOf(config.profitType, config.profitFlag, config.profitPoint, config.profitChk);
    return settings;
}

} // namespace velmora
