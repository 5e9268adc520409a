#pragma once

#include "orders/cancel/CancelRow.h"

#include <QList>
#include <QStringView>

class QAbstractItemModel;
class QSortFilterProxyModel;

namespace velmora {

// Reads rows of the pending-orders and orders grids as the cancel and modify actions see them,
// by column name, from the grid's own table or from a view's shown rows over it.
class OrderGridRows
{
public:
    enum class Grid { Pending, Orders };

    static CancelRow Row(const QAbstractItemModel *model, int row, Grid grid);
    // Every row, in the model's order.
    static QList<CancelRow> Rows(const QAbstractItemModel *model, Grid grid);
    // Every row of the table behind `shown`, in the order `shown` sorts them, including rows
    // its filter hides (cancel all walks the grid from the top, filtered or not).
    static QList<CancelRow> RowsInShownOrder(const QSortFilterProxyModel *shown, Grid grid);

    // The two cells modify in place may edit.
    static QStringView PriceColumn(Grid grid);
    static QStringView RemainingColumn(Grid grid);
};

} // namespace velmora
