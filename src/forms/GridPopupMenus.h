#pragma once

#include "market/grid/GridCatalog.h"

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace velmora {

// The popup menus of the main window's grids: their names and items in order ("-" is a
// separator). Actions carry no behaviour here; the action wiring connects to them by text.
class GridPopupMenus
{
public:
    enum class Menu {
        Quote,           // mnuPopSetTblinfo
        PendingOrders,   // mnuPopTblGuaDan
        Orders,          // MnuPopSetTblWeiTuo
        TradeDetail,     // mnuPopSetTblChengJiaoDetail
        TradeSummary,    // mnuPopSetTblChengJiaoCollect
        PositionSummary, // mnuPopSetTblChiCangCollect
        PositionDetail,  // mnuPopSetTblChiCangDetail
        Combination,     // mnuPopSetTblChiCangGroup
        Instruments,     // mnuPopSetTblHeYue
        Funds,           // mnuMoney
        ParkedOrders,    // mnuParkedOrder
        ParkedActions,   // mnuParkedAct
    };
    static constexpr int MenuCount = 12;

    // The menu of a grid.
    static Menu menuOf(GridId grid);
    static QString objectName(Menu menu);
    // The name assistive tools announce ("挂单菜单", ...).
    static QString accessibleName(Menu menu);
    static QStringList items(Menu menu);

    // Builds the menu; each action is named objectName(menu) + its item position and carries
    // the item's tag in data() ("反手 (选中)" has tag 1).
    static QMenu *create(Menu menu, QWidget *parent);
    // The first action of `menu` with exactly this text, or null.
    static QAction *action(const QMenu *menu, const QString &text);
    // The clear-position items of the position summary menu and their separator.
    static void setClearItemsVisible(QMenu *positionSummaryMenu, bool visible);
};

} // namespace velmora
