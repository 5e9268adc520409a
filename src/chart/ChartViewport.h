#pragma once

namespace velmora {

// Which bars the chart shows and where: bars of equal width side by side, the newest at the
// right edge while the chart follows the latest bar. Zoom changes the width around a point,
// scrolling moves by whole bars and stops at the first and the latest bar; Home follows the
// latest bar again. Only the bars from firstVisible() to lastVisible() are drawn.
class ChartViewport
{
public:
    static constexpr double MinBarWidth = 2;
    static constexpr double MaxBarWidth = 48;
    static constexpr double DefaultBarWidth = 8;
    static constexpr double ZoomFactor = 1.25; // per wheel step

    void setPlotWidth(double pixels);
    // The number of bars; a chart that follows keeps the latest at the right edge.
    void setBarCount(int count);
    // A new set of bars (another instrument or period): back to the latest bar.
    void reset(int count);

    double plotWidth() const { return m_plotWidth; }
    double barWidth() const { return m_barWidth; }
    int barCount() const { return m_count; }
    // The bars that fit side by side.
    int capacity() const;
    int lastVisible() const;
    int firstVisible() const;
    bool followsLatest() const { return m_follow; }

    // Positive steps widen the bars; the bar under anchorX stays under it.
    void zoom(int steps, double anchorX);
    // Positive pixels bring earlier bars into view (the content moves right with the mouse).
    void scrollBy(double pixels);
    void home();

    // Centre of a bar, from the plot's left edge.
    double xOf(int bar) const;
    // The bar at a position; -1 where there is none.
    int barAt(double x) const;

private:
    void clamp();

    double m_plotWidth = 0;
    double m_barWidth = DefaultBarWidth;
    int m_count = 0;
    int m_last = -1; // the bar at the right edge
    bool m_follow = true;
    double m_scrollRest = 0; // pixels not yet a whole bar
};

// Prices to heights of a pane and back.
struct PriceScale
{
    double low = 0;
    double high = 1;
    double top = 0;    // y of `high`
    double bottom = 1; // y of `low`

    // A scale that holds low..high with a margin; a flat range is opened by ten ticks.
    static PriceScale fit(double low, double high, double top, double bottom, double tick);
    double yOf(double price) const;
    double priceAt(double y) const;
    bool holds(double price) const { return price >= low && price <= high; }
};

} // namespace velmora
