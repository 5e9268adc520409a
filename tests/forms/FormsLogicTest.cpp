/*
 * Tests form-side helpers: a gate that holds notices and shows only the latest one, main-window
 * placement and quote-board height, the dock layout file, the wheel step in the quote grid, popup
 * menus, column widening, and Qt's own texts in Chinese. Pure functions are checked against tables
 * of inputs and expected outputs. The widget tests share a fixture that creates one QApplication
 * before the first of them runs, offscreen unless a platform is already set.
 */
#include "forms/AppEventFilter.h"
#include "forms/DockLayoutFile.h"
#include "forms/GridPopupMenus.h"
#include "forms/GridViewLayout.h"
#include "forms/NoticeGate.h"
#include "forms/QtTranslations.h"
#include "forms/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

TEST(NoticeGateTest, ANoticeWaitsForTheLastReleaseAndOnlyTheLatestIsShown)
{
    // The gate hands each text it shows to this callback. While not held, a notice shows at once.
    QStringList shown;
    NoticeGate gate([&shown](const QString &text) { shown << text; });
    gate.show(QStringLiteral("now"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("now")});
    // Holds nest, so two holds need two releases, and notices shown in between collapse to the
    // latest one.
    gate.hold();
    gate.hold();
    gate.show(QStringLiteral("older"));
    gate.show(QStringLiteral("latest"));
    gate.release();
    EXPECT_EQ(shown.size(), 1); // still held once
    gate.release();
    EXPECT_EQ(shown, QStringList({QStringLiteral("now"), QStringLiteral("latest")}));
    gate.release(); // one release too many changes nothing
    gate.hold();
    // The held notice is cleared once shown, so an empty hold-release pair adds nothing.
    gate.release(); // nothing came meanwhile: nothing to show
    EXPECT_EQ(shown.size(), 2);
}

TEST(WindowPlacementTest, SavedPositionWithItsFallbacks)
{
    const QSize design(1008, 528), minimum(812, 300);
    const QRect screen(0, 0, 1600, 900);
    const auto pos = [](std::optional<int> x, std::optional<int> y, std::optional<int> w,
                        std::optional<int> h) {
        MainFormPos p;
        p.x = x;
        p.y = y;
        p.width = w;
        p.height = h;
        return p;
    };
    const struct
    {
        const char *name;
        MainFormPos saved;
        QRect expected;
    } cases[] = {
        {"fresh installation: most of the screen, centred", pos({}, {}, {}, {}),
         QRect(80, 45, 1440, 810)},
        {"saved", pos(10, 20, 1200, 700), QRect(10, 20, 1200, 700)},
        {"negative positions become 0", pos(-8, -30, 1200, 700), QRect(0, 0, 1200, 700)},
        {"missing width takes the first-run width", pos(50, 60, {}, 600), QRect(50, 60, 1440, 600)},
        {"too small is raised to the minimum", pos(50, 60, 100, 100), QRect(50, 60, 812, 300)},
    };
    // First run: 90% of 1600x900 is 1440x810, centred at ((1600-1440)/2, (900-810)/2) = (80, 45).
    // A missing width takes that 1440, and 100x100 is raised to 812x300.
    for (const auto &c : cases)
        EXPECT_EQ(WindowPlacement::resolve(c.saved, design, minimum, screen), c.expected) << c.name;

    // The first-run size stays on the screen, and is not smaller than designed when it fits.
    const struct
    {
        QRect screen;
        QSize expected;
    } screens[] = {
        {QRect(0, 0, 1600, 900), QSize(1440, 810)},
        {QRect(1920, 24, 2560, 1416), QSize(2304, 1274)}, // second screen, below a panel
        {QRect(0, 0, 1080, 560), QSize(1008, 528)},       // 90% is below the design size
        {QRect(0, 0, 800, 500), QSize(800, 500)},         // smaller than designed
    };
    // 90% of 2560x1416 is 2304x1274.4, kept as 1274. For 1080x560, 90% is 972x504, which is raised
    // to the design 1008x528. An 800x500 screen caps the size at 800x500.
    for (const auto &c : screens)
        EXPECT_EQ(WindowPlacement::firstRunSize(design, c.screen), c.expected) << c.screen.width();
    // Centring adds the screen's offset: 1920 + (2560-2304)/2 = 2048 and 24 + (1416-1274)/2 = 95.
    EXPECT_EQ(WindowPlacement::resolve({}, design, minimum, QRect(1920, 24, 2560, 1416)),
              QRect(2048, 95, 2304, 1274));

    // capture fills all four optional fields from the rectangle.
    const MainFormPos captured = WindowPlacement::capture(QRect(5, 6, 900, 400));
    EXPECT_EQ(captured, pos(5, 6, 900, 400));
}

TEST(WindowPlacementTest, QuoteBoardShowsItsRowsWithinHalfTheWindow)
{
    const struct
    {
        int rows, chrome, windowHeight, expected;
    } cases[] = {
        {8, 40, 528, 200},  // header, frame and scroll bar + 8 rows of 20
        {2, 40, 528, 168},  // never below the designed height
        {30, 40, 528, 264}, // a long group leaves half the window to the tables
        {0, 40, 300, 168},
    };
    // Height is chrome plus rows times 20, kept between 168 and half the window. 8 rows give
    // 40+160 = 200. 2 rows give 80, raised to 168. 30 rows give 640, cut to 528/2 = 264. With 0
    // rows and a 300 window, the floor of 168 wins over the half of 150.
    for (const auto &c : cases)
        EXPECT_EQ(WindowPlacement::quoteBoardHeight(c.rows, 20, c.chrome, 168, c.windowHeight),
                  c.expected)
            << c.rows << " rows";
}

TEST(DockLayoutFileTest, RoundTripAndUnusableFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ini/Dock.ini");
    // The first value holds bytes that would break a plain INI line, and the second is 300 high
    // bytes. Saving into the missing ini folder still succeeds.
    const DockLayoutFile::Layout layout{QByteArray("\x00\x01top=|\n", 8), QByteArray(300, '\xff')};
    ASSERT_TRUE(DockLayoutFile::save(path, layout));
    EXPECT_EQ(DockLayoutFile::load(path), layout);

    // A missing file gives an empty result. parse refuses values that do not decode, an unknown
    // version, and content that is not text.
    EXPECT_FALSE(DockLayoutFile::load(dir.filePath("missing.ini")));
    EXPECT_FALSE(DockLayoutFile::parse("[Dock]\nVersion=1\nTopSite=***\nMainSite=%%\n"));
    EXPECT_FALSE(DockLayoutFile::parse("[Dock]\nVersion=99\nTopSite=AAAA\n"));
    EXPECT_FALSE(DockLayoutFile::parse(QByteArray("\x89PNG\r\n\x1a\n garbage", 17)));
}

TEST(AppEventFilterTest, WheelStepsOneRowWithinTheQuoteGrid)
{
    const struct
    {
        int top, rows, visible, delta, expected;
    } cases[] = {
        {5, 50, 10, -120, 6}, {5, 50, 10, 120, 4},
        {0, 50, 10, 120, 0},  {40, 50, 10, -120, 40}, // last page: turning down leaves the top row
        {0, 5, 10, -120, 0},                          // everything visible
        {7, 50, 10, 0, 7},
    };
    // One wheel notch of 120 moves one row, and a negative delta moves down: from 5, -120 gives 6
    // and 120 gives 4. The top stays at 0 at the start, and at 40 once 50 rows minus 10 visible
    // leaves nothing below. It also stays put when all rows fit or the delta is 0.
    for (const auto &c : cases)
        EXPECT_EQ(AppEventFilter::nextTopRow(c.top, c.rows, c.visible, c.delta), c.expected)
            << c.top << " " << c.delta;
}

class PopupMenuTest : public ::testing::Test
{
protected:
    // argc and argv are static because QApplication keeps references to them for its whole life.
    // The application is created once and kept for the suite.
    static void SetUpTestSuite()
    {
        if (!QApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "test_forms_logic";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
};

TEST_F(PopupMenuTest, ClearPositionItemsFollowTheSetting)
{
    // The menu has no parent, so unique_ptr owns it.
    std::unique_ptr<QMenu> menu(
        GridPopupMenus::create(GridPopupMenus::Menu::PositionSummary, nullptr));
    EXPECT_EQ(menu->objectName(), "mnuPopSetTblChiCangCollect");
    const auto visibleTexts = [&] {
        QStringList texts;
        for (QAction *a : menu->actions())
            if (a->isVisible())
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    };

    GridPopupMenus::setClearItemsVisible(menu.get(), false);
    const QStringList off = visibleTexts();
    EXPECT_FALSE(off.join(' ').contains(QStringLiteral("清仓")));
    // Hiding the clear items must also leave no two separators next to each other.
    EXPECT_FALSE(off.join(',').contains(QStringLiteral("-,-"))) << off.join(',').toStdString();

    GridPopupMenus::setClearItemsVisible(menu.get(), true);
    EXPECT_EQ(visibleTexts(), GridPopupMenus::items(GridPopupMenus::Menu::PositionSummary));
    // action looks an item up by its text. This item's data carries 1.
    QAction *backHand = GridPopupMenus::action(menu.get(), QStringLiteral("反手 (选中)"));
    ASSERT_TRUE(backHand);
    EXPECT_EQ(backHand->data().toInt(), 1);
}

TEST_F(PopupMenuTest, NarrowColumnsWidenToTheirTextsUpToTheBound)
{
    QStandardItemModel model(1, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("合约代码合约代码"), QStringLiteral("价"),
                                     QStringLiteral("Hidden column caption"), QStringLiteral("x")});
    model.setItem(0, 1, new QStandardItem(QStringLiteral("123456789.123456")));
    model.setItem(0, 3, new QStandardItem(QString(200, QLatin1Char('W'))));
    QTableView view;
    view.setModel(&model);
    view.resize(600, 200);
    QHeaderView *header = view.horizontalHeader();
    header->setMinimumSectionSize(10);
    // Every column starts 20 wide, and column 2 is hidden.
    for (int column = 0; column < 4; ++column)
        header->resizeSection(column, 20);
    header->setSectionHidden(2, true);

    // Three columns widen: 0 to its header text, 1 past its header to its cell, and 3 toward its
    // 200-character cell but only up to the bound of 300.
    EXPECT_EQ(GridViewLayout::widenToContents(view, 300), 3);
    EXPECT_GE(header->sectionSize(0), header->sectionSizeHint(0)); // header text
    EXPECT_GT(header->sectionSize(1), header->sectionSizeHint(1)); // the cell is wider
    EXPECT_EQ(header->sectionSize(3), 300);                        // bounded
    header->setSectionHidden(2, false);
    EXPECT_EQ(header->sectionSize(2), 20); // hidden columns are left alone

    // Wide enough already: nothing is narrowed.
    header->resizeSection(0, 400);
    header->resizeSection(2, 400);
    EXPECT_EQ(GridViewLayout::widenToContents(view, 300), 0);
    EXPECT_EQ(header->sectionSize(0), 400);
}

// A grid that fills with a day's records is measured a screenful at a time: text far below the
// rows in view does not widen its column, and the view keeps its own measuring depth.
TEST_F(PopupMenuTest, WideningMeasuresOnlyTheRowsInView)
{
    // 5000 rows in a view 300 high: row 0 is in view and row 500 is not.
    const int rows = 5000;
    QStandardItemModel model(rows, 2);
    for (int row = 0; row < rows; ++row) {
        model.setItem(row, 0, new QStandardItem(QStringLiteral("cu2502")));
        model.setItem(row, 1, new QStandardItem(QStringLiteral("1")));
    }
    model.setItem(0, 0, new QStandardItem(QString(30, QLatin1Char('W'))));
    model.setItem(500, 1, new QStandardItem(QString(200, QLatin1Char('W'))));
    QTableView view;
    view.setModel(&model);
    view.resize(600, 300);
    QHeaderView *header = view.horizontalHeader();
    header->setMinimumSectionSize(10);
    header->resizeSection(0, 20);
    header->resizeSection(1, 20);
    // An unusual precision value, checked at the end to show the header keeps its own setting.
    header->setResizeContentsPrecision(777);

    EXPECT_GE(GridViewLayout::widenToContents(view, 2000), 1);
    // The cast calls the public base-class sizeHintForColumn, since QTableView's override is
    // protected.
    EXPECT_GE(
        header->sectionSize(0),
        static_cast<const QAbstractItemView &>(view).sizeHintForColumn(0)); // the top row's text
    EXPECT_LT(header->sectionSize(1), 100); // row 500 is far out of view: not measured
    EXPECT_EQ(header->resizeContentsPrecision(), 777);
}

TEST_F(PopupMenuTest, QtOwnTextsComeInChinese)
{
    // Fresh widgets each time, so their texts reflect the translators installed at that moment.
    const auto undoText = [] {
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        return menu->actions().value(0) ? menu->actions().value(0)->text() : QString();
    };
    const auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    ASSERT_TRUE(undoText().startsWith(QStringLiteral("&Undo")));

    // A folder without the file: nothing installed, English stays.
    QTemporaryDir empty;
    // A folder without Qt's translation file installs nothing and returns null.
    EXPECT_EQ(QtTranslations::install(qApp, empty.path()), nullptr);
    EXPECT_TRUE(undoText().startsWith(QStringLiteral("&Undo")));

    // From Qt's own folder (the qt6-translations-l10n package).
    QTranslator *translator = QtTranslations::install(qApp);
    ASSERT_NE(translator, nullptr);
    EXPECT_TRUE(undoText().startsWith(QStringLiteral("撤消(&U)"))) << undoText().toStdString();
    EXPECT_EQ(cancelText(), QStringLiteral("取消"));
    // The caller owns the returned translator. Removing and deleting it brings back Qt's English
    // texts.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

} // namespace
