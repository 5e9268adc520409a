#include "forms/AppEventFilter.h"
#include "forms/DockLayoutFile.h"
#include "forms/GridPopupMenus.h"
#include "forms/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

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
        {"fresh installation: design size, centred", pos({}, {}, {}, {}),
         QRect(296, 186, 1008, 528)},
        {"saved", pos(10, 20, 1200, 700), QRect(10, 20, 1200, 700)},
        {"negative positions become 0", pos(-8, -30, 1200, 700), QRect(0, 0, 1200, 700)},
        {"missing size keeps the design size", pos(50, 60, {}, 600), QRect(50, 60, 1008, 600)},
        {"too small is raised to the minimum", pos(50, 60, 100, 100), QRect(50, 60, 812, 300)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowPlacement::resolve(c.saved, design, minimum, screen), c.expected) << c.name;

    const MainFormPos captured = WindowPlacement::capture(QRect(5, 6, 900, 400));
    EXPECT_EQ(captured, pos(5, 6, 900, 400));
}

TEST(DockLayoutFileTest, RoundTripAndUnusableFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ini/Dock.ini");
    const DockLayoutFile::Layout layout{QByteArray("\x00\x01top=|\n", 8), QByteArray(300, '\xff')};
    ASSERT_TRUE(DockLayoutFile::save(path, layout));
    EXPECT_EQ(DockLayoutFile::load(path), layout);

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
    for (const auto &c : cases)
        EXPECT_EQ(AppEventFilter::nextTopRow(c.top, c.rows, c.visible, c.delta), c.expected)
            << c.top << " " << c.delta;
}

class PopupMenuTest : public ::testing::Test
{
protected:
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
    EXPECT_FALSE(off.join(',').contains(QStringLiteral("-,-"))) << off.join(',').toStdString();

    GridPopupMenus::setClearItemsVisible(menu.get(), true);
    EXPECT_EQ(visibleTexts(), GridPopupMenus::items(GridPopupMenus::Menu::PositionSummary));
    QAction *backHand = GridPopupMenus::action(menu.get(), QStringLiteral("反手 (选中)"));
    ASSERT_TRUE(backHand);
    EXPECT_EQ(backHand->data().toInt(), 1);
}

} // namespace
