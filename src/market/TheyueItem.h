#pragma once

#include <QString>

namespace velmora {

// One member of an instrument group. Group lines carry only code and name; exchange (its
// display text) and product code are filled where the item comes from the instruments grid.
struct TheyueItem
{
    QString code;
    QString name;
    QString exchange;
    QString product;

    friend bool operator==(const TheyueItem &, const TheyueItem &) = default;
};

} // namespace velmora
