/*
 * Turns one summary-grid entry into a LevelRow, copying the volume and the three leg values and
 * turning the grid's display texts for direction and hedge back into one-character codes.
 */
#include "orders/levels/LevelRow.h"

#include "market/DataDictionary.h"
#include "orders/LossProfitList.h"

namespace velmora {

LevelRow LevelRow::fromEntry(const LossProfitEntry &entry, std::uint64_t id)
{
    LevelRow row;
    row.id = id;
    row.position.account = entry.position.account.trimmed();
    row.position.instrument = entry.position.instrument.trimmed();
    // "买   " is a long, "   卖" a short
    row.position.direction = entry.position.direction.trimmed() == QStringLiteral("卖") ? '1' : '0';
    const QString hedge = HedgeFlagText(entry.position.hedge.trimmed());
    // A hedge text that does not map to exactly one character falls back to '1', the PositionKey
    // default.
    row.position.hedge = hedge.size() == 1 ? hedge.at(0).toLatin1() : '1';
    row.volume = entry.row.volume;
    row.lossPrice = entry.row.lossPrice;
    row.trailPoints = entry.row.trailPoints;
    row.profitPrice = entry.row.profitPrice;
    return row;
}

} // namespace velmora
