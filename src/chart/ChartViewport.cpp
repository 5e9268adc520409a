/*
 * Holds the chart's geometry for both axes. Bars map to x pixels from the bar at the right edge
 * (m_last) and the bar width, and prices map to y linearly between a pane's top and bottom. Every
 * method that changes the viewport ends in clamp(). clamp() keeps m_last inside the bars and sets
 * follow-latest again whenever the newest bar is at the right edge.
 */
#include "chart/ChartViewport.h"

#include <algorithm>
#include <cmath>

namespace velmora {

void ChartViewport::setPlotWidth(double pixels)
{
    m_plotWidth = std::max(0.0, pixels);
    clamp();
}

void ChartViewport::setBarCount(int count)
{
    m_count = std::max(0, count);
    if (m_follow)
        m_last = m_count - 1;
    clamp();
}

void ChartViewport::reset(int count)
{
    m_follow = true;
    m_scrollRest = 0;
    setBarCount(count);
}

int ChartViewport::capacity() const
{
    // Example: 400 px at 8 px per bar holds 50 bars. A plot of zero width still counts as one bar.
    return std::max(1, int(m_plotWidth / m_barWidth));
}

int ChartViewport::lastVisible() const
{
    return m_count == 0 ? -1 : m_last;
}

int ChartViewport::firstVisible() const
{
    return m_count == 0 ? -1 : std::max(0, m_last - capacity() + 1);
}

void ChartViewport::clamp()
{
    if (m_count == 0) {
        m_last = -1;
        return;
    }
    // at least one screen of bars when there are that many: the first bar stops at the left
    const int lowest = std::min(m_count - 1, capacity() - 1);
    m_last = std::clamp(m_last, lowest, m_count - 1);
    // Following is derived here, so scrolling back onto the newest bar resumes following.
    m_follow = m_last == m_count - 1;
}

void ChartViewport::zoom(int steps, double anchorX)
{
    const double width =
        std::clamp(m_barWidth * std::pow(ZoomFactor, steps), MinBarWidth, MaxBarWidth);
    if (width == m_barWidth)
        return;
    const double anchor = std::clamp(anchorX, 0.0, m_plotWidth);
    // bars (fractional) from the anchor to the right edge, before and after
    const double anchored = m_last - (m_plotWidth - anchor) / m_barWidth;
    m_barWidth = width;
    // A following chart keeps the newest bar at the right edge instead.
    if (!m_follow)
        m_last = int(std::lround(anchored + (m_plotWidth - anchor) / m_barWidth));
    clamp();
}

void ChartViewport::scrollBy(double pixels)
{
    m_scrollRest += pixels;
    // The quotient truncates toward zero and the remainder is carried. Example: at 8 px per bar,
    // two drags of 5 px move one bar and leave 2 px.
    const int bars = int(m_scrollRest / m_barWidth);
    if (bars == 0)
        return;
    m_scrollRest -= bars * m_barWidth;
    m_last -= bars;
    m_follow = false;
    clamp();
}

void ChartViewport::home()
{
    m_scrollRest = 0;
    m_last = m_count - 1;
    clamp();
}

double ChartViewport::xOf(int bar) const
{
    // m_last is centred half a bar inside the right edge. Example: at 400 px wide and 8 px per
    // bar, its centre is at 396.
    return m_plotWidth - (m_last - bar + 0.5) * m_barWidth;
}

int ChartViewport::barAt(double x) const
{
    if (m_count == 0 || x < 0 || x >= m_plotWidth)
        return -1;
    // The inverse of xOf. A position beyond the first or the last bar gives -1.
    const int bar = m_last - int(std::floor((m_plotWidth - x) / m_barWidth));
    return bar >= 0 && bar < m_count ? bar : -1;
}

PriceScale PriceScale::fit(double low, double high, double top, double bottom, double tick)
{
    if (!(tick > 0))
        tick = 1;
    if (!(high >= low)) {
        low = 0;
        high = 1;
    }
    // Example: low = high = 100 with a tick of 1 opens to 90..110. The 6% margin then gives
    // 88.8..111.2.
    if (high - low < tick) {
        low -= 10 * tick;
        high += 10 * tick;
    }
    const double margin = (high - low) * 0.06;
    PriceScale scale;
    scale.low = low - margin;
    scale.high = high + margin;
    scale.top = top;
    scale.bottom = bottom;
    return scale;
}

double PriceScale::yOf(double price) const
{
    // y grows downward, so high maps to top and low to bottom.
    return bottom - (price - low) / (high - low) * (bottom - top);
}

double PriceScale::priceAt(double y) const
{
    return low + (bottom - y) / (bottom - top) * (high - low);
}

} // namespace velmora
