#pragma once

#include "config/MainFormPos.h"

#include <QRect>
#include <QSize>

namespace velmora {

// Where the main window opens, from the saved position ("MainFormPos").
class WindowPlacement
{
public:
    // A missing width or height takes the first-run size along that axis; a missing
    // coordinate centres the window on `screen` along that axis; a negative coordinate
    // becomes 0. The size never goes below `minimum`.
    static QRect resolve(const MainFormPos &saved, const QSize &designSize, const QSize &minimum,
                         const QRect &screen);
    // The size before anything was saved: most of the screen's available area, at least the
    // design size, never larger than the screen.
    static QSize firstRunSize(const QSize &designSize, const QRect &screen);
    // The quote board's height before a docking layout was saved: its header (with the frame
    // and a horizontal scroll bar) plus `rows` rows, at least `designHeight` and at most half
    // of `windowHeight`, so the record tables keep room.
    static int quoteBoardHeight(int rows, int rowHeight, int chromeHeight, int designHeight,
                                int windowHeight);
    // The values saved at exit.
    static MainFormPos capture(const QRect &geometry);
};

} // namespace velmora
