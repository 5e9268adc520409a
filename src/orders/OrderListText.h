#pragma once

#include "orders/TOrderItem.h"

#include <QString>

namespace velmora {

// The texts of the order confirmation: one line per request and the dialog's title.
class OrderListText
{
public:
    // "账户[A1] 合约[rb2410] 买卖[买] 开平[开仓] 数量[3] 价格[3500.5]", a conditional request
    // followed by " 触发条件[<condition>3490]"; no line end.
    static QString Line(const TOrderItem &item);
    // Every request's line, each followed by CR LF.
    static QString Text(const TOrderList &list);
    // "预埋单确认" when any request is parked, else "条件单确认" when any is conditional, else
    // "下单确认"; then " (总计: N条)".
    static QString Title(const TOrderList &list);
    // The price part: "跟盘价" (with "<超N>" for over-price ticks), "市价", or the price.
    static QString PricePart(const TOrderItem &item);
    // The shortest decimal form of a number (15 significant digits).
    static QString ShortNumber(double value);
};

} // namespace velmora
