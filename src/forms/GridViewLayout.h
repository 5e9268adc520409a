#pragma once

#include "market/grid/ColumnLayout.h"

#include <functional>

class QTableView;

namespace velmora {

// Moves a grid's column layout between its header view and ColumnLayout (order, widths,
// visibility, alignment). The rules of what is saved and restored are ColumnLayout's.
class GridViewLayout
{
public:
    using SetAlignment = std::function<void(int column, Qt::Alignment alignment)>;

    // The layout the view shows, in display order. A hidden column reports the width it will
    // have when shown again, taken from `known` (the layout last applied) when the view
    // cannot tell.
    static ColumnLayout::Columns read(const QTableView &view, const GridColumnSet &columns,
                                      const ColumnLayout::Columns &known);
    // Shows the layout: order, widths and visibility on the header; alignment through
    // `setAlignment` when given.
    static void apply(QTableView &view, const ColumnLayout::Columns &layout,
                      const SetAlignment &setAlignment);
    // Widens each shown column narrower than its header text or the content of the rows in
    // view (at most MeasuredRows of them, from the top row shown), up to `maxWidth`; never
    // narrows one. Returns how many columns were widened.
    static constexpr int MeasuredRows = 40;
    static int widenToContents(QTableView &view, int maxWidth);

    static Qt::Alignment toQt(GridColumn::Alignment alignment);
    static GridColumn::Alignment fromQt(Qt::Alignment alignment);
};

} // namespace velmora
