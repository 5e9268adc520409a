// What assistive tools see of the running terminal: the grids' menus in the accessibility tree,
// tabs and grids with names of their own, a check item that says it is one.
#include "support/TerminalFixture.h"

#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

// Adds helpers for reading the accessibility tree to the terminal fixture.
class AccessibilityTerminalTest : public TerminalFixture
{
protected:
    // The application's direct children in the accessibility tree.
    static QList<QAccessibleInterface *> applicationChildren()
    {
        // The top level of the tree. The list is empty when Qt gives no interface for the
        // application.
        QList<QAccessibleInterface *> children;
        QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
        for (int i = 0; application && i < application->childCount(); ++i)
            children << application->child(i);
        return children;
    }

    // Looks only one level down and returns the first child with that accessible name; it returns
    // nullptr when the parent is null or nothing matches.
    static QAccessibleInterface *childNamed(QAccessibleInterface *parent, const QString &name)
    {
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            QAccessibleInterface *child = parent->child(i);
            if (child && child->text(QAccessible::Name) == name)
                return child;
        }
        return nullptr;
    }
};

// Each grid's context menu, while open, must hang directly under the application as a popup named
// after its grid, with at least the listed item. Once it is closed by Escape, it must no longer be
// listed.
TEST_F(AccessibilityTerminalTest, GridMenusAreInTheTreeWithTheirNameAndItems)
{
    ASSERT_TRUE(logIn());
    // Each row holds a grid, the accessible name its menu must carry, and one item that must
    // appear in it.
    const struct
    {
        GridId grid;
        const char *name;
        const char *item;
    } grids[] = {
        {GridId::GuaDan, "挂单菜单", "撤单(选中)(C)"},
        {GridId::WeiTuo, "委托菜单", "预埋撤单(选中)(P)"},
        {GridId::ChiCangCollect, "持仓汇总菜单", "显示所有数据(S)"},
        {GridId::Money, "资金菜单", "查询(Q)"},
    };
    for (const auto &g : grids) {
        SCOPED_TRACE(g.name);
        QMenu *menu = openGridMenu(g.grid);
        ASSERT_NE(menu, nullptr);
        // A menu listed more than once still passes; the last match is kept.
        QAccessibleInterface *found = nullptr;
        for (QAccessibleInterface *child : applicationChildren()) {
            if (child && child->object() == menu)
                found = child;
        }
        ASSERT_NE(found, nullptr) << "not below the application";
        EXPECT_EQ(found->role(), QAccessible::PopupMenu);
        EXPECT_EQ(found->text(QAccessible::Name), QString::fromUtf8(g.name));
        EXPECT_EQ(found->parent(), QAccessible::queryAccessibleInterface(qApp));
        QAccessibleInterface *item = childNamed(found, QString::fromUtf8(g.item));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);

        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !menu->isVisible(); }));
        // Checked only after the menu is hidden, so this catches an interface that outlives the
        // closed menu.
        for (QAccessibleInterface *child : applicationChildren())
            EXPECT_NE(child ? child->object() : nullptr, menu) << "a closed menu stays listed";
    }
}

// Each of the five tabs must appear exactly once across all tab bars, and no tab name may be
// blank. Every grid must have a non-empty name that no other grid shares.
TEST_F(AccessibilityTerminalTest, TabsAndGridsCarryNamesOfTheirOwn)
{
    ASSERT_TRUE(logIn());
    QStringList tabs;
    for (QTabBar *bar : window()->findChildren<QTabBar *>()) {
        QAccessibleInterface *barInterface = QAccessible::queryAccessibleInterface(bar);
        // queryAccessibleInterface is taken to give an interface for every tab bar, since its
        // result is used without a null check.
        for (int i = 0; i < barInterface->childCount(); ++i) {
            QAccessibleInterface *tab = barInterface->child(i);
            if (tab->role() == QAccessible::PageTab)
                tabs << tab->text(QAccessible::Name);
        }
    }
    for (const char *name : {"成交明细", "成交汇总", "持仓汇总", "持仓明细", "组合持仓"})
        EXPECT_EQ(tabs.count(QString::fromUtf8(name)), 1)
            << name << ": " << tabs.join('|').toStdString();
    for (const QString &tab : tabs)
        EXPECT_FALSE(tab.trimmed().isEmpty());

    QStringList grids;
    for (QTableView *view : window()->viewTable())
        grids << QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name);
    for (const QString &grid : grids) {
        EXPECT_FALSE(grid.isEmpty());
        EXPECT_EQ(grids.count(grid), 1) << grid.toStdString();
    }
    EXPECT_TRUE(grids.contains(QStringLiteral("持仓明细")));
    EXPECT_TRUE(grids.contains(QStringLiteral("成交明细")));
}

// Qt's menu item already reports a checkable action: this keeps it so for the one check item of
// the main menu, unchecked and checked.
TEST_F(AccessibilityTerminalTest, TheStayOnTopItemSaysItIsACheckItemAndWhetherItIsChecked)
{
    ASSERT_TRUE(logIn());
    QMenuBar *bar = mainMenu()->menuBar();
    QMenu *system = mainMenu()->menu(QStringLiteral("系统(&S)"));
    QAction *top = mainMenu()->action(QStringLiteral("MnuWindowPos"));
    ASSERT_TRUE(system && top);
    // Opens the system menu by clicking the menu bar at the centre of that menu's entry, then
    // waits until it shows.
    const auto openSystem = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(system->menuAction()).center());
        return waitFor([&] { return system->isVisible(); });
    };
    // The item is looked up again after each opening rather than kept across the open and close.
    const auto item = [&] {
        return childNamed(QAccessible::queryAccessibleInterface(system),
                          QStringLiteral("窗口置顶(T)"));
    };

    ASSERT_TRUE(openSystem());
    ASSERT_NE(item(), nullptr);
    EXPECT_TRUE(item()->state().checkable);
    EXPECT_FALSE(item()->state().checked);
    // Clicking the item toggles the action and closes the menu; the second opening must then
    // report it as checked.
    QTest::mouseClick(system, Qt::LeftButton, {}, system->actionGeometry(top).center());
    ASSERT_TRUE(waitFor([&] { return !system->isVisible(); }));
    ASSERT_TRUE(top->isChecked());
    ASSERT_TRUE(openSystem());
    ASSERT_NE(item(), nullptr);
    EXPECT_TRUE(item()->state().checkable);
    EXPECT_TRUE(item()->state().checked);
    QTest::keyClick(system, Qt::Key_Escape);
}

} // namespace
