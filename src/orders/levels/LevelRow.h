#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstdint>

namespace velmora {

struct LossProfitEntry;

// One position: account, instrument, direction ('0' long, '1' short) and hedge flag code.
struct PositionKey
{
    QString account;
    QString instrument;
    char direction = '0';
    char hedge = '1';

    bool operator==(const PositionKey &) const = default;
};

inline size_t qHash(const PositionKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.account, key.instrument, key.direction, key.hedge);
}

// One armed row of a position: lots covered and up to three legs (0: none).
struct LevelRow
{
    std::uint64_t id = 0;
    PositionKey position;
    int volume = 0;
    double lossPrice = 0.0;
    int trailPoints = 0; // price ticks
    double profitPrice = 0.0;

    // The position as the summary grid shows it ("买   " / "   卖", the hedge's text).
    static LevelRow fromEntry(const LossProfitEntry &entry, std::uint64_t id);
};

} // namespace velmora
