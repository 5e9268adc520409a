/*
 * Computes a closing limit price in four steps. It takes the base chosen by the side, falls back
 * to the closing side's limit price, shifts the base by the side's ticks, and rounds onto the tick
 * grid. The result is then clamped to whichever of the day's limits are usable.
 */
#include "orders/levels/ClosePrice.h"

#include <algorithm>
#include <cmath>

namespace velmora {

double closePrice(const LevelSide &side, bool sell, double levelPrice, const TickView &tick,
                  double priceTick)
{
    using B = LevelSide::Base;
    const double step = priceTick > 0.0 ? priceTick : 1.0;
    const double limit = sell ? tick.lower : tick.upper;
    double base = 0.0;
    switch (side.base) {
    case B::Counter:
        base = sell ? tick.bid : tick.ask;
        break;
    case B::Own:
        base = sell ? tick.ask : tick.bid;
        break;
    case B::Limit:
        base = limit;
        break;
    case B::Level:
        base = levelPrice;
        break;
    }
    // The fallback also applies when the base itself was the limit; if that is unusable too, the
    // result is 0.
    if (!TickView::usable(base))
        base = limit;
    if (!TickView::usable(base))
        return 0.0;
    const double moved = base + (sell ? -side.baseTicks : side.baseTicks) * step;
    // a sell rounds down, a buy up, so the move never ends short of what was asked
    const double units = moved / step;
    // Example: a buy with tick 0.2 and a moved price of 10.23 gives units 51.15, which ceils to
    // 52, a price of 10.4; a sell floors to 10.2. The 1e-6 keeps an on-grid value such as
    // 50.9999999 units at 51.
    double price = (sell ? std::floor(units + 1e-6) : std::ceil(units - 1e-6)) * step;
    if (TickView::usable(tick.lower))
        price = std::max(price, tick.lower);
    if (TickView::usable(tick.upper))
        price = std::min(price, tick.upper);
    // A clamp or a move that leaves nothing positive returns 0.
    return price > 0.0 ? price : 0.0;
}

} // namespace velmora
