#pragma once

#include "core/road/RequestOrigin.h"

#include <QString>

namespace velmora {

// What the operator asked for: the arguments of actOrder::SubmitOrder.
struct OrderIntent
{
    enum PriceMode { SpecifiedPrice = 0, FollowPrice = 1, MarketPrice = 2 };

    QString accountOrGroup;
    bool isGroup = false;
    QString instrument;
    QString direction; // "0" buy, "1" sell
    QString offset;    // "0", "1", "3", "4"
    QString hedge;     // "1", "2", "3"
    int priceMode = SpecifiedPrice;
    double price = 0.0;
    int volume = 0;
    bool closeAll = false;
    bool isMarket = false;
    bool isParked = false;
    bool isConditional = false;
    // Conditional orders: price kind 0 last, 1 ask, 2 bid; comparison 0 >, 1 >=, 2 <, 3 <=.
    int conditionPriceKind = 0;
    int conditionComparison = 0;
    double stopPrice = 0.0;
    // Negative: no confirmation; else the confirmation dialog mode (see OrderAsk).
    int confirmMode = -1;
    bool fromPanel = false;
    // Where the order came from: the lock, the audit trail's path.
    RequestOrigin origin = RequestOrigin::Panel;
};

} // namespace velmora
