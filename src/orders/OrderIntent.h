#pragma once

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
    // Where the order came from, for the audit trail and the refusal texts.
    enum class Origin { Panel, FastWindow, HotKey, DoubleClick, Conditional, Chase, Batch, Ladder };
    Origin origin = Origin::Panel;
};

// The path's name in the audit trail and the event line.
inline QString originText(OrderIntent::Origin origin)
{
    using O = OrderIntent::Origin;
    switch (origin) {
    case O::Panel:
        return QStringLiteral("下单板");
    case O::FastWindow:
        return QStringLiteral("快速下单板");
    case O::HotKey:
        return QStringLiteral("热键");
    case O::DoubleClick:
        return QStringLiteral("双击");
    case O::Conditional:
        return QStringLiteral("条件单");
    case O::Chase:
        return QStringLiteral("追单");
    case O::Batch:
        return QStringLiteral("批量委托");
    case O::Ladder:
        return QStringLiteral("价格阶梯");
    }
    return {};
}

} // namespace velmora
