/*
 * Aggregates the trading day's one-minute bars into bars of the chosen period. rebuild records the
 * period, sessions and trading day, and keeps stored daily bars only for the day period. It then
 * aggregates every minute bar. refresh removes today's bars from the one holding the changed
 * minute onward and aggregates again from that bar's first minute. m_earlierDays marks where
 * today's bars begin, and neither refresh nor barOfMinute goes before it.
 */
#include "chart/PeriodBars.h"

#include <algorithm>

namespace velmora {

QString periodCaption(BarPeriod period)
{
    switch (period) {
    case BarPeriod::Minute1:
        return QStringLiteral("1分钟");
    case BarPeriod::Minute5:
        return QStringLiteral("5分钟");
    case BarPeriod::Minute15:
        return QStringLiteral("15分钟");
    case BarPeriod::Minute60:
        return QStringLiteral("60分钟");
    case BarPeriod::Day:
        return QStringLiteral("日线");
    }
    return {};
}

int periodMinutes(BarPeriod period)
{
    switch (period) {
    case BarPeriod::Minute1:
        return 1;
    case BarPeriod::Minute5:
        return 5;
    case BarPeriod::Minute15:
        return 15;
    case BarPeriod::Minute60:
        return 60;
    case BarPeriod::Day:
        return 0;
    }
    // Reached only for a value outside the enum.
    return 1;
}

void PeriodBars::rebuild(BarPeriod period, const TradingSessions &sessions,
                         const std::vector<Bar> &minutes, int tradingDay,
                         std::vector<Bar> earlierDays)
{
    m_period = period;
    m_sessions = sessions;
    m_day = tradingDay;
    m_bars.clear();
    if (period == BarPeriod::Day) {
        // Stored bars of today or later are dropped, so today's bar comes from the minute bars
        // alone.
        std::erase_if(earlierDays,
                      [tradingDay](const Bar &bar) { return bar.start >= tradingDay; });
        m_bars = std::move(earlierDays);
    }
    m_earlierDays = m_bars.size();
    append(minutes, 0);
}

void PeriodBars::append(const std::vector<Bar> &minutes, std::size_t from)
{
    const int length = periodMinutes(m_period);
    // -1 matches no bucket, so the first minute read always opens a new bar.
    int bucket = -1;
    for (std::size_t i = from; i < minutes.size(); ++i) {
        const Bar &minute = minutes[i];
        const int start = length == 0 ? m_day : m_sessions.bucketStart(minute.start, length);
        // A new bucket opens a bar copied from the minute, with its start replaced by the bucket's
        // first minute.
        if (start != bucket || m_bars.size() == m_earlierDays) {
            bucket = start;
            Bar bar = minute;
            bar.start = start;
            m_bars.push_back(bar);
            continue;
        }
        Bar &bar = m_bars.back();
        bar.high = std::max(bar.high, minute.high);
        bar.low = std::min(bar.low, minute.low);
        bar.close = minute.close;
        // Volume is summed, but endVolume, the cumulative count, takes the latest minute's value.
        bar.volume += minute.volume;
        bar.endVolume = minute.endVolume;
    }
}

int PeriodBars::refresh(const std::vector<Bar> &minutes, int firstChanged)
{
    // An out-of-range position rebuilds nothing and returns -1.
    if (firstChanged < 0 || std::size_t(firstChanged) >= minutes.size())
        return -1;
    const int length = periodMinutes(m_period);
    std::size_t from = std::size_t(firstChanged);
    if (length == 0) {
        // The day period has a single bar for today, so it is always remade from the first minute.
        from = 0;
    } else {
        // back to the first minute of the changed minute's bar
        const int bucket = m_sessions.bucketStart(minutes[from].start, length);
        // The minute bars may have gaps, so the walk compares buckets rather than counting
        // positions. Example: in a 5-minute period, a change to the minute 7 bar walks back to the
        // position of minute 5.
        while (from > 0 && m_sessions.bucketStart(minutes[from - 1].start, length) == bucket)
            --from;
    }
    const int bucket = length == 0 ? m_day : m_sessions.bucketStart(minutes[from].start, length);
    // Pops today's bars at or after that bucket. The bars of earlier days stay.
    while (m_bars.size() > m_earlierDays && m_bars.back().start >= bucket)
        m_bars.pop_back();
    // The first re-aggregated bar lands at this position, which is the value returned.
    const int changed = int(m_bars.size());
    append(minutes, from);
    return changed;
}

int PeriodBars::barOfMinute(int minute) const
{
    if (m_bars.size() == m_earlierDays)
        return -1;
    if (m_period == BarPeriod::Day)
        return int(m_bars.size()) - 1;
    const auto begin = m_bars.begin() + qsizetype(m_earlierDays);
    // upper_bound finds the first bar starting after the minute, and the bar before it holds the
    // minute. Example: starts 0, 5 and 10 with minute 7 give the bar starting at 5.
    const auto after = std::upper_bound(
        begin, m_bars.end(), minute, [](int value, const Bar &bar) { return value < bar.start; });
    if (after == begin)
        return -1;
    return int(after - m_bars.begin()) - 1;
}

} // namespace velmora
