#pragma once

#include <QString>

namespace velmora {

// One row of the pending-orders or orders grid as the cancel and modify actions read it. Texts
// are the cells as the grid holds them: the order number untrimmed, the exchange as its
// display name, direction and offset as shown.
struct CancelRow
{
    QString account;
    QString orderNumber;
    QString exchange; // display name, e.g. "上期所"
    QString instrument;
    QString direction;
    QString offset;
    QString status;
    int volume = 0;    // order volume
    int remaining = 0; // volume not yet filled
    double price = 0;
    QString priceText; // the price as shown; empty: the number in its shortest form
    QString hedge;
    // Order time and sequence, for the oldest/newest hot-key cancels.
    QString time;
    qint64 sequence = 0;

    // The volume the grids show: the order volume while not yet triggered, else the remaining.
    int shownVolume() const { return status == QStringLiteral("尚未触发") ? volume : remaining; }
    QString shownPrice() const
    {
        return priceText.isEmpty() ? QString::number(price, 'g', 15) : priceText;
    }
};

} // namespace velmora
