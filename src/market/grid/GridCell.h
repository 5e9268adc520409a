#pragma once

#include "market/grid/TextPool.h"

#include <QString>
#include <QVariant>

#include <cstdint>

namespace velmora {

// One stored cell of a record grid, in sixteen bytes with nothing to free: null, a whole
// number, a number, a text (by its number in the TextPool) or a price kept as the number
// and the decimals it is written with. A price reads as the text FormatPrice gives, made
// only when the cell is read (a grid shows a few dozen rows of a day's records).
class GridCell
{
public:
    enum class Kind : std::uint8_t { Null, Integer, Float, Text, Price };

    GridCell() : m_integer(0) {}
    static GridCell integer(qint64 value)
    {
        GridCell cell(Kind::Integer);
        cell.m_integer = value;
        return cell;
    }
    static GridCell number(double value)
    {
        GridCell cell(Kind::Float);
        cell.m_number = value;
        return cell;
    }
    static GridCell text(TextId id)
    {
        GridCell cell(Kind::Text);
        cell.m_text = id;
        return cell;
    }
    static GridCell text(QStringView text)
    {
        return GridCell::text(TextPool::instance().intern(text));
    }
    static GridCell price(double value, int decimals)
    {
        GridCell cell(Kind::Price);
        cell.m_number = value;
        cell.m_decimals = std::uint8_t(decimals < 0 ? 0 : decimals > 18 ? 18 : decimals);
        return cell;
    }
    // A QVariant as the grids stored it: qint64, double, QString or null (other types by their
    // text). Null for a value without a text form.
    static GridCell fromVariant(const QVariant &value);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    qint64 integerValue() const { return m_integer; }
    double numberValue() const { return m_number; }
    TextId textId() const { return m_text; }
    int decimals() const { return m_decimals; }

    // The text of a Text or Price cell.
    QString text() const;
    // What the cell holds as a QVariant: null, qint64, double or QString (a price as its text).
    QVariant toVariant() const;

    friend bool operator==(const GridCell &a, const GridCell &b);
    friend bool operator!=(const GridCell &a, const GridCell &b) { return !(a == b); }

private:
    explicit GridCell(Kind kind) : m_integer(0), m_kind(kind) {}

    union {
        qint64 m_integer;
        double m_number;
        TextId m_text;
    };
    Kind m_kind = Kind::Null;
    std::uint8_t m_decimals = 0;
};

} // namespace velmora
