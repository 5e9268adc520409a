// The setting guide: its steps and choices, its window driven with clicks, and the six layout
// templates applied to a real main window and read back after a restart.
#include "forms/SettingGuide.h"
#include "config/Settings.h"
#include "forms/DockLayoutFile.h"
#include "forms/LayoutTemplates.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmSettingGiude.h"
#include "gateway/SessionFlags.h"
#include "support/MainWindowDouble.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

using Family = SettingGuide::Family;

// The settings start opposite to the guide's defaults, so each expectation after applyOptions
// shows that the default guide overwrote the field rather than leaving it alone.
// Confirm-before-cancel and change-order go from true to false. Double-click cancel goes from
// false to true. The double-click position order flag goes from 1 to 0.
TEST(SettingGuideTest, FinishingAtTheWelcomeStepGivesProfessionalLayoutOneAndTheShownOptions)
{
    const SettingGuide guide;
    EXPECT_EQ(guide.step(), 0);
    EXPECT_EQ(guide.templateName(), QStringLiteral("PRO1"));
    EXPECT_EQ(guide.panelStyle(), 0);
    Settings settings;
    settings.base.confirmBeforeCancelOrder = true;
    settings.base.changeOrder = true;
    settings.base.mouseDoubleClickCancelOrder = false;
    settings.hotKeys.mouseDbPosOrder.isSupportMouseDbPosOrder = 1;
    guide.applyOptions(settings);
    EXPECT_FALSE(settings.base.confirmBeforeCancelOrder);
    EXPECT_FALSE(settings.base.changeOrder);
    EXPECT_TRUE(settings.base.mouseDoubleClickCancelOrder);
    EXPECT_EQ(settings.hotKeys.mouseDbPosOrder.isSupportMouseDbPosOrder, 0);
}

// Calling back at step 0 leaves the step at 0, so it never goes below zero. The first next, with
// no family chosen, settles on Professional. The second, with no layout chosen, settles on layout
// 1. After seven next calls in all, the step is expected to sit at LastStep and not beyond it.
TEST(SettingGuideTest, StepsStayWithinRangeAndChooseDefaultsOnTheWay)
{
    SettingGuide guide;
    guide.back();
    EXPECT_EQ(guide.step(), 0);
    guide.next();
    EXPECT_EQ(guide.family(), Family::Professional); // none chosen: professional
    guide.next();
    EXPECT_EQ(guide.layout(Family::Professional), 1);
    for (int i = 0; i < 5; ++i)
        guide.next();
    EXPECT_EQ(guide.step(), SettingGuide::LastStep);
}

// Each row builds a fresh guide, so no choice leaks between rows. The rows show four rules. Family
// None falls back to the professional templates, so None with 3 gives PRO3. Layouts 0 and 7 are
// outside the classical range and give CLASSICAL1. The proposed style follows the layout number: 1
// gives 0, 2 gives 1, 3 gives 2.
TEST(SettingGuideTest, TemplateAndPanelStyleFollowTheFamilyAndLayout)
{
    const struct
    {
        Family family;
        int layout;
        const char *name;
        int style;
    } cases[] = {
        {Family::None, 3, "PRO3", 2},
        {Family::Professional, 2, "PRO2", 1},
        {Family::Classical, 0, "CLASSICAL1", 0},
        {Family::Classical, 3, "CLASSICAL3", 2},
        {Family::Classical, 7, "CLASSICAL1", 0},
    };
    for (const auto &c : cases) {
        SettingGuide guide;
        guide.chooseFamily(c.family);
        guide.chooseLayout(c.family, c.layout);
        // Streaming the name labels which row failed.
        EXPECT_EQ(guide.templateName(), QString::fromLatin1(c.name)) << c.name;
        EXPECT_EQ(guide.panelStyle(), c.style) << c.name;
    }
}

// A picked style outlasts a repeated choice of the same layout. Choosing a different layout
// replaces the pick with that layout's proposal: layout 2 proposes 1. Switching family drops the
// pick. An out-of-range pick clears the earlier pick of 1 instead of being clamped or ignored, so
// the proposal shows again.
TEST(SettingGuideTest, ThePanelStylePickedWinsUntilAnotherLayoutIsChosen)
{
    SettingGuide guide;
    guide.chooseFamily(Family::Professional);
    guide.chooseLayout(Family::Professional, 1);
    guide.choosePanelStyle(2);
    EXPECT_EQ(guide.panelStyle(), 2);
    guide.chooseLayout(Family::Professional, 1); // the same layout again: still the pick
    EXPECT_EQ(guide.panelStyle(), 2);
    guide.chooseLayout(Family::Professional, 2); // another layout proposes its own
    EXPECT_EQ(guide.panelStyle(), 1);
    guide.choosePanelStyle(2);
    guide.chooseFamily(Family::Classical);
    EXPECT_EQ(guide.panelStyle(), 0); // another family: its layout one proposes again
    guide.choosePanelStyle(1);
    guide.choosePanelStyle(9); // out of range drops the pick
    EXPECT_EQ(guide.panelStyle(), 0);
}

// The layout choice is stored per family. Classical is set to 3, then Professional shows its
// untouched default PRO1, and returning to Classical recovers CLASSICAL3 instead of resetting it.
// The next and back calls move between the family page and the layout page, as the window does.
TEST(SettingGuideTest, EachFamilyKeepsItsOwnLayoutChoice)
{
    SettingGuide guide;
    guide.next();
    guide.chooseFamily(Family::Classical);
    guide.next();
    guide.chooseLayout(Family::Classical, 3);
    guide.back();
    guide.chooseFamily(Family::Professional);
    guide.next();
    EXPECT_EQ(guide.templateName(), QStringLiteral("PRO1"));
    guide.back();
    guide.chooseFamily(Family::Classical);
    guide.next();
    EXPECT_EQ(guide.templateName(), QStringLiteral("CLASSICAL3"));
}

// On the indicator: a check box or radio button wider than its text ignores a click past it.
void clickBox(QWidget *box)
{
    // An ASSERT inside a void helper returns only from the helper, so the calling test carries on
    // after a failure here.
    ASSERT_NE(box, nullptr);
    // At x = 6 and half the height, the press lands on the indicator at the left edge, with no
    // keyboard modifiers.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QPushButton *button(QWidget &dialog, const char *name)
{
    // The result is null when no push button carries that object name; callers use it directly, so
    // each name passed must exist in the dialog.
    return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
}

TEST(SettingGuideWindowTest, WalksTheStepsWithClicks)
{
    // The picture path does not exist, so loading fails and the welcome page falls back to text,
    // which the first checks rely on.
    TfrmSettingGiude dialog(QStringLiteral("/nonexistent/oem/guide.jpg"));
    dialog.show();
    // Without a name, findChild takes the first stacked widget it finds, so the dialog is expected
    // to hold one page stack.
    auto *pages = dialog.findChild<QStackedWidget *>();
    auto *welcome = dialog.findChild<QLabel *>(QStringLiteral("imgWelcome"));
    // without the picture the welcome page says what the steps are for
    EXPECT_TRUE(welcome->pixmap().isNull());
    EXPECT_TRUE(welcome->text().contains(QStringLiteral("欢迎使用快速设置向导")));
    EXPECT_EQ(pages->currentWidget(), welcome);
    EXPECT_FALSE(button(dialog, "btnPrior")->isVisible());
    EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("pnlBanner"))->isVisible());

    // The first Next leaves the welcome page for the family page, where Professional is already
    // checked to match the guide's default family.
    QTest::mouseClick(button(dialog, "btnNext"), Qt::LeftButton);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tsStyle"));
    EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbStylePro"))->isChecked());
    // a click on a text line of the classical frame chooses it
    QLabel *line = nullptr;
    // The loop keeps the last label under the classical frame; any of its text lines should choose
    // the family, so which one is used does not matter.
    for (QLabel *label :
         dialog.findChild<QWidget *>(QStringLiteral("pnlStyleClassical"))->findChildren<QLabel *>())
        line = label;
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbStyleClassical"))->isChecked());
    EXPECT_FALSE(dialog.findChild<QRadioButton *>(QStringLiteral("rbStylePro"))->isChecked());

    // With Classical chosen, Next opens the classical layout page. Its title and preview change,
    // and unlike the welcome picture, the preview is expected to load.
    QTest::mouseClick(button(dialog, "btnNext"), Qt::LeftButton);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tsStyleClassical"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(),
              QStringLiteral("传统风格界面布局选择"));
    auto *preview = dialog.findChild<QLabel *>(QStringLiteral("tsStyleClassicalPreview"));
    EXPECT_FALSE(preview->pixmap().isNull());
    // Classical layout 2 is picked and then left. The guide keeps it for that family, but the
    // final result uses the professional choice made next.
    clickBox(dialog.findChild<QRadioButton *>(QStringLiteral("tsStyleClassicalLayout2")));
    // back, the other family: its own page next
    QTest::mouseClick(button(dialog, "btnPrior"), Qt::LeftButton);
    clickBox(dialog.findChild<QRadioButton *>(QStringLiteral("rbStylePro")));
    QTest::mouseClick(button(dialog, "btnNext"), Qt::LeftButton);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tsStylePro"));
    clickBox(dialog.findChild<QRadioButton *>(QStringLiteral("tsStyleProLayout3")));
    // The radio click reaches the guide at once: templateName reads PRO3 before any further Next.
    EXPECT_EQ(dialog.guide().templateName(), QStringLiteral("PRO3"));

    QTest::mouseClick(button(dialog, "btnNext"), Qt::LeftButton);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tsDoubleOrder"));
    clickBox(dialog.findChild<QCheckBox *>(QStringLiteral("chkConfirmBeforeCancel")));
    QTest::mouseClick(button(dialog, "btnNext"), Qt::LeftButton);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tsCancelModify"));
    // On the last page Next is hidden and Finish takes its place.
    EXPECT_FALSE(button(dialog, "btnNext")->isVisible());
    clickBox(dialog.findChild<QCheckBox *>(QStringLiteral("chkDoubleClickCancel")));
    QTest::mouseClick(button(dialog, "btnFinish"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The guide is copied out after the dialog closes. Style 2 is the style PRO3 proposes, since
    // no style was picked. quickModify was never touched, so it keeps its default.
    const SettingGuide chosen = dialog.guide();
    EXPECT_TRUE(chosen.confirmBeforeCancel);
    EXPECT_FALSE(chosen.doubleClickCancel);
    EXPECT_FALSE(chosen.quickModify);
    EXPECT_EQ(chosen.panelStyle(), 2);
}

// Shown and not a tab behind another (those are moved out of sight).
bool isActive(const QDockWidget *dock)
{
    // A dock at exactly 0,0 still counts as active; only negative coordinates mark a tab behind
    // another.
    return dock->isVisible() && dock->x() >= 0 && dock->y() >= 0;
}

// What a layout shows: each panel's visibility, its tab companions, and which panels sit side
// by side, above each other or in the same tab container.
QStringList describe(TfrmMain &window)
{
    // Each dock gives one line, and all lines are sorted, so the comparison does not depend on the
    // order findChildren returns.
    QStringList lines;
    QMainWindow *site = window.mainSite();
    for (QDockWidget *dock : site->findChildren<QDockWidget *>()) {
        QStringList tabs;
        for (QDockWidget *other : site->tabifiedDockWidgets(dock))
            tabs.append(other->objectName());
        // Sorting the tab companions makes the line independent of how Qt orders the tab group.
        tabs.sort();
        // Positions are divided by 20, so small drift after a restart still compares equal: x = 45
        // and x = 59 both give 2. Inactive docks report -1 for both coordinates.
        lines.append(QStringLiteral("%1 shown=%2 active=%3 floating=%4 tabs=%5 at=%6,%7")
                         .arg(dock->objectName())
                         .arg(dock->toggleViewAction()->isChecked())
                         .arg(isActive(dock))
                         .arg(dock->isFloating())
                         .arg(tabs.join(QLatin1Char(',')))
                         .arg(isActive(dock) ? dock->x() / 20 : -1)
                         .arg(isActive(dock) ? dock->y() / 20 : -1));
    }
    lines.sort();
    return lines;
}

class LayoutTemplateTest : public ::testing::Test
{
protected:
    // The ini folder is created in the constructor, before any window reads or writes there.
    // QTemporaryDir removes the whole home when the fixture is destroyed.
    LayoutTemplateTest() { QDir(home.path()).mkpath(QStringLiteral("ini")); }
    // Every call builds a fresh context from the same settings, flags and home, so the restarted
    // window reads the files the first one saved.
    MainWindowContext context() { return still.context(settings, flags, HomeFolder(home.path())); }
    QTemporaryDir home;
    Settings settings;
    SessionFlags flags;
    // Members are built in declaration order, and still needs flags, so flags must stay declared
    // above it.
    StillTerminal still{flags};
};

// For each template, the test loads the layout and checks its preview, applies it to a shown
// window and records the description. It then saves at exit, restores the layout in a second
// window and expects the same description. Removing Dock.ini at the end gives the next template a
// clean start. The removal must succeed, which shows the save wrote the file.
TEST_F(LayoutTemplateTest, EachTemplateAppliesAndSurvivesARestart)
{
    const struct
    {
        const char *name;
        bool orderBoardShown;
        const char *activeTabs; // the active panels of the record site, sorted
    } cases[] = {
        {"CLASSICAL1", false, "dckpnlChiCang,dckpnlQryWeiTuo"},
        {"CLASSICAL2", true, "dckOrderBoard,dckpnlQryWeiTuo,dckpnlchengjiao"},
        {"CLASSICAL3", true, "dckOrderBoard,dckpnlQryWeiTuo,dckpnlchengjiao"},
        {"PRO1", false, "dckpnlChiCang,dckpnlQryWeiTuo,dckpnlchengjiao"},
        {"PRO2", true, "dckOrderBoard,dckpnlChiCang,dckpnlQryWeiTuo,dckpnlzijin"},
        {"PRO3", true, "dckOrderBoard,dckpnlChiCang,dckpnlQryWeiTuo,dckpnlchengjiao"},
    };
    const QString dockFile = HomeFolder(home.path()).iniFile(QStringLiteral("Dock.ini"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // load is given the lowercase name while preview takes it as written, so both spellings
        // are expected to work.
        const auto layout = LayoutTemplates::load(QString::fromLatin1(c.name).toLower());
        ASSERT_TRUE(layout.has_value());
        EXPECT_FALSE(LayoutTemplates::preview(QString::fromLatin1(c.name)).isNull());
        EXPECT_EQ(LayoutTemplates::preview(QString::fromLatin1(c.name)).size(), QSize(403, 284));
        QStringList applied;
        {
            TfrmMain window(context());
            window.show();
            // Waiting for exposure gives the docks real geometry before the template moves them.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            ASSERT_TRUE(LayoutTemplates::apply(window, *layout));
            // The short wait lets queued layout events settle before positions are read.
            QTest::qWait(20);
            applied = describe(window);
            QStringList active;
            for (QDockWidget *dock : window.mainSite()->findChildren<QDockWidget *>())
                if (isActive(dock))
                    active.append(dock->objectName());
            active.sort();
            EXPECT_EQ(active.join(QLatin1Char(',')).toStdString(), c.activeTabs);
            EXPECT_EQ(
                window.dockPanel(QStringLiteral("dckOrderBoard"))->toggleViewAction()->isChecked(),
                c.orderBoardShown);
            window.saveAtExit(nullptr);
        }
        TfrmMain restarted(context());
        restarted.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&restarted));
        // restoreLayouts reads the Dock.ini the first window wrote into the same home.
        restarted.restoreLayouts();
        QTest::qWait(20);
        EXPECT_EQ(describe(restarted).join(QLatin1Char('\n')).toStdString(),
                  applied.join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(QFile::remove(dockFile));
    }
}

TEST(LayoutTemplatesTest, UnknownNamesAreRefused)
{
    // PRO4 lies past the six templates and ../PRO1 tries to leave the template folder; both give
    // no layout, and an unknown preview is a null image.
    EXPECT_FALSE(LayoutTemplates::load(QStringLiteral("PRO4")).has_value());
    EXPECT_FALSE(LayoutTemplates::load(QStringLiteral("../PRO1")).has_value());
    EXPECT_TRUE(LayoutTemplates::preview(QStringLiteral("nothing")).isNull());
}

} // namespace
