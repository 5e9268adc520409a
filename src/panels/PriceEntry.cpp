/*
 * Picks a start from the tick's shortest text, then selects from there to the end of the price
 * text.
 */
#include "panels/PriceEntry.h"

#include <QLineEdit>

#include <algorithm>

namespace velmora {

void SelectReplaceablePricePart(QLineEdit *edit, double tick)
{
    if (!(tick > 0.0))
        tick = 1.0;
    const QString tickText = QString::number(tick, 'g', 15);
    const QString price = edit->text();
    int start = -1;
    if (tickText.contains(QLatin1Char('.'))) {
        const qsizetype point = price.indexOf(QLatin1Char('.'));
        if (point >= 0)
            start = int(point) + 1;
    } else {
        // For tick 10 on price "3450", start is 4 - 2 = 2, so "50" is selected.
        start = std::max(0, int(price.size() - tickText.size()));
    }
    if (edit->hasSelectedText())
        return;
    if (start < 0)
        edit->setCursorPosition(int(price.size()));
    else
        edit->setSelection(start, int(price.size()) - start);
}

} // namespace velmora
