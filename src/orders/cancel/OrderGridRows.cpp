/*
 * Turns rows of the pending-orders and orders grids into CancelRow values by looking up each cell
 * by column name, with one name table per grid. RowsInShownOrder rebuilds the visible sort over
 * the whole source table, so rows hidden by the filter still come back, ordered like the shown
 * ones. PriceColumn and RemainingColumn hand out two of those names for in-place editing.
 */
#include "orders/cancel/OrderGridRows.h"

#include "market/grid/GridBinding.h"

#include <QAbstractItemModel>
#include <QSortFilterProxyModel>

namespace velmora {

namespace {

struct OrderColumns
{
    QStringView account, orderNumber, exchange, instrument, direction, offset, status, hedge, time,
        volume, remaining, sequence, price;
};

// The order number is the exchange's, untrimmed: the library matches it as the exchange gave it.
constexpr OrderColumns PendingColumns{
    u"colNotTradeUserID",   u"colGuaDanOrderSysIDOrg", u"colGuaDanExchangeID",
    u"colGuaDanInstrument", u"colGuaDanSell",          u"colGuaDanClose",
    u"colGuaDanStatus",     u"colGuaDanHedge",         u"colNotTradeOrderTime",
    u"colGuaDanNumber",     u"colGuanDanNumberTotal",  u"colGuaDanSequence",
    u"colGuaDanPrice"};
constexpr OrderColumns OrdersColumns{
    u"colOrderUserID",       u"colWeiTuoOrderSysIDOrg", u"colWeiTuoExhcangeID",
    u"colWeiTuoInstrument",  u"colWeiTuoSell",          u"colWeiTuoClose",
    u"colWeiTuoOrderStatus", u"colWeiTuoHedge",         u"cxViewWeiTuoColumn3",
    u"colWeiTuoNumber",      u"colWeiTuoNumberTotal",   u"cxViewWeiTuoColumn5",
    u"colWeiTuoPrice"};

// Any grid other than Pending reads by the orders-grid names.
const OrderColumns &columnsOf(OrderGridRows::Grid grid)
{
    return grid == OrderGridRows::Grid::Pending ? PendingColumns : OrdersColumns;
}

} // namespace

CancelRow OrderGridRows::Row(const QAbstractItemModel *model, int row, Grid grid)
{
    const OrderColumns &columns = columnsOf(grid);
    auto text = [model, row](QStringView column) {
        return GetShownCell(model, row, column).toString();
    };
    CancelRow order;
    order.account = text(columns.account);
    order.orderNumber = text(columns.orderNumber);
    order.exchange = text(columns.exchange);
    order.instrument = text(columns.instrument);
    order.direction = text(columns.direction);
    order.offset = text(columns.offset);
    order.status = text(columns.status);
    order.hedge = text(columns.hedge);
    order.time = text(columns.time);
    // The shown price text is kept, trimmed, alongside the parsed number, so shownPrice can repeat
    // what the grid displays.
    order.priceText = text(columns.price).trimmed();
    // The integer fields are set only when their cell reads as an integer; otherwise they keep
    // CancelRow's default of 0. The one scratch value is reused for all three.
    qint32 number = 0;
    if (GetShownInteger(model, row, columns.volume, number))
        order.volume = number;
    if (GetShownInteger(model, row, columns.remaining, number))
        order.remaining = number;
    if (GetShownInteger(model, row, columns.sequence, number))
        order.sequence = number;
    GetShownFloat(model, row, columns.price, order.price);
    return order;
}

QList<CancelRow> OrderGridRows::Rows(const QAbstractItemModel *model, Grid grid)
{
    QList<CancelRow> rows;
    // A null model yields an empty list.
    for (int row = 0; model && row < model->rowCount(); ++row)
        rows.append(Row(model, row, grid));
    return rows;
}

QList<CancelRow> OrderGridRows::RowsInShownOrder(const QSortFilterProxyModel *shown, Grid grid)
{
    if (!shown || !shown->sourceModel())
        return {};
    // A second proxy with no filter but the shown view's sort role, column and order. It lives
    // only for this call; the rows are copied out as values before it goes.
    QSortFilterProxyModel unfiltered;
    unfiltered.setSourceModel(shown->sourceModel());
    unfiltered.setSortRole(shown->sortRole());
    unfiltered.sort(shown->sortColumn(), shown->sortOrder());
    return Rows(&unfiltered, grid);
}

QStringView OrderGridRows::PriceColumn(Grid grid)
{
    return columnsOf(grid).price;
}

QStringView OrderGridRows::RemainingColumn(Grid grid)
{
    return columnsOf(grid).remaining;
}

} // namespace velmora
