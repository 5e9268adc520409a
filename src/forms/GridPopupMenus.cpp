/*
 * Builds the context menus of the record grids from plain text lists, where "-" stands for a
 * separator. menuOf picks the menu for a grid, items gives its texts, objectName and
 * accessibleName name it, and create turns these into a QMenu. action finds an item by its text.
 * setClearItemsVisible shows or hides the clear-position group. Both work on a menu made by
 * create.
 */
#include "forms/GridPopupMenus.h"

#include <QAction>
#include <QMenu>

namespace velmora {

namespace {

// This must differ from every item text, because create tells separators apart by this value
// alone.
const QString Sep = QStringLiteral("-");
const QString ClearAccount = QStringLiteral("清仓 (账户)(&U)");
const QString ClearAll = QStringLiteral("清仓 (全部)(&C)");
// create compares against this text to tag the reverse-position item, so it must match the menu
// entry exactly.
const QString BackHand = QStringLiteral("反手 (选中)");

// The shared list of the trade detail, trade summary, position detail, combination and instruments
// menus.
QStringList plainRecordItems()
{
    return {QStringLiteral("显示所有数据(&S)"),     Sep,
            QStringLiteral("设置列头显示(&T)"),     QStringLiteral("自动调整列宽(&A)"),
            QStringLiteral("列表显示风格设置(&L)"), Sep,
            QStringLiteral("数据导出(&O)")};
}

// The pending-orders and orders menus differ only in the accelerator of the selected parked-cancel
// item, passed in as "(&Q)" or "(&P)".
QStringList orderItems(const QString &parkedSelectedAccel)
{
    return {QStringLiteral("显示所有数据(&S)"),
            Sep,
            QStringLiteral("设置列头显示(&T)"),
            QStringLiteral("自动调整列宽(&A)"),
            QStringLiteral("列表显示风格设置(&L)"),
            Sep,
            QStringLiteral("预埋撤单(选中)") + parkedSelectedAccel,
            QStringLiteral("预埋撤单(全部)(&Q)"),
            Sep,
            QStringLiteral("撤单(选中)(&C)"),
            QStringLiteral("全撤(全部)(&D)"),
            Sep,
            QStringLiteral("数据导出(&O)")};
}

// The two parked-order menus differ only in the texts of their two delete items.
QStringList parkedItems(const QString &deleteSelected, const QString &deleteAll)
{
    return {QStringLiteral("显示所有数据(&S)"),
            Sep,
            QStringLiteral("设置列头显示(&T)"),
            QStringLiteral("自动调整列宽(&A)"),
            QStringLiteral("列表显示风格设置(&L)"),
            Sep,
            deleteSelected,
            deleteAll,
            Sep,
            QStringLiteral("刷新(&R)"),
            Sep,
            QStringLiteral("数据导出(&O)")};
}

// Position of the separator that opens the clear-position group of the position summary menu.
constexpr int ClearSeparatorIndex = 5;

} // namespace

GridPopupMenus::Menu GridPopupMenus::menuOf(GridId grid)
{
    switch (grid) {
    case GridId::Info:
        return Menu::Quote;
    case GridId::Money:
        return Menu::Funds;
    case GridId::GuaDan:
        return Menu::PendingOrders;
    case GridId::WeiTuo:
        return Menu::Orders;
    case GridId::ParkedOrder:
        return Menu::ParkedOrders;
    case GridId::ChengJiaoDetail:
        return Menu::TradeDetail;
    case GridId::ChengJiaoCollect:
        return Menu::TradeSummary;
    case GridId::ChiCangCollect:
        return Menu::PositionSummary;
    case GridId::ChiCangDetail:
        return Menu::PositionDetail;
    case GridId::ChiCangGroup:
        return Menu::Combination;
    case GridId::HeYue:
        // The instruments grid shares the fallback below, which also catches any value outside the
        // switch.
        break;
    }
    return Menu::Instruments;
}

QString GridPopupMenus::objectName(Menu menu)
{
    // These names also prefix the object name of every item made by create.
    switch (menu) {
    case Menu::Quote:
        return QStringLiteral("mnuPopSetTblinfo");
    case Menu::PendingOrders:
        return QStringLiteral("mnuPopTblGuaDan");
    case Menu::Orders:
        return QStringLiteral("MnuPopSetTblWeiTuo");
    case Menu::TradeDetail:
        return QStringLiteral("mnuPopSetTblChengJiaoDetail");
    case Menu::TradeSummary:
        return QStringLiteral("mnuPopSetTblChengJiaoCollect");
    case Menu::PositionSummary:
        return QStringLiteral("mnuPopSetTblChiCangCollect");
    case Menu::PositionDetail:
        return QStringLiteral("mnuPopSetTblChiCangDetail");
    case Menu::Combination:
        return QStringLiteral("mnuPopSetTblChiCangGroup");
    case Menu::Instruments:
        return QStringLiteral("mnuPopSetTblHeYue");
    case Menu::Funds:
        return QStringLiteral("mnuMoney");
    case Menu::ParkedOrders:
        return QStringLiteral("mnuParkedOrder");
    case Menu::ParkedActions:
        return QStringLiteral("mnuParkedAct");
    }
    return {};
}

QString GridPopupMenus::accessibleName(Menu menu)
{
    switch (menu) {
    case Menu::Quote:
        return QStringLiteral("行情菜单");
    case Menu::PendingOrders:
        return QStringLiteral("挂单菜单");
    case Menu::Orders:
        return QStringLiteral("委托菜单");
    case Menu::TradeDetail:
        return QStringLiteral("成交明细菜单");
    case Menu::TradeSummary:
        return QStringLiteral("成交汇总菜单");
    case Menu::PositionSummary:
        return QStringLiteral("持仓汇总菜单");
    case Menu::PositionDetail:
        return QStringLiteral("持仓明细菜单");
    case Menu::Combination:
        return QStringLiteral("组合持仓菜单");
    case Menu::Instruments:
        return QStringLiteral("合约菜单");
    case Menu::Funds:
        return QStringLiteral("资金菜单");
    case Menu::ParkedOrders:
        return QStringLiteral("条件预埋菜单");
    case Menu::ParkedActions:
        return QStringLiteral("条件预埋操作菜单");
    }
    return {};
}

QStringList GridPopupMenus::items(Menu menu)
{
    switch (menu) {
    case Menu::Quote:
        return {QStringLiteral("合约组设置(&G)"),       Sep,
                QStringLiteral("设置列头显示(&T)"),     QStringLiteral("自动调整列宽(&A)"),
                QStringLiteral("行情显示风格设置(&S)"), Sep,
                QStringLiteral("数据导出(&O)")};
    case Menu::PendingOrders:
        return orderItems(QStringLiteral("(&Q)"));
    case Menu::Orders:
        return orderItems(QStringLiteral("(&P)"));
    case Menu::TradeDetail:
    case Menu::TradeSummary:
    case Menu::PositionDetail:
    case Menu::Combination:
    case Menu::Instruments:
        return plainRecordItems();
    case Menu::PositionSummary:
        // Index 5 is the separator that setClearItemsVisible hides along with ClearAccount and
        // ClearAll. Adding or moving items before it shifts that index.
        return {QStringLiteral("显示所有数据(&S)"),
                Sep,
                QStringLiteral("设置列头显示(&T)"),
                QStringLiteral("自动调整列宽(&A)"),
                QStringLiteral("列表显示风格设置(&L)"),
                Sep,
                ClearAccount,
                ClearAll,
                Sep,
                QStringLiteral("止损止盈(&P)"),
                Sep,
                BackHand,
                Sep,
                QStringLiteral("数据导出(&O)")};
    case Menu::Funds:
        return {QStringLiteral("显示所有数据(&S)"),
                QStringLiteral("显示所有列表信息"),
                Sep,
                QStringLiteral("设置列头显示(&T)"),
                QStringLiteral("自动调整列宽(&A)"),
                QStringLiteral("列表显示风格设置(&L)"),
                Sep,
                QStringLiteral("查询(&Q)"),
                Sep,
                QStringLiteral("数据导出(&O)")};
    case Menu::ParkedOrders:
        return parkedItems(QStringLiteral("删除(选中)(&C)"), QStringLiteral("全删(&D)"));
    case Menu::ParkedActions:
        return parkedItems(QStringLiteral("删除(选中)(&Q)"), QStringLiteral("全删(&Q)"));
    }
    // An unlisted value gives an empty list, so create builds an empty menu.
    return {};
}

QMenu *GridPopupMenus::create(Menu menu, QWidget *parent)
{
    // The menu is owned by parent through Qt's object tree; with a null parent, the caller must
    // delete it.
    auto *popup = new QMenu(parent);
    const QString name = objectName(menu);
    popup->setObjectName(name);
    popup->setAccessibleName(accessibleName(menu));
    const QStringList texts = items(menu);
    for (int i = 0; i < texts.size(); ++i) {
        // Separators are actions too, so every entry, separator or not, gets a name and data.
        QAction *item = texts[i] == Sep ? popup->addSeparator() : popup->addAction(texts[i]);
        // Names count every entry from 0. In the position summary menu, named
        // mnuPopSetTblChiCangCollect, the reverse item at index 11 becomes
        // mnuPopSetTblChiCangCollect11.
        item->setObjectName(name + QString::number(i));
        // Data 1 marks the reverse-position item; every other entry carries 0.
        item->setData(texts[i] == BackHand ? 1 : 0);
    }
    return popup;
}

QAction *GridPopupMenus::action(const QMenu *menu, const QString &text)
{
    // A null menu gives no action rather than failing.
    if (!menu)
        return nullptr;
    for (QAction *item : menu->actions()) {
        // Texts must match exactly, accelerator marker included: "清仓 (全部)(&C)" matches, "清仓 (全部)"
        // does not.
        if (!item->isSeparator() && item->text() == text)
            return item;
    }
    return nullptr;
}

void GridPopupMenus::setClearItemsVisible(QMenu *positionSummaryMenu, bool visible)
{
    if (!positionSummaryMenu)
        return;
    const QList<QAction *> actions = positionSummaryMenu->actions();
    // The size check keeps a shorter menu from being indexed past its end.
    if (actions.size() > ClearSeparatorIndex)
        actions[ClearSeparatorIndex]->setVisible(visible);
    // Items are found by text, so a menu without them is left as it is, apart from index 5.
    for (const QString &text : {ClearAccount, ClearAll}) {
        if (QAction *item = action(positionSummaryMenu, text))
            item->setVisible(visible);
    }
}

} // namespace velmora
