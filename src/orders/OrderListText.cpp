/*
 * Builds the confirmation dialog's texts from order requests. Line formats one request from its
 * fields, and Text joins every line with CR LF. Title picks a heading after scanning the whole
 * list. Prices go through ShortNumber, so 3500.5 prints as "3500.5" and 3500.0 as "3500".
 */
#include "orders/OrderListText.h"

#include "market/DataDictionary.h"

namespace velmora {

QString OrderListText::ShortNumber(double value)
{
    // The 'g' format with 15 significant digits drops trailing zeros and keeps values such as 0.1
    // as "0.1" rather than a long binary expansion.
    return QString::number(value, 'g', 15);
}

QString OrderListText::PricePart(const TOrderItem &item)
{
    // Follow price is tested first, so such a request reads "跟盘价" even if isMarket is set.
    // overTicks 2 gives "跟盘价<超2>" and -1 gives "跟盘价<超-1>".
    if (item.priceType == '1') {
        QString text = QStringLiteral("跟盘价");
        if (item.overTicks != 0)
            text += QStringLiteral("<超") + QString::number(item.overTicks) + QLatin1Char('>');
        return text;
    }
    if (item.isMarket)
        return QStringLiteral("市价");
    return ShortNumber(item.price);
}

QString OrderListText::Line(const TOrderItem &item)
{
    QString line = QStringLiteral("账户[") + item.account + QStringLiteral("] 合约[") +
                   item.instrument + QStringLiteral("] 买卖[") +
                   (item.direction == '0' ? QStringLiteral("买") : QStringLiteral("卖")) +
                   QStringLiteral("] 开平[") + OffsetFlagText(item.offset).trimmed() +
                   QStringLiteral("] 数量[") + QString::number(item.volume) +
                   QStringLiteral("] 价格[") + PricePart(item) + QLatin1Char(']');
    if (item.isConditional) {
        QString condition = ContingentConditionText(item.condition);
        // Only the condition text before "条件价" is kept, and the stop price is appended in its
        // place. A text without that word is kept whole.
        const qsizetype cut = condition.indexOf(QStringLiteral("条件价"));
        if (cut >= 0)
            condition.truncate(cut);
        line += QStringLiteral(" 触发条件[") + condition + ShortNumber(item.stopPrice) +
                QLatin1Char(']');
    }
    return line;
}

QString OrderListText::Text(const TOrderList &list)
{
    QString text;
    for (const TOrderItem &item : list)
        text += Line(item) + QStringLiteral("\r\n");
    return text;
}

QString OrderListText::Title(const TOrderList &list)
{
    bool parked = false;
    bool conditional = false;
    for (const TOrderItem &item : list) {
        parked = parked || item.isParked;
        conditional = conditional || item.isConditional;
    }
    // Parked outranks conditional: a list with one parked and one conditional request gets the
    // title "预埋单确认 (总计: 2条)".
    const QString title = parked        ? QStringLiteral("预埋单确认")
                          : conditional ? QStringLiteral("条件单确认")
                                        : QStringLiteral("下单确认");
    return title + QStringLiteral(" (总计: ") + QString::number(list.size()) +
           QStringLiteral("条)");
}

} // namespace velmora
