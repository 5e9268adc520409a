#include "market/grid/GridColumn.h"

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
    if (id == QMetaType::ULongLong) {
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(qint64(v));
    }
    if (isIntegerType(id))
        return QVariant(value.toLongLong());
    if (isFloatType(id)) {
        const double d = value.toDouble();
        // Only whole numbers fit an integer column; rounding would show a wrong volume.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e18)
            return std::nullopt;
        return QVariant(qint64(d));
    }
    if (id == QMetaType::QString) {
        bool ok = false;
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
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
    for (qsizetype i = end - 3; i > start; i -= 3)
        text.insert(i, u',');
    return text;
}

} // namespace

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
        if (value.metaType().id() == QMetaType::QString)
            return value.toString();
        return QString::number(value.toLongLong());
    case ValueType::Float: {
        if (value.metaType().id() == QMetaType::QString)
            return value.toString();
        const double d = value.toDouble();
        if (decimals < 0)
            return QString::number(d, 'g', QLocale::FloatingPointShortest);
        return groupedFixed(d, decimals, groupThousands);
    }
    }
    return value.toString();
}

} // namespace velmora
