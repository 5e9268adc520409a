#pragma once

#include "config/MainFormPos.h"

#include <QRect>
#include <QSize>

namespace velmora {

// Where the main window opens, from the saved position ("MainFormPos").
class WindowPlacement
{
public:
    // A missing width or height keeps the design size; a missing coordinate centres the
    // window on `screen` along that axis; a negative coordinate becomes 0. The size never
    // goes below `minimum`.
    static QRect resolve(const MainFormPos &saved, const QSize &designSize, const QSize &minimum,
                         const QRect &screen);
    // The values saved at exit.
    static MainFormPos capture(const QRect &geometry);
};

} // namespace velmora
