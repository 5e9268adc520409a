// The settings dialog "参数设置" in the running terminal: opened from the main menu with the
// mouse, changed with real clicks and key presses; its 确定 takes effect at once, its 取消
// changes nothing.
#include "support/TerminalFixture.h"

#include "config/Settings.h"
#include "controls/THotAllKey.h"
#include "forms/GridPopupMenus.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "gateway/Gateway.h"
#include "gateway/TThostControl.h"
#include "market/QuoteBoardModel.h"
#include "market/TEleInstrument.h"
#include "market/grid/RecordTableModel.h"
#include "panels/TOrderPanel.h"
#include "session/SessionContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

// Logs in with two accounts, s5001 and s5002, so a group order can reach two members.
class SettingsTerminalTest : public TerminalFixture
{
protected:
    SettingsTerminalTest() : TerminalFixture({QStringLiteral("s5001"), QStringLiteral("s5002")}) {}

    // Reads the live session settings on every call, so a copy taken earlier can be compared with
    // the state after the dialog closes.
    const Settings &settings() const { return app->session()->settings(); }

    // Opens the dialog the way a user does: a click on the menu-bar title, a wait until the menu
    // shows, then a click on the mnuSetShortKey item. A failed ASSERT here returns only from this
    // helper.
    void openSettingsFromTheMenu()
    {
        auto *menu = window()->findChild<TfrmMnuMain *>();
        QMenuBar *bar = menu->menuBar();
        QMenu *settingsMenu = menu->menu(QStringLiteral("系统设置(&O)"));
        ASSERT_NE(settingsMenu, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(settingsMenu->menuAction()).center());
        // The item's geometry is used for the click, and it is taken only after the popup is
        // visible.
        ASSERT_TRUE(waitFor([&] { return settingsMenu->isVisible(); }));
        QAction *item = menu->action(QStringLiteral("mnuSetShortKey"));
        ASSERT_TRUE(item->isEnabled());
        QTest::mouseClick(settingsMenu, Qt::LeftButton, {},
                          settingsMenu->actionGeometry(item).center());
    }

    // Clicks every tab whose caption matches exactly. If no tab matches, nothing is clicked and
    // the current page stays.
    static void showPage(QDialog *dialog, const QString &caption)
    {
        QTabBar *tabs = dialog->findChild<QTabWidget *>()->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
    }

    static void pressInKeyBox(QDialog *dialog, const char *box, Qt::Key key)
    {
        // Clicking the memo's viewport gives it focus first, so the following key press is
        // recorded by that key box.
        QPlainTextEdit *memo = dialog->findChild<THotAllKey *>(QLatin1String(box))->memo();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QTest::keyClick(memo, key);
    }

    static void click(QDialog *dialog, const char *name)
    {
        // on the box: a check box takes clicks on its indicator and caption only
        QAbstractButton *box = dialog->findChild<QAbstractButton *>(QLatin1String(name));
        // x = 8 at half the height lands on the check box indicator, which takes the click.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // The quick-order key F2 (买价买入), its confirmation ticked, 委托 on F6, 清仓功能 unticked;
    // then 确定 or 取消.
    void changeAndPress(const QString &caption)
    {
        // `caption` is captured by value; the handler runs later, while the menu click opens the
        // dialog.
        onNextDialog([caption](QDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("参数设置"));
            // The first check box is clicked on the page the dialog opens on; the key boxes and
            // chbCleanAll are on the two pages switched to below.
            click(dialog, "chckbxConfirmBeforeOrder");
            showPage(dialog, QStringLiteral("快捷键"));
            pressInKeyBox(dialog, "HKBPriceBuy", Qt::Key_F2);
            pressInKeyBox(dialog, "htlkyorder", Qt::Key_F6);
            showPage(dialog, QStringLiteral("高级配置"));
            click(dialog, "chbCleanAll");
            QTest::mouseClick(button(dialog, caption), Qt::LeftButton);
        });
        openSettingsFromTheMenu();
        // No active modal widget means the dialog has closed, whichever button was pressed.
        ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    }

    // An SHFE instrument of the quote board, quoted one tick around its last price: its shown
    // row, focused, and its bid as the grids show it.
    void focusQuote(QString &bid)
    {
        QTableView *board = view(GridId::Info);
        const QAbstractItemModel *rows = board->model();
        const auto text = [rows](int row, int column) {
            return rows->index(row, column).data().toString().trimmed();
        };
        // The first row whose instrument belongs to SHFE is taken; the ASSERT fails when the board
        // shows none.
        int row = 0;
        for (; row < rows->rowCount(); ++row) {
            if (TEleInstrument::instance().ExchangeOf(
                    text(row, QuoteBoardModel::colInfoInstrument)) == "SHFE")
                break;
        }
        ASSERT_LT(row, rows->rowCount());
        const QString code = text(row, QuoteBoardModel::colInfoInstrument);
        const double tick = TEleInstrument::instance().PriceTick(code);
        // This is null when the gateway holds no market data for the code, which the next assert
        // stops on.
        const auto *now = app->gateway()->control().getOneMarketData(code);
        ASSERT_NE(now, nullptr);
        const double last = now->LastPrice;
        // The quote is set one tick each side of the last price with volumes of 50. With a last
        // price of 75000 and a tick of 10, the bid is 74990.
        ASSERT_TRUE(simSetQuote(code, last, last - tick, 50, last + tick, 50));
        // The bid is formatted as the grids format it, so the comparisons below are plain string
        // equality.
        bid = TEleInstrument::instance().FormatInstrumentPrice(code, last - tick);
        ASSERT_TRUE(waitFor([&] { return text(row, QuoteBoardModel::colInfoBuyPrice) == bid; }));
        const QModelIndex cell = rows->index(row, QuoteBoardModel::colInfoInstrument);
        // Scrolling first makes visualRect give an on-screen cell for the click that focuses the
        // row.
        board->scrollTo(cell);
        QTest::mouseClick(board->viewport(), Qt::LeftButton, {}, board->visualRect(cell).center());
    }
};

TEST_F(SettingsTerminalTest, CancelChangesNothingAndOkMakesTheNewKeyActAtOnce)
{
    // The file starts with the confirmation off and clear-all on, so the dialog's clicks flip both
    // and a change is visible.
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\nisClearAll=1\n");
    // Group E has both accounts at ratio 1, so one quick order leads to two pending orders.
    writeIni(QStringLiteral("userGroup.ini"), "[Group0]\ngroupname=E\ngroupRefer=s5001\n"
                                              "moneyRefer=0\nUserList=s5001:1;s5002:1;\n");
    ASSERT_TRUE(logIn());
    QDockWidget *orders = window()->dockPanel(QStringLiteral("dckpnlQryWeiTuo"));
    const QString ordersCaption = orders->windowTitle();
    // The clear-all item sits in the position-summary popup; its visibility follows isClearAll.
    QAction *clearAll =
        GridPopupMenus::action(window()->popupMenu(GridPopupMenus::Menu::PositionSummary),
                               QStringLiteral("清仓 (全部)(&C)"));
    ASSERT_NE(clearAll, nullptr);
    EXPECT_TRUE(clearAll->isVisible());
    // A copy taken before 取消, compared whole with operator== afterwards.
    const Settings before = settings();

    changeAndPress(QStringLiteral("取消"));
    EXPECT_TRUE(settings() == before);
    EXPECT_EQ(orders->windowTitle(), ordersCaption);
    EXPECT_TRUE(clearAll->isVisible());

    changeAndPress(QStringLiteral("确定"));
    // The F2 and F6 pressed in the key boxes must be stored as these numbers.
    EXPECT_EQ(settings().hotKeys.orderKeys.bPriceBuy, 113);
    EXPECT_EQ(settings().hotKeys.tabKeys.order, 117);
    EXPECT_TRUE(settings().base.fastConfirmBeforeOrder);
    // Accepting with 确定 retitles the orders dock at once with its new key.
    EXPECT_EQ(orders->windowTitle(), QStringLiteral("委托(F6)"));
    EXPECT_FALSE(settings().base.isClearAll);
    EXPECT_FALSE(clearAll->isVisible());

    // F2 on a focused quote with 快速 ticked buys the group at the bid, after the confirmation
    QString bid;
    focusQuote(bid);
    // focusQuote asserts inside a helper, so its fatal failures are checked here before going on.
    if (HasFatalFailure())
        return;
    QTest::mouseClick(panel()->findChild<QAbstractButton *>(QStringLiteral("chbEnBatch")),
                      Qt::LeftButton);
    typeInto(panel()->findChild<QWidget *>(QStringLiteral("cmbUsergroup")), QStringLiteral("E"));
    QTest::mouseClick(panel()->findChild<QAbstractButton *>(QStringLiteral("chbEnFast")),
                      Qt::LeftButton);
    // The main window must be active for the F2 key press to reach its shortcut handling.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    // Exactly one scripted yes is queued; after the order the queue must be empty and only one box
    // shown.
    prompter.clear();
    prompter.answer(true);
    QTest::keyClick(window()->windowHandle(), Qt::Key_F2);
    // Two rows means the group order reached both members.
    ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 2; }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join('|').toStdString();
    EXPECT_TRUE(prompter.shown().first().scripted);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    // Both pending orders carry the formatted bid from focusQuote.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(shownText(GridId::GuaDan, row, u"colGuaDanPrice"), bid);

    // F6, the newly set key, must bring up the orders dock.
    QTest::keyClick(window()->windowHandle(), Qt::Key_F6);
    EXPECT_TRUE(orders->widget()->isVisible());
}

TEST_F(SettingsTerminalTest, TheGeneralPageShowsEveryFieldRowWholeInChinese)
{
    ASSERT_TRUE(logIn());
    bool looked = false;
    onNextDialog([&](QDialog *dialog) {
        // The first tab is the general page, and it must be the one visible when the dialog opens.
        QWidget *page = dialog->findChild<QTabWidget *>()->widget(0);
        ASSERT_TRUE(page->isVisible());
        // Pairs of a label and its control, each checked for full height, for lying inside the
        // page, and for not overlapping an earlier control.
        const struct
        {
            const char *label;
            const char *control;
        } rows[] = {{"lblTradeMsg", "cbbtradeMsg"},
                    {"lblOrderMsg", "cbbOrderMsg"},
                    {"lblCancelMsg", "cbbCancelMsg"},
                    {"lblMaxVol", "SpinEditmaxvol"},
                    {"lblDefaultVolume", "OrderDefaultVolume"},
                    {"lblLockTime", "spndtLockTime"}};
        QList<QRect> taken;
        for (const auto &row : rows) {
            auto *label = page->findChild<QWidget *>(QLatin1String(row.label));
            auto *control = page->findChild<QWidget *>(QLatin1String(row.control));
            ASSERT_TRUE(label && control) << row.control;
            // A height below the minimum size hint would clip the control or its label.
            EXPECT_GE(control->height(), control->minimumSizeHint().height()) << row.control;
            EXPECT_GE(label->height(), label->minimumSizeHint().height()) << row.label;
            // The control's rectangle is mapped into page coordinates so that containment and
            // overlap are compared in one space.
            const QRect onPage(control->mapTo(page, QPoint(0, 0)), control->size());
            EXPECT_TRUE(page->rect().contains(onPage)) << row.control;
            for (const QRect &other : taken)
                EXPECT_FALSE(other.intersects(onPage)) << row.control;
            taken << onPage;
        }
        EXPECT_EQ(
            dialog->findChild<QAbstractButton *>(QStringLiteral("chckbxWrirtLogFile"))->text(),
            QStringLiteral("写入日志文件"));
        saveShot(dialog, QStringLiteral("settings-general"));
        // 取消 closes the dialog without changing any setting.
        QTest::mouseClick(button(dialog, QStringLiteral("取消")), Qt::LeftButton);
        looked = true;
    });
    openSettingsFromTheMenu();
    // The test finishes only after the handler has run and the dialog is gone.
    ASSERT_TRUE(waitFor([&] { return looked && !QApplication::activeModalWidget(); }));
}

// The order panel style from 参数设置 → 其他设置 → 下单板类型: 确定 moves to the chosen panel at
// once, and back.
TEST_F(SettingsTerminalTest, ThePanelStyleIsChosenOnTheOtherPage)
{
    ASSERT_TRUE(logIn());
    // The fast vertical panel (2) is chosen first and the horizontal one (0) second, so the second
    // pass also checks the switch back.
    const struct
    {
        const char *radio;
        int style;
    } choices[] = {{"rbPanelFastVertical", 2}, {"rbPanelHorizontal", 0}};
    for (const auto &choice : choices) {
        SCOPED_TRACE(choice.radio);
        bool chosen = false;
        onNextDialog([&](QDialog *dialog) {
            showPage(dialog, QStringLiteral("其他设置"));
            click(dialog, choice.radio);
            // A screenshot is saved only on the pass that selects style 2.
            if (choice.style == 2)
                saveShot(dialog, QStringLiteral("settings-other"));
            QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
            chosen = true;
        });
        openSettingsFromTheMenu();
        ASSERT_TRUE(waitFor([&] { return chosen && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(settings().orderPanelSeq.defStyle, choice.style);
        // Any style other than 0 counts as the fast panel: the normal panel is hidden and the fast
        // one shown.
        const bool fast = choice.style != 0;
        EXPECT_EQ(window()->orderPanelPlace()->isHidden(), fast);
        EXPECT_EQ(window()->fastOrderPlace()->isVisible(), fast);
    }
}

} // namespace
