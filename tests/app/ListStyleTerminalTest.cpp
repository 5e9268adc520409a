// The list styles in the running terminal: "所有查询列表风格设置(&L)" from the main menu and
// "列表显示风格设置(&L)" from a grid's menu, driven with clicks and typed keys; the tables
// follow at once and the styles survive a restart.
#include "support/TerminalFixture.h"

#include "config/IniFile.h"
#include "forms/GridColourRules.h"
#include "forms/RecordGridDelegate.h"
#include "forms/TfrmMain.h"
#include "market/QuoteStyleSet.h"
#include "market/grid/GridCatalog.h"
#include "orders/ui/TfrmBatchOrderProcess.h"
#include "support/FontCaptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

// Fixture helpers read the background a grid's delegate gives a row and the style file as stored
// on disk.
class ListStyleTerminalTest : public TerminalFixture
{
protected:
    // The background the grid gives a row at this display position.
    QColor rowColour(GridId grid, int shownRow) const
    {
        // Without a RecordGridDelegate an invalid QColor comes back, which matches no expected
        // colour, so the test fails instead of crashing.
        auto *delegate = qobject_cast<RecordGridDelegate *>(view(grid)->itemDelegate());
        if (!delegate)
            return {};
        return delegate->rules().colours({shownRow, false, {}, {}}).background;
    }

    IniFile listStyleFile() const
    {
        // Loaded anew on each call, so values checked after a restart come from the file itself.
        IniFile file(QDir(home()).filePath(QStringLiteral("ini/AllListStyle.ini")));
        file.load();
        return file;
    }
};

// The expected colour of shown row 1; the same number must appear as its decimal string in the
// style file.
const QColor Preset3Single = QuoteStyleSet::FromBgr(0xE8E8FF);

// Picks the preset with arrow keys, checks every record grid and the batch table at once, then
// restarts and checks the file and the fresh window.
TEST_F(ListStyleTerminalTest, AllTablesTakeThePresetAtOnceTheBatchTableTooAndKeepItAfterARestart)
{
    ASSERT_TRUE(logIn());
    auto *batch = window()->findChild<TfrmBatchOrderProcess *>();
    ASSERT_NE(batch, nullptr);
    // The batch table starts without grid lines, so seeing them later proves the preset reached
    // it.
    ASSERT_FALSE(batch->grid()->showGrid());

    bool confirmed = false;
    onNextDialog([&](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("所有查询列表风格设置"));
        auto *presets = dialog->findChild<QComboBox *>(QStringLiteral("cbbStyle"));
        ASSERT_NE(presets, nullptr);
        presets->setFocus();
        for (int i = 0; i < 4; ++i) // down to "默认三"
            QTest::keyClick(presets, Qt::Key_Down);
        EXPECT_EQ(presets->currentText(), QStringLiteral("默认三"));
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        confirmed = true;
    });
    clickMainMenuItem(QStringLiteral("系统设置(&O)"), QStringLiteral("mnuSetListStyle"));
    // Checked right after the menu click returns, with no wait.
    ASSERT_TRUE(confirmed);

    // Each record grid: shown row 1 in the preset colour, row 0 white, grid lines on, 9-point
    // regular font.
    for (GridId grid : GridCatalog::recordGrids()) {
        const QTableView *table = view(grid);
        SCOPED_TRACE(table->objectName().toStdString());
        EXPECT_EQ(rowColour(grid, 1), Preset3Single);
        EXPECT_EQ(rowColour(grid, 0), QColor(Qt::white));
        EXPECT_TRUE(table->showGrid());
        EXPECT_EQ(table->font().pointSize(), 9);
        EXPECT_FALSE(table->font().bold());
    }
    EXPECT_TRUE(batch->grid()->showGrid());
    EXPECT_EQ(batch->grid()->font().pointSize(), 9);

    ASSERT_TRUE(restart());
    const IniFile file = listStyleFile();
    // Each of the four sections holds both the colour and the grid-line flag.
    for (const char *section : {"Order", "Money", "OrderProcess", "All"}) {
        EXPECT_EQ(file.value(QString::fromLatin1(section), QStringLiteral("SingleLineColor")),
                  QString::number(0xE8E8FF))
            << section;
        EXPECT_EQ(file.value(QString::fromLatin1(section), QStringLiteral("IsShowLine")),
                  QStringLiteral("1"));
    }
    EXPECT_EQ(rowColour(GridId::WeiTuo, 1), Preset3Single);
    EXPECT_TRUE(view(GridId::ChiCangCollect)->showGrid());
    // Looked up again, as the restart gives a new window.
    EXPECT_TRUE(window()->findChild<TfrmBatchOrderProcess *>()->grid()->showGrid());
}

TEST_F(ListStyleTerminalTest, OneTablesColourPickedInTheColourDialogChangesThatTableOnly)
{
    ASSERT_TRUE(logIn());
    // Recorded first so the test can show that only the WeiTuo table changes.
    const QColor tradesBefore = rowColour(GridId::ChengJiaoDetail, 1);
    bool picked = false;
    onNextDialog([&](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("委托表风格设置"));
        // A nested handler for the colour dialog that the "偶行颜色" button opens.
        onNextDialog([&](QDialog *colours) {
            ASSERT_NE(qobject_cast<QColorDialog *>(colours), nullptr);
            // Qt's colour dialog: the HTML box takes a typed colour, Return confirms.
            for (QLineEdit *edit : colours->findChildren<QLineEdit *>()) {
                // The HTML box is found by its text starting with '#'.
                if (edit->text().startsWith(QLatin1Char('#'))) {
                    typeInto(edit, QStringLiteral("#123456"));
                    QTest::keyClick(edit, Qt::Key_Return);
                    picked = true;
                    break;
                }
            }
        });
        // The colour picked here must then show on shown row 1 of WeiTuo.
        QTest::mouseClick(button(dialog, QStringLiteral("偶行颜色")), Qt::LeftButton);
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
    });
    clickGridMenuItem(GridId::WeiTuo, QStringLiteral("列表显示风格设置(&L)"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(rowColour(GridId::WeiTuo, 1), QColor(QStringLiteral("#123456")));
    EXPECT_EQ(rowColour(GridId::ChengJiaoDetail, 1), tradesBefore);
}

TEST_F(ListStyleTerminalTest, CancelLeavesEveryTableAsItWas)
{
    ASSERT_TRUE(logIn());
    const QColor before = rowColour(GridId::GuaDan, 1);
    onNextDialog([&](QDialog *dialog) {
        auto *presets = dialog->findChild<QComboBox *>(QStringLiteral("cbbStyle"));
        presets->setFocus();
        QTest::keyClick(presets, Qt::Key_Down);
        QTest::mouseClick(button(dialog, QStringLiteral("取消")), Qt::LeftButton);
    });
    clickGridMenuItem(GridId::GuaDan, QStringLiteral("列表显示风格设置(&L)"));
    EXPECT_EQ(rowColour(GridId::GuaDan, 1), before);
    // Grid lines stay off as at login, so nothing of the skipped preset was applied.
    EXPECT_FALSE(view(GridId::GuaDan)->showGrid());
}

// The font buttons of both style editors name the face the terminal really draws with: the
// stored Windows faces are not installed here.
TEST_F(ListStyleTerminalTest, FontButtonsNameTheFaceReallyUsed)
{
    ASSERT_TRUE(logIn());
    // Each entry: the menu item, its font buttons, the point size expected on them, the face
    // stored by default and the screenshot name.
    const struct
    {
        const char *item;
        QList<const char *> buttons;
        int size;
        const char *storedFace;
        const char *shot;
    } editors[] = {
        {"mnuSetListStyle", {"btnTitleFont", "btnContentFont"}, 8, "MS Sans Serif", "list-style"},
        {"mnuSetGridInfoStyle",
         {"btnTitleFont", "btnMarketFont", "btnInstrumentFont"},
         9,
         "新宋体",
         "quote-style"},
    };
    for (const auto &editor : editors) {
        SCOPED_TRACE(editor.item);
        // The stored face is required to be absent from the button text only when that face is not
        // installed here.
        const bool storedInstalled =
            QFontDatabase::families().contains(QString::fromUtf8(editor.storedFace));
        bool looked = false;
        onNextDialog([&](QDialog *dialog) {
            for (const char *name : editor.buttons) {
                auto *font = dialog->findChild<QAbstractButton *>(QLatin1String(name));
                ASSERT_NE(font, nullptr) << name;
                EXPECT_TRUE(test::namesAnInstalledFace(font->text(), editor.size)) << name;
                if (!storedInstalled) {
                    EXPECT_FALSE(font->text().contains(QString::fromUtf8(editor.storedFace)));
                }
            }
            // The last tab is clicked so the screenshot shows the fonts' page.
            if (auto *pages = dialog->findChild<QTabWidget *>()) { // the fonts' page in view
                QTabBar *tabs = pages->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {},
                                  tabs->tabRect(tabs->count() - 1).center());
            }
            saveShot(dialog, QString::fromLatin1(editor.shot));
            QTest::mouseClick(button(dialog, QStringLiteral("取消")), Qt::LeftButton);
            looked = true;
        });
        clickMainMenuItem(QStringLiteral("系统设置(&O)"), QString::fromLatin1(editor.item));
        // Each editor must be closed before the next one is opened.
        ASSERT_TRUE(waitFor([&] { return looked && !QApplication::activeModalWidget(); }));
    }
}

} // namespace
