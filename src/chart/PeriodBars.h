#pragma once

#include "chart/Bar.h"
#include "chart/TradingSessions.h"

#include <QString>

#include <vector>

namespace velmora {

enum class BarPeriod { Minute1, Minute5, Minute15, Minute60, Day };

// The caption of a period in the chart's period box ("1分钟" ... "日线").
QString periodCaption(BarPeriod period);
int periodMinutes(BarPeriod period); // 0 for the day

// The bars of one period made from a day's one-minute bars: minute periods count from the start
// of the night and of the day (TradingSessions::bucketStart); the day period is the stored bars
// of earlier days followed by today's bar. After a tick only the bars from the first changed
// minute on are made again.
class PeriodBars
{
public:
    void rebuild(BarPeriod period, const TradingSessions &sessions, const std::vector<Bar> &minutes,
                 int tradingDay, std::vector<Bar> earlierDays = {});
    // `firstChanged`: the position of the first minute bar that changed. Returns the position
    // of the first period bar that changed.
    int refresh(const std::vector<Bar> &minutes, int firstChanged);

    BarPeriod period() const { return m_period; }
    const std::vector<Bar> &bars() const { return m_bars; }
    // The position of the bar holding a trading minute (the last one starting at or before it
    // for a minute period, today's for the day); -1 when none.
    int barOfMinute(int minute) const;

private:
    void append(const std::vector<Bar> &minutes, std::size_t from);

    BarPeriod m_period = BarPeriod::Minute1;
    TradingSessions m_sessions;
    int m_day = 0;
    std::size_t m_earlierDays = 0;
    std::vector<Bar> m_bars;
};

} // namespace velmora
