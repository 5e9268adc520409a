#pragma once

#include "chart/Bar.h"
#include "chart/ChartTick.h"
#include "chart/TradingSessions.h"

#include <vector>

namespace velmora {

// The one-minute bars of one instrument's trading day, built from its ticks, with the day's
// limits and previous settlement.
//
// The volume of a bar is the growth of the tick's cumulative volume. Without an earlier tick of
// the day to measure from, only a tick of the day's first minute counts its whole volume (the
// opening auction); a later one only sets the base, so a start in the middle of the day does
// not heap the day's volume onto one bar. A quiet minute inside a session gets a flat bar at the
// last close; breaks between sessions and the gap between the night and the day get none. A
// stale tick (a smaller cumulative volume, or a time more than a second before the last one
// taken), the same tick again, a tick without a price or outside the sessions leaves the bars
// alone; a tick of the next trading day starts a new day.
class BarBuilder
{
public:
    struct Levels
    {
        double upper = ChartTick::NoPrice;
        double lower = ChartTick::NoPrice;
        double preSettlement = ChartTick::NoPrice;
    };

    enum class Outcome {
        Ignored, // nothing changed
        Levels,  // only the limits or the previous settlement
        Updated, // the last bar
        Added,   // one bar or more at the end
        NewDay,  // a new trading day began (the bars restarted)
    };
    struct Change
    {
        Outcome outcome = Outcome::Ignored;
        int firstChanged = -1; // position of the first changed bar; -1 when none
        bool changedBars() const { return firstChanged >= 0; }
    };

    static constexpr int StaleAfterMs = 1000;

    explicit BarBuilder(TradingSessions sessions = TradingSessions());

    Change apply(const ChartTick &tick);
    // The stored bars of a trading day, before any tick of it was applied.
    void restore(int tradingDay, std::vector<Bar> bars);

    const TradingSessions &sessions() const { return m_sessions; }
    int tradingDay() const { return m_day; }
    const std::vector<Bar> &bars() const { return m_bars; }
    const Levels &levels() const { return m_levels; }
    // The day so far as one bar (start: the trading day); volume 0 and no prices before the
    // first bar.
    const Bar &dayBar() const { return m_dayBar; }

private:
    bool takeLevels(const ChartTick &tick);

    TradingSessions m_sessions;
    int m_day = 0;
    std::vector<Bar> m_bars;
    Levels m_levels;
    int m_lastKey = -1;       // order key of the last tick taken
    qint64 m_lastVolume = -1; // its cumulative volume; -1: no base yet
    double m_lastPrice = ChartTick::NoPrice;
    Bar m_dayBar;
};

} // namespace velmora
