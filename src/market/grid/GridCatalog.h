#pragma once

#include "market/grid/GridColumnSet.h"

#include <array>

namespace velmora {

// The eleven grids of the main window: the quote board, then the ten record grids in the
// order of the main window's view table.
enum class GridId {
    Info,             // cxViewInfo, quote board "行情"
    Money,            // viewMoney "资金"
    GuaDan,           // cxGridViewGuaDan, pending orders "挂单"
    WeiTuo,           // cxViewWeiTuo, orders "委托"
    ParkedOrder,      // cxViewParkedOrder, conditional and parked orders "条件预埋"
    ChengJiaoDetail,  // cxViewChengJiaoDetail, trade detail
    ChengJiaoCollect, // cxViewChengJiaoCollect, trade summary
    ChiCangCollect,   // cxViewChiCangCollect, position summary
    ChiCangDetail,    // cxViewChiCangDetail, position detail
    ChiCangGroup,     // cxViewChiCangGroup, combination positions
    HeYue,            // cxViewHeYue, instruments "合约"
};

// The designed column sets of the eleven grids. The sets are built once, never change and
// live for the whole run, so stores may keep references to them on any thread.
class GridCatalog
{
public:
    static constexpr int GridCount = 11;

    static const GridColumnSet &columns(GridId grid);
    // By view name ("cxViewWeiTuo"); nullptr when no grid has that name.
    static const GridColumnSet *findByViewName(QStringView viewName);
    // Every grid in GridId order.
    static const std::array<GridId, GridCount> &allGrids();
    // The ten record grids in the main window's view table order (all but the quote board).
    static const std::array<GridId, GridCount - 1> &recordGrids();
    // The column holding the account id; empty for a grid without one.
    static QStringView accountColumn(GridId grid);
};

} // namespace velmora
