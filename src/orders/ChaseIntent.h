#pragma once

#include "orders/OrderIntent.h"

namespace velmora {

// The arguments of actOrder::SubmitChaseOrder (local conditional orders).
struct ChaseIntent
{
    QString accountOrGroup;
    bool isGroup = false;
    QString instrument;
    QString direction;
    QString offset;
    QString hedge;
    int volume = 0;
    int priceMode = OrderIntent::SpecifiedPrice;
    // 0 bid, 1 ask, 2 upper limit, 3 lower limit; anything else keeps givenPrice.
    int priceSource = 0;
    double givenPrice = 0.0;
    // Ticks added for a buy (subtracted for a sell) to the price taken.
    int overTicks = 0;
    int waitSeconds = 0;
    int maxChaseTicks = 0;
    bool limitChase = false;
    bool reorder = false;
    // Hand the orders to the re-order manager (see ChaseTemplate).
    bool armReorder = false;
    int confirmMode = -1;
    bool fromPanel = false;
    bool isMarket = false;
};

} // namespace velmora
