#pragma once

#include "orders/LossProfitList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// One level for the same instrument, direction and hedge across the members of a group: each
// member that holds the position gets one row of its own volume, so at fire time it closes only
// what it holds. Pure.
class GroupLevels
{
public:
    struct Plan
    {
        QList<LossProfitEntry> entries; // one per member holding the position, group order
        QStringList without;            // members that hold none of it
    };

    // `position`'s account is ignored: each entry carries its member's. `holdings`: the
    // position's total volume per account.
    static Plan plan(const QStringList &members, const LossProfitPosition &position,
                     const QHash<QString, int> &holdings, const LossProfitRow &levels,
                     const QString &now);
    // No stop-loss, trailing stop or take-profit given: the members' levels are cleared.
    static bool empty(const LossProfitRow &levels);
    // The event line after the rows were recorded.
    static QString eventText(const QString &group, const Plan &plan);
};

} // namespace velmora
