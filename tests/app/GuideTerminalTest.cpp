// The setting guide "快速设置向导" in the running terminal: opened from the main menu, walked
// with clicks to the second classical layout and finished; the docking layout, the order
// panel style and the four options take effect at once.
#include "support/TerminalFixture.h"

#include "config/Settings.h"
#include "forms/TfrmMain.h"
#include "session/SessionContext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QRadioButton>
#include <QTest>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

void clickBox(QWidget *box)
{
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

class GuideTerminalTest : public TerminalFixture
{
protected:
    GuideTerminalTest() : TerminalFixture({QStringLiteral("g6001")}) {}

    // The guide's pages with clicks: the classical style, its second layout, 完成.
    static void chooseClassicalLayoutTwo(QDialog *dialog)
    {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("快速设置向导"));
        QTest::mouseClick(button(dialog, QStringLiteral("下一步")), Qt::LeftButton);
        clickBox(dialog->findChild<QRadioButton *>(QStringLiteral("rbStyleClassical")));
        QTest::mouseClick(button(dialog, QStringLiteral("下一步")), Qt::LeftButton);
        clickBox(dialog->findChild<QRadioButton *>(QStringLiteral("tsStyleClassicalLayout2")));
        QTest::mouseClick(button(dialog, QStringLiteral("完成")), Qt::LeftButton);
    }
};

TEST_F(GuideTerminalTest, ClassicalLayoutTwoFromTheMenuMovesTheOrderBoardAndTheFastOrderWindow)
{
    ASSERT_TRUE(logIn());
    Settings &settings = app->session()->settings();
    settings.base.confirmBeforeCancelOrder = true;
    settings.base.mouseDoubleClickCancelOrder = false;
    QDockWidget *board = window()->dockPanel(QStringLiteral("dckOrderBoard"));
    QDockWidget *trades = window()->dockPanel(QStringLiteral("dckpnlchengjiao"));
    ASSERT_EQ(settings.orderPanelSeq.defStyle, 0);
    ASSERT_TRUE(window()->mainSite()->tabifiedDockWidgets(trades).contains(board));

    bool finished = false;
    onNextDialog([&](QDialog *dialog) {
        chooseClassicalLayoutTwo(dialog);
        finished = true;
    });
    clickMainMenuItem(QStringLiteral("系统设置(&O)"), QStringLiteral("frmSysSettingGuide"));
    ASSERT_TRUE(waitFor([&] { return finished && !QApplication::activeModalWidget(); }));

    // "CLASSICAL2": the order board beside the trades tabs, the positions among them
    ASSERT_TRUE(waitFor([&] { return board->isVisible() && board->x() > trades->x(); }));
    EXPECT_FALSE(window()->mainSite()->tabifiedDockWidgets(trades).contains(board));
    EXPECT_TRUE(window()->mainSite()->tabifiedDockWidgets(trades).contains(
        window()->dockPanel(QStringLiteral("dckpnlChiCang"))));
    // panel style 1: the fast order window in the board, the horizontal panel gone
    EXPECT_EQ(settings.orderPanelSeq.defStyle, 1);
    EXPECT_TRUE(window()->orderPanelPlace()->isHidden());
    EXPECT_TRUE(window()->fastOrderPlace()->isVisible());
    // the options as the guide showed them
    EXPECT_FALSE(settings.base.confirmBeforeCancelOrder);
    EXPECT_TRUE(settings.base.mouseDoubleClickCancelOrder);
    EXPECT_FALSE(settings.base.changeOrder);
    EXPECT_EQ(settings.hotKeys.mouseDbPosOrder.isSupportMouseDbPosOrder, 0);
}

// No settings yet: the guide opens over the main window as the login finishes, and what it
// chose is in force.
TEST_F(GuideTerminalTest, AFreshHomeIsAFirstRunThatOpensTheGuide)
{
    bool answered = false;
    answerSettingGuide([&](QDialog *dialog) {
        EXPECT_TRUE(app->mainWindow() && app->mainWindow()->isVisible());
        chooseClassicalLayoutTwo(dialog);
        answered = true;
    });
    ASSERT_TRUE(logIn());
    EXPECT_TRUE(app->isFirstRun());
    EXPECT_TRUE(answered);
    EXPECT_EQ(app->session()->settings().orderPanelSeq.defStyle, 1);
    EXPECT_TRUE(window()->fastOrderPlace()->isVisible());
}

TEST_F(GuideTerminalTest, SavedSettingsAreNoFirstRun)
{
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\n");
    ASSERT_TRUE(logIn());
    EXPECT_FALSE(app->isFirstRun());
}

} // namespace
