#pragma once

#include "gateway/GbkText.h"

#include <QString>
#include <QVariant>

#include <cstddef>

namespace velmora {

// Cell and message texts the record stores share.
class RecordText
{
public:
    // A fixed-width record field as delivered, and trimmed of blanks.
    template<std::size_t N>
    static QString field(const char (&text)[N])
    {
        return GbkText::read(text);
    }
    template<std::size_t N>
    static QString trimmed(const char (&text)[N])
    {
        return GbkText::read(text).trimmed();
    }

    // A one-character code as text; the NUL character gives an empty text.
    static QString code(char c);

    // Direction cell: "买   " for '0', "   卖" for '1', `other` for anything else.
    static QString directionCell(char direction, const QString &other);
    static QString directionCell(char direction) { return directionCell(direction, dash()); }
    static QString dash();

    // Prices in status messages: always two decimals.
    static QString messagePrice(double price);

    // The trimmed text of a cell value (null gives empty).
    static QString cellText(const QVariant &value);
};

} // namespace velmora
