/*
 * Gives a column design its behaviour: setDisplayFormat derives decimals and grouping once, coerce
 * turns an incoming value into what the column stores, and displayText turns a stored value into
 * the grid's text. The GridCell overloads answer the common kind-and-type pairs directly and pass
 * every other case through the QVariant overloads, so both paths give the same results.
 */
#include "market/grid/GridColumn.h"

#include "market/PriceFormat.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace velmora {

namespace {

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

std::optional<QVariant> toInteger(const QVariant &value, int id)
{
    if (id == QMetaType::LongLong)
        return value;
    // An unsigned value above the qint64 maximum cannot be stored, so it is refused rather than
    // turned into a negative number.
    if (id == QMetaType::ULongLong) {
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(qint64(v));
    }
    if (isIntegerType(id))
        return QVariant(value.toLongLong());
    if (isFloatType(id)) {
        // 9.0e18 stays under the qint64 maximum of about 9.22e18, so the cast below cannot
        // overflow; 12.0 becomes 12, while 12.5 and NaN are refused.
        const double d = value.toDouble();
        // Only whole numbers fit an integer column; rounding would show a wrong volume.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e18)
            return std::nullopt;
        return QVariant(qint64(d));
    }
    if (id == QMetaType::QString) {
        bool ok = false;
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        // Text that does not parse is kept as the original value, not refused: " 42 " becomes 42,
        // while a mark such as "-" stays text.
        return ok ? QVariant(v) : value;
    }
    return std::nullopt;
}

std::optional<QVariant> toFloat(const QVariant &value, int id)
{
    if (id == QMetaType::Double)
        return value;
    if (isFloatType(id) || isIntegerType(id))
        return QVariant(value.toDouble());
    if (id == QMetaType::QString) {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        return ok ? QVariant(v) : value;
    }
    return std::nullopt;
}

QString groupedFixed(double value, int decimals, bool group)
{
    // For -0.004 at two decimals the text is "-0.00": three zeros and one point make 4, one less
    // than its 5 characters, so the sign is dropped.
    QString text = QString::number(value, 'f', decimals);
    // A tiny negative amount rounds to zero: show "0.00", not "-0.00".
    if (text.startsWith(u'-') && text.count(u'0') + text.count(u'.') == text.size() - 1)
        text.remove(0, 1);
    if (!group)
        return text;
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    qsizetype end = text.indexOf(u'.');
    if (end < 0)
        end = text.size();
    // Digits only: "inf" and "nan" keep their own spelling.
    for (qsizetype i = start; i < end; ++i) {
        if (!text.at(i).isDigit())
            return text;
    }
    // Commas go in from the right, so positions to the left do not shift: "1234567.89" gets one
    // before index 4, then before index 1, giving "1,234,567.89". The i > start test keeps a comma
    // from following the sign.
    for (qsizetype i = end - 3; i > start; i -= 3)
        text.insert(i, u',');
    return text;
}

QString numberText(const GridColumn &column, double d)
{
    // With no display format, the text is the shortest one that reads back as the same double,
    // such as "0.1".
    if (column.decimals < 0)
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    return groupedFixed(d, column.decimals, column.groupThousands);
}

// Powers of ten for decimals 0 to 18, the range GridCell::price clamps decimals to, used to turn
// price units back into a number.
constexpr double kTens[19] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                              1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

} // namespace

// For ",0.00;-,0.00" the positive section is ",0.00": it has a comma, so grouping is on, and two
// zeros follow the point, so decimals is 2. "0" gives 0 decimals and an empty format gives -1.
void GridColumn::setDisplayFormat(const QString &format)
{
    displayFormat = format;
    const QString positive = format.section(u';', 0, 0);
    groupThousands = positive.contains(u',');
    const qsizetype point = positive.indexOf(u'.');
    if (positive.isEmpty()) {
        decimals = -1;
    } else if (point < 0) {
        decimals = 0;
    } else {
        decimals = 0;
        for (qsizetype i = point + 1; i < positive.size() && positive.at(i) == u'0'; ++i)
            ++decimals;
    }
}

std::optional<QVariant> GridColumn::coerce(const QVariant &value) const
{
    // Null is a valid stored value, not a failure: it returns an empty QVariant, while nullopt
    // means refused.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int id = value.metaType().id();
    switch (type) {
    case ValueType::Text:
        if (id == QMetaType::QString)
            return value;
        if (isIntegerType(id) || isFloatType(id) || value.canConvert<QString>())
            return QVariant(value.toString());
        return std::nullopt;
    case ValueType::Integer:
        return toInteger(value, id);
    case ValueType::Float:
        return toFloat(value, id);
    }
    return std::nullopt;
}

QString GridColumn::displayText(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case ValueType::Text:
        return value.toString();
    case ValueType::Integer:
        // A number column may hold a text mark kept by coerce, and it is shown as written.
        // Integers are shown plain, without grouping or decimals.
        if (value.metaType().id() == QMetaType::QString)
            return value.toString();
        return QString::number(value.toLongLong());
    case ValueType::Float: {
        if (value.metaType().id() == QMetaType::QString)
            return value.toString();
        return numberText(*this, value.toDouble());
    }
    }
    return value.toString();
}

std::optional<GridCell> GridColumn::coerce(const GridCell &cell) const
{
    using Kind = GridCell::Kind;
    switch (cell.kind()) {
    case Kind::Null:
        return cell;
    case Kind::Text:
        if (type == ValueType::Text)
            return cell;
        break;
    case Kind::Integer:
        if (type == ValueType::Integer)
            return cell;
        if (type == ValueType::Float)
            return GridCell::number(double(cell.integerValue()));
        break;
    case Kind::Float:
        if (type == ValueType::Float)
            return cell;
        break;
    case Kind::Price:
        if (type == ValueType::Text)
            return cell;
        if (type == ValueType::Float) {
            // The number the price's text reads as: units / 10^decimals is that number
            // exactly, as both are the double nearest to the decimal text.
            if (const std::optional<std::int64_t> units =
                    PriceUnits(cell.decimals(), cell.numberValue()))
                return GridCell::number(double(*units) / kTens[cell.decimals()]);
            // When PriceUnits gives no value, the shown text is parsed instead, and a text that is
            // not a number keeps the price cell as a mark.
            const QString shown = cell.text();
            bool ok = false;
            const double v = shown.toDouble(&ok);
            return ok ? GridCell::number(v) : cell;
        }
        break;
    }
    // What is left converts as its QVariant would.
    const std::optional<QVariant> stored = coerce(cell.toVariant());
    // The remaining pairs go through the QVariant overload: a Text cell "15" in an integer column
    // becomes integer 15, while a price "3.50" offered to an integer column fails to parse and
    // comes back as a Text cell.
    if (!stored)
        return std::nullopt;
    return GridCell::fromVariant(*stored);
}

QString GridColumn::displayText(const GridCell &cell) const
{
    using Kind = GridCell::Kind;
    switch (cell.kind()) {
    case Kind::Null:
        return {};
    case Kind::Text:
    case Kind::Price:
        return cell.text();
    case Kind::Integer:
        if (type == ValueType::Integer)
            return QString::number(cell.integerValue());
        break;
    case Kind::Float:
        if (type == ValueType::Float)
            return numberText(*this, cell.numberValue());
        break;
    }
    // Mismatched number kinds, such as an integer cell in a float column, are formatted through
    // the QVariant overload.
    return displayText(cell.toVariant());
}

} // namespace velmora
