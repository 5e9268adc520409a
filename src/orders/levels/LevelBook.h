#pragma once

#include "orders/levels/LevelRow.h"
#include "orders/levels/LevelSettings.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

enum class Leg : std::uint8_t { StopLoss, TrailingStop, TakeProfit };

// The audit path and event word of a leg: "止损", "浮动止损", "止盈".
QString legText(Leg leg);

// A market-data record as the levels read it. A price of 0, above 1e300 or not finite is none.
struct TickView
{
    std::string_view instrument;
    double last = 0.0;
    double bid = 0.0;
    double ask = 0.0;
    double upper = 0.0;
    double lower = 0.0;
    // what tells two records apart: the same record handed over twice is one tick
    std::string_view updateTime;
    int updateMillisec = 0;
    int volume = 0;
    bool trading = true; // false: the exchange is known to be outside continuous trading

    static bool usable(double price);
};

// A row that fired: one leg reached on its count of ticks; the row's other legs are gone.
struct Firing
{
    std::uint64_t rowId = 0;
    PositionKey position;
    Leg leg = Leg::StopLoss;
    int volume = 0;
    double levelPrice = 0.0; // the level, or the trailing stop's trigger price
    double watched = 0.0;    // the price that reached it
    double best = 0.0;       // trailing stop: the best price since it was armed
    int ticks = 0;
};

struct ArmResult
{
    bool armed = false;
    // legs left out because the price already met them when armed
    std::vector<Leg> alreadyMet;
};

// The armed rows, per instrument, and the trigger rules: a stop-loss or take-profit fires when
// the watched price (last, or bid for a long and ask for a short) is at or beyond its level on
// the set number of consecutive ticks; a trailing stop follows the best watched price since it
// was armed and fires when the price falls back by its points (price ticks). A row's legs are
// one-cancels-other. Owned and called by one thread; no lock.
class LevelBook
{
public:
    // instrument code → price tick (0: unknown, 1 is used)
    using PriceTicks = std::function<double(const QString &instrument)>;

    LevelBook(const LevelSettings &settings, PriceTicks ticks);

    // Counts start again.
    void setSettings(const LevelSettings &settings);
    const LevelSettings &settings() const { return m_settings; }

    // `current`: the instrument's latest record, null when there is none yet. A leg the price
    // already meets is left out; a row with no leg left is not armed.
    ArmResult arm(const LevelRow &row, const TickView *current);
    bool disarm(std::uint64_t rowId);
    // The rows of a position (gone, cleared, reversed); their ids.
    std::vector<std::uint64_t> disarmPosition(const PositionKey &position);
    // The rows whose position matches; their positions, one per row.
    std::vector<std::pair<std::uint64_t, PositionKey>>
    disarmWhere(const std::function<bool(const PositionKey &)> &matches);
    void clear();

    // Appends what fired; fired rows leave the book.
    void onTick(const TickView &tick, std::vector<Firing> &fired);

    std::size_t armedRows() const { return m_rowCount; }
    bool watches(std::string_view instrument) const { return slotOf(instrument) != nullptr; }
    bool isArmed(std::uint64_t rowId) const;
    // The armed rows of a position (the trailing stop's trigger price as the row's loss price
    // when it has no stop-loss is left to the caller: see trailingTrigger).
    std::vector<LevelRow> rowsOf(const PositionKey &position) const;
    // The trailing stop's current trigger price of a row; 0 when it has none or no price yet.
    double trailingTrigger(std::uint64_t rowId) const;

private:
    struct Armed
    {
        LevelRow row;
        double tick = 1.0;
        double distance = 0.0; // trail points × tick
        double best = 0.0;     // 0: no price seen yet
        int lossCount = 0;
        int trailCount = 0;
        int profitCount = 0;
    };
    struct Slot
    {
        std::vector<Armed> rows;
        // the last record's stamp, to count a record handed over twice once
        std::string updateTime;
        int updateMillisec = -1;
        int volume = -1;
        double last = 0.0, bid = 0.0, ask = 0.0;
    };
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>()(text);
        }
    };

    double watched(const Armed &armed, const LevelSide &side, const TickView &tick) const;
    bool repeated(Slot &slot, const TickView &tick) const;
    Slot *slotOf(std::string_view instrument);
    const Slot *slotOf(std::string_view instrument) const;
    // Steps one row's legs on a counting tick; the leg that fires, if any.
    bool step(Armed &armed, const TickView &tick, Firing &firing) const;

    LevelSettings m_settings;
    PriceTicks m_ticks;
    std::unordered_map<std::string, Slot, Hash, std::equal_to<>> m_slots;
    std::size_t m_rowCount = 0;
};

} // namespace velmora
