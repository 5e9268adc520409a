/*
 * Turns one instrument's ticks into one-minute bars and a running day bar. The last accepted
 * tick's order key, cumulative volume and price form the base that each later tick is filtered and
 * measured against. restore() seeds that base from stored bars. apply() drops unusable ticks,
 * takes the growth of cumulative volume as the traded amount, and then either extends the last bar
 * or appends new ones. The returned Change tells the caller the first bar it must persist or
 * redraw.
 */
#include "chart/BarBuilder.h"

#include <algorithm>

namespace velmora {

namespace {

// Sets a level only when the tick carries one and it differs, so a tick that repeats the known
// limits reports no change.
bool setLevel(double &level, double value)
{
    if (!ChartTick::hasValue(value) || level == value)
        return false;
    level = value;
    return true;
}

// Rebuilds the day bar from restored minutes: open from the first bar, high and low over all bars,
// close and end volume from the last. An empty list leaves all prices at zero, with only the start
// set.
Bar dayOf(int tradingDay, const std::vector<Bar> &bars)
{
    Bar day;
    if (!bars.empty()) {
        day = bars.front();
        day.volume = 0;
    }
    day.start = tradingDay;
    for (const Bar &bar : bars) {
        day.high = std::max(day.high, bar.high);
        day.low = std::min(day.low, bar.low);
        day.close = bar.close;
        day.volume += bar.volume;
        day.endVolume = bar.endVolume;
    }
    return day;
}

} // namespace

BarBuilder::BarBuilder(TradingSessions sessions) : m_sessions(sessions) {}

bool BarBuilder::takeLevels(const ChartTick &tick)
{
    bool changed = setLevel(m_levels.upper, tick.upper);
    // The call comes before `|| changed`, so every level is still taken after an earlier one
    // changed; the reversed order would short-circuit and skip it.
    changed = setLevel(m_levels.lower, tick.lower) || changed;
    changed = setLevel(m_levels.preSettlement, tick.preSettlement) || changed;
    return changed;
}

void BarBuilder::restore(int tradingDay, std::vector<Bar> bars)
{
    m_day = tradingDay;
    m_bars = std::move(bars);
    m_lastKey = -1;
    m_lastVolume = -1;
    m_lastPrice = ChartTick::NoPrice;
    if (!m_bars.empty()) {
        const Bar &last = m_bars.back();
        // ticks of the last stored minute still count; earlier ones are stale
        m_lastKey = TradingSessions::orderKey(m_sessions.clockMinute(last.start) * 60 * 1000);
        // The stored end volume becomes the base, so the first tick after a restart adds only the
        // volume traded since the last stored state.
        m_lastVolume = last.endVolume;
        m_lastPrice = last.close;
    }
    m_dayBar = dayOf(tradingDay, m_bars);
}

BarBuilder::Change BarBuilder::apply(const ChartTick &tick)
{
    Change change;
    if (tick.tradingDay < m_day)
        return change; // a late tick of a day already closed
    // A later day drops bars, limits and base together; NewDay then outranks every other outcome
    // set below.
    if (tick.tradingDay > m_day) {
        m_day = tick.tradingDay;
        m_bars.clear();
        m_levels = Levels();
        m_lastKey = -1;
        m_lastVolume = -1;
        m_lastPrice = ChartTick::NoPrice;
        m_dayBar = Bar();
        m_dayBar.start = m_day;
        change.outcome = Outcome::NewDay;
    }
    // Levels is reported only when nothing bigger happened, so a NewDay outcome is kept.
    if (takeLevels(tick) && change.outcome == Outcome::Ignored)
        change.outcome = Outcome::Levels;
    if (!ChartTick::hasValue(tick.last))
        return change;
    const std::optional<int> minute = m_sessions.minuteOf(tick.timeMs);
    if (!minute)
        return change;
    const int key = TradingSessions::orderKey(tick.timeMs);
    // Stale: the cumulative volume never falls within a day, and time only moves on (within a
    // second: the stamps of one second's snapshots may come in either order).
    if (key < m_lastKey - StaleAfterMs || (m_lastVolume >= 0 && tick.volume < m_lastVolume))
        return change;
    // An exact repeat of the last tick taken changes nothing.
    if (key == m_lastKey && tick.volume == m_lastVolume && tick.last == m_lastPrice)
        return change;
    // Bars of minutes before the last bar are closed and are never reopened.
    if (!m_bars.empty() && *minute < m_bars.back().start)
        return change;

    qint64 traded = 0;
    // Example: starting mid-day, a tick at minute 30 with cumulative volume 5000 trades 0 and only
    // sets the base; the next tick at 5012 trades 12.
    if (m_lastVolume < 0)
        traded = *minute == 0 && m_bars.empty() ? tick.volume : 0;
    else
        traded = tick.volume - m_lastVolume;
    m_lastKey = key;
    m_lastVolume = tick.volume;
    m_lastPrice = tick.last;

    // The day's first bar also opens the day bar; later ticks only widen its range.
    if (m_bars.empty()) {
        m_dayBar.open = m_dayBar.high = m_dayBar.low = tick.last;
    } else {
        m_dayBar.high = std::max(m_dayBar.high, tick.last);
        m_dayBar.low = std::min(m_dayBar.low, tick.last);
    }
    m_dayBar.close = tick.last;
    m_dayBar.volume += traded;
    m_dayBar.endVolume = tick.volume;

    const bool isNewDay = change.outcome == Outcome::NewDay;
    if (!m_bars.empty() && m_bars.back().start == *minute) {
        Bar &bar = m_bars.back();
        bar.high = std::max(bar.high, tick.last);
        bar.low = std::min(bar.low, tick.last);
        bar.close = tick.last;
        bar.volume += traded;
        bar.endVolume = tick.volume;
        // NewDay is kept even here, so the caller rebuilds everything instead of updating one bar.
        change.outcome = isNewDay ? Outcome::NewDay : Outcome::Updated;
        change.firstChanged = int(m_bars.size()) - 1;
        return change;
    }
    // firstChanged points at the first appended bar, which is a filler bar when quiet minutes get
    // filled below.
    change.firstChanged = int(m_bars.size());
    // Example: last bar at minute 10 and a tick at minute 13 in the same segment push flat bars 11
    // and 12 at the previous close (volume 0, end volume carried), then bar 13; firstChanged is
    // the index of bar 11.
    if (!m_bars.empty() &&
        m_sessions.segmentOf(m_bars.back().start) == m_sessions.segmentOf(*minute)) {
        const Bar previous = m_bars.back();
        for (int quiet = previous.start + 1; quiet < *minute; ++quiet)
            m_bars.push_back({quiet, previous.close, previous.close, previous.close, previous.close,
                              0, previous.endVolume});
    }
    m_bars.push_back({*minute, tick.last, tick.last, tick.last, tick.last, traded, tick.volume});
    change.outcome = isNewDay ? Outcome::NewDay : Outcome::Added;
    return change;
}

} // namespace velmora
