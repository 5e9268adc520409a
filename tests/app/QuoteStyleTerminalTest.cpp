// The quote grid style editor in the running terminal: opened from the main menu and the
// quote grid's menu, a preset picked and confirmed with real input; the quote grid follows at
// once, "MarketStyle.ini" holds the values after the normal exit and a restart shows them.
#include "support/SimTradingRig.h"
#include "support/TerminalFixture.h"

#include "config/Settings.h"
#include "forms/QuoteStyleEditorPlan.h"
#include "forms/TfrmMain.h"
#include "market/QuoteBoardModel.h"
#include "market/QuoteStyleSet.h"
#include "market/ui/Tcxgridex.h"
#include "session/SessionContext.h"
#include "session/TFrmLogin.h"
#include "session/TfrmConfirmSettlement.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <ostream>

using namespace velmora;
using velmora::test::SimTradingRig;
using velmora::test::TerminalFixture;

namespace {

// Fixture built with the id q7001. Its helpers reach the quote grid's view, its Tcxgridex delegate
// and the board model behind the proxy.
class QuoteStyleTerminalTest : public TerminalFixture
{
protected:
    QuoteStyleTerminalTest() : TerminalFixture({QStringLiteral("q7001")}) {}

    QTableView *quotes() const { return view(GridId::Info); }
    // Tcxgridex is reached as the view's item delegate. The cast gives nullptr if the delegate is
    // some other type.
    Tcxgridex *quoteGrid() const { return qobject_cast<Tcxgridex *>(quotes()->itemDelegate()); }
    QuoteBoardModel *board() const
    {
        // The view shows a QSortFilterProxyModel. The board is its source model, and the result is
        // nullptr if either cast fails.
        auto *shown = qobject_cast<QSortFilterProxyModel *>(quotes()->model());
        return shown ? qobject_cast<QuoteBoardModel *>(shown->sourceModel()) : nullptr;
    }
    // A role of a price cell (not the instrument column) of the first shown row.
    QVariant priceCell(int role) const
    {
        // Row 0 of the proxy is the first row as sorted and filtered, not necessarily row 0 of the
        // board.
        return quotes()->model()->index(0, QuoteBoardModel::colInfoNewPrice).data(role);
    }

    // In the open editor: page "字体和颜色", a preset chosen with the keyboard.
    static void choosePreset(QDialog *dialog, int downs)
    {
        auto *pages = dialog->findChild<QTabWidget *>(QStringLiteral("pgcSetting"));
        ASSERT_NE(pages, nullptr);
        QTabBar *bar = pages->tabBar();
        // Tab 1 must carry this caption. It is clicked with the mouse so that the preset combo
        // becomes visible before the keys are sent.
        ASSERT_EQ(bar->tabText(1), QStringLiteral("字体和颜色"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        auto *presets = dialog->findChild<QComboBox *>(QStringLiteral("cbbStyle"));
        ASSERT_NE(presets, nullptr);
        ASSERT_TRUE(presets->isVisible());
        presets->setFocus();
        // Each Down key press moves the combo one entry from its current one. Callers pass 1 or 2
        // and name the resulting preset in a comment.
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(presets, Qt::Key_Down);
    }

    // The light scheme on the quote grid: black bold Arial 12 on the active border, the
    // title in 新宋体 14, a dark green rise, a yellow frame.
    void expectSchemeTwo()
    {
        // back is the ActiveBorder value turned into a QColor by FromBgr. The same value is
        // compared against the cell, the styles and the drawn pixel.
        const QColor back = QuoteStyleSet::FromBgr(QuoteStyleEditorPlan::ActiveBorder);
        EXPECT_EQ(priceCell(Qt::BackgroundRole).value<QBrush>().color(), back);
        EXPECT_EQ(priceCell(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
        const QFont font = priceCell(Qt::FontRole).value<QFont>();
        EXPECT_EQ(font.family(), "Arial");
        EXPECT_EQ(font.pointSize(), 12);
        EXPECT_TRUE(font.bold());
        const QFont title =
            quotes()->model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>();
        EXPECT_EQ(title.pointSize(), 14);
        ASSERT_NE(board(), nullptr);
        const QuoteStyleSet &styles = board()->styleSet();
        // The stored colorUp 0x008000 is expected to show as (0, 0x80, 0). Likewise the stored
        // selectFrameColor 0x00FFFF is expected to give the yellow frame below.
        EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueUp).text, QColor(0, 0x80, 0));
        EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueUp).background, back);
        EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueDown).text, QColor(0xFF, 0, 0));
        EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueChange).text, QColor(Qt::white));
        ASSERT_NE(quoteGrid(), nullptr);
        EXPECT_EQ(quoteGrid()->SelectedFrameColor(), QColor(Qt::yellow));
        EXPECT_EQ(quoteGrid()->SelectedFrameBorderWidth(), 1);
        // as drawn: a row away from the focused one, the corner of a price cell
        ASSERT_GT(quotes()->model()->rowCount(), 1);
        // Putting the current index on row 0 makes row 1 draw unfocused. Sampling 2 pixels inside
        // its top-left corner keeps the check off the grid lines.
        quotes()->setCurrentIndex(quotes()->model()->index(0, 0));
        const QRect cell =
            quotes()->visualRect(quotes()->model()->index(1, QuoteBoardModel::colInfoNewPrice));
        ASSERT_TRUE(quotes()->viewport()->rect().contains(cell.topLeft() + QPoint(2, 2)));
        const QImage image = quotes()->viewport()->grab().toImage();
        // Only rgb() is compared, so any alpha difference between the grabbed pixel and back is
        // ignored.
        EXPECT_EQ(image.pixelColor(cell.topLeft() + QPoint(2, 2)).rgb(), back.rgb());
    }
};

TEST_F(QuoteStyleTerminalTest, PresetFromTheMainMenuRestylesTheGridAndSurvivesARestart)
{
    ASSERT_TRUE(logIn());
    ASSERT_NE(quoteGrid(), nullptr) << "the quote grid draws through Tcxgridex";
    // White is the frame color before any style has been set.
    EXPECT_EQ(quoteGrid()->SelectedFrameColor(), QColor(Qt::white)); // SelectFrameColor default
    // More than one row is needed because expectSchemeTwo samples row 1.
    ASSERT_TRUE(waitFor([this] { return quotes()->model()->rowCount() > 1; }));
    EXPECT_EQ(priceCell(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::black));

    bool confirmed = false;
    // The handler runs when the modal editor opens. confirmed is set only after 确定 is clicked, so
    // the wait below also requires the modal to have closed.
    onNextDialog([&](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("行情列表风格设置"));
        choosePreset(dialog, 2); // 默认风格方案二
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        confirmed = true;
    });
    clickMainMenuItem(QStringLiteral("系统设置(&O)"), QStringLiteral("mnuSetGridInfoStyle"));
    ASSERT_TRUE(waitFor([&] { return confirmed && !QApplication::activeModalWidget(); }));

    const MarketStyle &settings = app->session()->settings().marketStyle;
    EXPECT_EQ(settings.colorUp, 0x008000);
    EXPECT_EQ(settings.selectFrameColor, 0x00FFFF);
    EXPECT_EQ(settings.market.backColor, QuoteStyleEditorPlan::ActiveBorder);
    expectSchemeTwo();
    // The larger font widened the columns it would have cut.
    QTableView *grid = window()->view(GridId::Info);
    // Every visible column must be at least as wide as its size hint under the larger font. Hidden
    // columns are skipped.
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (!grid->isColumnHidden(column)) {
            EXPECT_GE(grid->columnWidth(column),
                      static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(column))
                << column;
        }
    }

    // restart() exits normally, which writes MarketStyle.ini, and the file is read only after
    // that.
    ASSERT_TRUE(restart());
    QFile file(home() + QStringLiteral("/ini/MarketStyle.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Each line is checked as a substring, so the order of the keys in the file does not matter.
    for (const char *line : {"ColorUp=32768", "ColorDown=255", "ColorChange=16777215",
                             "ChgBackGround=0", "SelectFrameColor=65535", "MarketName=Arial",
                             "MarketSize=12", "MarketFontBold=1", "MarketBackColor=-16777206",
                             "InstrumentTextColor=0", "TitleSize=14", "TitleBackColor=-16777206"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    // After the restart the rows come back asynchronously. The scheme is checked once there are
    // enough rows to sample row 1.
    ASSERT_TRUE(waitFor([this] { return quotes()->model()->rowCount() > 1; }));
    expectSchemeTwo();
}

TEST_F(QuoteStyleTerminalTest, QuoteMenuOpensTheEditorAndCancelChangesNothing)
{
    ASSERT_TRUE(logIn());
    // A copy of the settings before the editor opens, compared after the cancel.
    const MarketStyle before = app->session()->settings().marketStyle;
    ASSERT_TRUE(waitFor([this] { return quotes()->model()->rowCount() > 0; }));

    bool cancelled = false;
    onNextDialog([&](QDialog *dialog) {
        choosePreset(dialog, 2);
        // A preset is chosen but then cancelled, so neither the stored settings nor the grid may
        // change.
        QTest::mouseClick(button(dialog, QStringLiteral("取消")), Qt::LeftButton);
        cancelled = true;
    });
    clickGridMenuItem(GridId::Info, QStringLiteral("行情显示风格设置(&S)"));
    ASSERT_TRUE(waitFor([&] { return cancelled && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(app->session()->settings().marketStyle, before);
    EXPECT_EQ(priceCell(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::black));
    EXPECT_EQ(quoteGrid()->SelectedFrameColor(), QColor(Qt::white));

    // the dark scheme confirmed from the same item
    onNextDialog([&](QDialog *dialog) {
        // The second editor opens from the same grid menu item and confirms a different preset.
        choosePreset(dialog, 1); // 默认风格方案一
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
    });
    clickGridMenuItem(GridId::Info, QStringLiteral("行情显示风格设置(&S)"));
    // There is no flag here, so the wait ends once colorUp holds the preset's 0x00FF00 and the
    // modal has closed.
    ASSERT_TRUE(waitFor([&] {
        return app->session()->settings().marketStyle.colorUp == 0x00FF00 &&
               !QApplication::activeModalWidget();
    }));
    EXPECT_EQ(priceCell(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
    EXPECT_EQ(priceCell(Qt::FontRole).value<QFont>().pointSize(), 12);
    // The header background for this preset is expected to be (0, 0x80, 0).
    EXPECT_EQ(quotes()
                  ->model()
                  ->headerData(0, Qt::Horizontal, Qt::BackgroundRole)
                  .value<QBrush>()
                  .color(),
              QColor(0, 0x80, 0));
    EXPECT_EQ(quoteGrid()->SelectedFrameColor(), QColor(Qt::yellow));
}

} // namespace
