/*
 * Computes the main window's sizes and positions from plain values, with no widget or screen
 * queries.
 */
#include "forms/WindowPlacement.h"

#include <algorithm>

namespace velmora {

namespace {

// Of the available area a first-run window takes; the rest shows it is a window.
constexpr int FirstRunPercent = 90;

} // namespace

QSize WindowPlacement::firstRunSize(const QSize &designSize, const QRect &screen)
{
    // Clamps 90% of the available length between the design length and the available length, the
    // screen winning last: available 1920 with design 1024 gives 1728, design 1800 gives 1800,
    // design 2000 gives 1920.
    const auto along = [](int design, int available) {
        return std::min(std::max(available * FirstRunPercent / 100, design), available);
    };
    return QSize(along(designSize.width(), screen.width()),
                 along(designSize.height(), screen.height()));
}

QRect WindowPlacement::resolve(const MainFormPos &saved, const QSize &designSize,
                               const QSize &minimum, const QRect &screen)
{
    const QSize firstRun = firstRunSize(designSize, screen);
    const int width = std::max(saved.width.value_or(firstRun.width()), minimum.width());
    const int height = std::max(saved.height.value_or(firstRun.height()), minimum.height());
    // Centring uses the final width, e.g. width 1728 on a screen at x 0 and 1920 wide gives x 96;
    // a window wider than the screen centres to a negative x, which the return lifts to 0.
    const int x = saved.x ? std::max(*saved.x, 0) : screen.x() + (screen.width() - width) / 2;
    const int y = saved.y ? std::max(*saved.y, 0) : screen.y() + (screen.height() - height) / 2;
    return QRect(std::max(x, 0), std::max(y, 0), width, height);
}

int WindowPlacement::quoteBoardHeight(int rows, int rowHeight, int chromeHeight, int designHeight,
                                      int windowHeight)
{
    const int wanted = chromeHeight + std::max(rows, 0) * rowHeight;
    // The design height is applied last, so it wins over the half-window cap: 20 rows of 20 with
    // chrome 60 want 460, an 800 window caps that at 400, and a design height of 500 would still
    // give 500.
    return std::max(std::min(wanted, windowHeight / 2), designHeight);
}

MainFormPos WindowPlacement::capture(const QRect &geometry)
{
    MainFormPos pos;
    pos.x = geometry.x();
    pos.y = geometry.y();
    pos.width = geometry.width();
    pos.height = geometry.height();
    return pos;
}

} // namespace velmora
