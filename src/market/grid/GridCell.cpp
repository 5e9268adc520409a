/*
 * Converts grid cells to and from QVariant and compares them. fromVariant keeps only qint64 and
 * double as numbers and stores any other value with a text form as pooled text. toVariant gives a
 * price as its FormatPrice text, so a price sent out and read back becomes a Text cell.
 */
#include "market/grid/GridCell.h"

#include "market/PriceFormat.h"

namespace velmora {

GridCell GridCell::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
        return integer(value.toLongLong());
    case QMetaType::Double:
        return number(value.toDouble());
    case QMetaType::QString:
        return text(QStringView(*static_cast<const QString *>(value.constData())));
    default:
        break;
    }
    if (!value.canConvert<QString>())
        return {};
    return text(value.toString());
}

QString GridCell::text() const
{
    switch (m_kind) {
    case Kind::Text:
        return TextPool::instance().text(m_text);
    case Kind::Price:
        return FormatPrice(m_decimals, m_number);
    default:
        return {};
    }
}

QVariant GridCell::toVariant() const
{
    switch (m_kind) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QVariant(m_integer);
    case Kind::Float:
        return QVariant(m_number);
    case Kind::Text:
    case Kind::Price:
        return QVariant(text());
    }
    return {};
}

// Cells of different kinds never compare equal, even when they read as the same text. Prices also
// compare decimals, so 1.5 at one decimal differs from 1.5 at two.
bool operator==(const GridCell &a, const GridCell &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case GridCell::Kind::Null:
        return true;
    case GridCell::Kind::Integer:
        return a.m_integer == b.m_integer;
    case GridCell::Kind::Float:
        return a.m_number == b.m_number;
    case GridCell::Kind::Text:
        return a.m_text == b.m_text;
    case GridCell::Kind::Price:
        return a.m_number == b.m_number && a.m_decimals == b.m_decimals;
    }
    return false;
}

} // namespace velmora
