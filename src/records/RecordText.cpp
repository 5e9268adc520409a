/*
 * Builds the plain texts the record stores show: one-character codes, direction cells padded
 * toward opposite sides, a dash, two-decimal message prices and trimmed cell values.
 */
#include "records/RecordText.h"

#include "market/PriceFormat.h"

#include <QVariant>

namespace velmora {

QString RecordText::code(char c)
{
    return c == '\0' ? QString() : QString(QLatin1Char(c));
}

QString RecordText::directionCell(char direction, const QString &other)
{
    if (direction == '0')
        return QStringLiteral("买   ");
    if (direction == '1')
        return QStringLiteral("   卖");
    return other;
}

QString RecordText::dash()
{
    return QStringLiteral("-");
}

QString RecordText::messagePrice(double price)
{
    return FormatPrice(2, price);
}

QString RecordText::cellText(const QVariant &value)
{
    // A null value gives an empty text without a conversion.
    return value.isNull() ? QString() : value.toString().trimmed();
}

} // namespace velmora
