#include "forms/WindowPlacement.h"

#include <algorithm>

namespace velmora {

QRect WindowPlacement::resolve(const MainFormPos &saved, const QSize &designSize,
                               const QSize &minimum, const QRect &screen)
{
    const int width = std::max(saved.width.value_or(designSize.width()), minimum.width());
    const int height = std::max(saved.height.value_or(designSize.height()), minimum.height());
    const int x = saved.x ? std::max(*saved.x, 0) : screen.x() + (screen.width() - width) / 2;
    const int y = saved.y ? std::max(*saved.y, 0) : screen.y() + (screen.height() - height) / 2;
    return QRect(std::max(x, 0), std::max(y, 0), width, height);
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
