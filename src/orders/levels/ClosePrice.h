#pragma once

#include "orders/levels/LevelBook.h"
#include "orders/levels/LevelSettings.h"

namespace velmora {

// The price of a level's closing limit order: the side's base (counter price, own-side price,
// the day's limit or the level itself), moved by its ticks towards the counter side, on the
// tick grid and within the day's limits. A base without a price falls back to the limit price
// of the closing side. 0 when there is no price at all.
// `sell`: the order closes a long.
double closePrice(const LevelSide &side, bool sell, double levelPrice, const TickView &tick,
                  double priceTick);

} // namespace velmora
