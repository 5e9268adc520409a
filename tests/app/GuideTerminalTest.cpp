// The setting guide "快速设置向导" in the running terminal: opened from the main menu, walked
// with clicks to the second classical layout and finished; the docking layout, the order
// panel style and the four options take effect at once.
#include "support/TerminalFixture.h"

#include "config/ColumnLayoutFile.h"
#include "config/Settings.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmNoticeShow.h"
#include "market/QuoteBoardModel.h"
#include "market/TEleInstrument.h"
#include "market/grid/ColumnLayout.h"
#include "panels/TOrderPanel.h"
#include "session/SessionContext.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTest>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

// Clicks 6 pixels in from the left edge at half the height, a point that stays inside even a
// narrow box. Because ASSERT_NE is fatal inside a void helper, a null box returns only from this
// function and the caller goes on with its next click.
void clickBox(QWidget *box)
{
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

class GuideTerminalTest : public TerminalFixture
{
protected:
    // The fixture gets the single id g6001, while the hot key tests pass three ids.
    GuideTerminalTest() : TerminalFixture({QStringLiteral("g6001")}) {}

    // The guide's pages with clicks: the classical style, its second layout, 完成.
    static void chooseClassicalLayoutTwo(QDialog *dialog)
    {
        // The title check is EXPECT, not ASSERT, so a dialog with the wrong title is still clicked
        // through to 完成 and the later checks show what it did.
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("快速设置向导"));
        // The first 下一步 leaves the welcome page. The second one, after the style is picked, shows
        // that style's layout choices.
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
    // The two options are set opposite to what the guide applies, so the checks at the end prove
    // that the guide itself wrote them.
    settings.base.confirmBeforeCancelOrder = true;
    settings.base.mouseDoubleClickCancelOrder = false;
    QDockWidget *board = window()->dockPanel(QStringLiteral("dckOrderBoard"));
    QDockWidget *trades = window()->dockPanel(QStringLiteral("dckpnlchengjiao"));
    // These preconditions establish the starting state: the horizontal panel style is 0, and the
    // order board is tabbed together with the trades panel.
    ASSERT_EQ(settings.orderPanelSeq.defStyle, 0);
    ASSERT_TRUE(window()->mainSite()->tabifiedDockWidgets(trades).contains(board));

    // The flag is set only after the last click. With the wait below, the test moves on only once
    // the callback has run all its clicks and no modal widget is left open.
    bool finished = false;
    onNextDialog([&](QDialog *dialog) {
        chooseClassicalLayoutTwo(dialog);
        finished = true;
    });
    clickMainMenuItem(QStringLiteral("系统设置(&O)"), QStringLiteral("frmSysSettingGuide"));
    ASSERT_TRUE(waitFor([&] { return finished && !QApplication::activeModalWidget(); }));

    // "CLASSICAL2": the order board beside the trades tabs, the positions among them
    ASSERT_TRUE(waitFor([&] { return board->isVisible() && board->x() > trades->x(); }));
    // Being beside the trades panel means the board has left the trades tab group.
    EXPECT_FALSE(window()->mainSite()->tabifiedDockWidgets(trades).contains(board));
    EXPECT_TRUE(window()->mainSite()->tabifiedDockWidgets(trades).contains(
        window()->dockPanel(QStringLiteral("dckpnlChiCang"))));
    // panel style 1: the fast order window in the board, the horizontal panel gone
    EXPECT_EQ(settings.orderPanelSeq.defStyle, 1);
    // Style 1 swaps the two places: the horizontal panel's place is hidden and the fast order
    // place is shown.
    EXPECT_TRUE(window()->orderPanelPlace()->isHidden());
    EXPECT_TRUE(window()->fastOrderPlace()->isVisible());
    // the options as the guide showed them
    EXPECT_FALSE(settings.base.confirmBeforeCancelOrder);
    EXPECT_TRUE(settings.base.mouseDoubleClickCancelOrder);
    EXPECT_FALSE(settings.base.changeOrder);
    // The hot key option is stored as an int flag, so it is compared with 0 rather than with
    // false.
    EXPECT_EQ(settings.hotKeys.mouseDbPosOrder.isSupportMouseDbPosOrder, 0);
}

// The guide finished at once (professional layout one, the horizontal panel): the panel keeps
// the direction and offset it showed, and a plain 下单 goes out as shown.
TEST_F(GuideTerminalTest, FinishingTheGuideLeavesThePanelsChoicesAndAnOrderGoesOutAsShown)
{
    // With ConfirmBeforeOrder=0, no confirmation holds back the 下单 click near the end of this
    // test.
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\nConfirmBeforeOrder=0\n");
    ASSERT_TRUE(logIn());
    // The first pass checks a fresh panel. The second pass first changes both combos by keyboard,
    // then checks that the guide keeps those choices.
    for (const bool operatorChose : {false, true}) {
        SCOPED_TRACE(operatorChose ? "卖出/平仓 chosen" : "fresh panel");
        // One Key_Down moves each focused combo to its next entry. That is why the direction code
        // goes from "0" to "1" below.
        if (operatorChose) { // by keyboard, as an operator does
            for (const char *name : {"cmbEnSale", "cmbEnKaiPing"}) {
                auto *choice = panel()->findChild<QComboBox *>(QLatin1String(name));
                choice->setFocus();
                QTest::keyClick(choice, Qt::Key_Down);
            }
        }
        // These codes are captured before the guide runs and compared after it closes, so any
        // reset by the guide would show up as a mismatch.
        const QString direction = panel()->directionCode();
        const QString offset = panel()->offsetCode();
        EXPECT_EQ(direction, QLatin1String(operatorChose ? "1" : "0"));
        bool finished = false;
        onNextDialog([&](QDialog *dialog) {
            QTest::mouseClick(button(dialog, QStringLiteral("完成")), Qt::LeftButton);
            finished = true;
        });
        clickMainMenuItem(QStringLiteral("系统设置(&O)"), QStringLiteral("frmSysSettingGuide"));
        ASSERT_TRUE(waitFor([&] { return finished && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(panel()->directionCode(), direction);
        EXPECT_EQ(panel()->offsetCode(), offset);
        // The screenshot is saved on both passes under the same name.
        saveShot(window()->orderPanelPlace(), QStringLiteral("panel-after-guide"));
    }

    // what is sent is what the panel shows, the account typed last (it fills the offset)
    const QString rb = simInstrument("rb");
    ASSERT_TRUE(simSetQuote(rb, 3300, 3299, 50, 3301, 50));
    // Counts the order records of kind kOrderKind in the book. The count taken before the click
    // lets the wait require exactly one new order.
    const auto sent = [] { return bookRecords<CThostFtdcOrderField>(kOrderKind).size(); };
    const size_t before = sent();
    TOrderPanel *orders = panel();
    typeInto(orders->findChild<QWidget *>(QStringLiteral("txtEnHeYueCode")), rb);
    typeInto(orders->findChild<QWidget *>(QStringLiteral("cmbUsergroup")), accountIds()[0]);
    typeInto(orders->findChild<QWidget *>(QStringLiteral("EdtEnPrice")), QStringLiteral("3250"));
    typeInto(orders->findChild<QWidget *>(QStringLiteral("edtEnNumber")), QStringLiteral("1"));
    // The codes are read after all the typing, because the typing can change what the panel shows.
    const QString shownDirection = orders->directionCode();
    const QString shownOffset = orders->offsetCode();
    QTest::mouseClick(orders->findChild<QAbstractButton *>(QStringLiteral("btnEnOrder")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sent() == before + 1; }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
    const CThostFtdcOrderField order = bookRecords<CThostFtdcOrderField>(kOrderKind).back();
    // In the CTP order field, Direction is a single char and CombOffsetFlag[0] is the offset of
    // the first leg. Each is wrapped into a one-character QString to compare with the panel's
    // codes.
    EXPECT_EQ(QString(QLatin1Char(order.Direction)), shownDirection);
    EXPECT_EQ(QString(QLatin1Char(order.CombOffsetFlag[0])), shownOffset);
}

// The guide's layout proposes the order panel; the operator takes the fast order window with
// the first professional layout. Its choices are radio buttons to assistive tools too.
TEST_F(GuideTerminalTest, TheOrderPanelStyleIsChosenBesideTheLayout)
{
    ASSERT_TRUE(logIn());
    Settings &settings = app->session()->settings();
    bool finished = false;
    onNextDialog([&](QDialog *dialog) {
        QTest::mouseClick(button(dialog, QStringLiteral("下一步")), Qt::LeftButton);
        auto *pro = dialog->findChild<QRadioButton *>(QStringLiteral("rbStylePro"));
        auto *classical = dialog->findChild<QRadioButton *>(QStringLiteral("rbStyleClassical"));
        // Classical is clicked first, so the checks below show that the radio buttons are
        // exclusive: pro is unchecked and classical is checked.
        clickBox(classical);
        const auto role = [](QObject *object) {
            return QAccessible::queryAccessibleInterface(object)->role();
        };
        EXPECT_EQ(role(pro), QAccessible::RadioButton);
        EXPECT_EQ(role(classical), QAccessible::RadioButton);
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(pro)->state().checked);
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(classical)->state().checked);
        // Clicking pro again switches back to the professional style, so the next 下一步 shows the
        // professional layouts and panel styles.
        clickBox(pro);
        QTest::mouseClick(button(dialog, QStringLiteral("下一步")), Qt::LeftButton);
        // Every layout and panel style choice must report the RadioButton role. The streamed name
        // identifies which one failed.
        for (const char *name : {"tsStyleProLayout1", "tsStyleProLayout2", "tsStyleProLayout3",
                                 "tsStyleProPanelStyle0", "tsStyleProPanelStyle1"})
            EXPECT_EQ(role(dialog->findChild<QRadioButton *>(QLatin1String(name))),
                      QAccessible::RadioButton)
                << name;
        // layout one proposes the horizontal panel; the operator takes 快速下单板
        auto *horizontal =
            dialog->findChild<QRadioButton *>(QStringLiteral("tsStyleProPanelStyle0"));
        EXPECT_TRUE(horizontal->isChecked());
        clickBox(dialog->findChild<QRadioButton *>(QStringLiteral("tsStyleProPanelStyle1")));
        // The panel style buttons are exclusive too, so picking style 1 unchecks style 0.
        EXPECT_FALSE(horizontal->isChecked());
        saveShot(dialog, QStringLiteral("guide-layout"));
        QTest::mouseClick(button(dialog, QStringLiteral("完成")), Qt::LeftButton);
        finished = true;
    });
    clickMainMenuItem(QStringLiteral("系统设置(&O)"), QStringLiteral("frmSysSettingGuide"));
    ASSERT_TRUE(waitFor([&] { return finished && !QApplication::activeModalWidget(); }));
    // defStyle 1 is the fast order window, the same value the classical layout two test sees.
    EXPECT_EQ(settings.orderPanelSeq.defStyle, 1);
    EXPECT_TRUE(window()->orderPanelPlace()->isHidden());
    EXPECT_TRUE(window()->fastOrderPlace()->isVisible());
}

// Narrow saved quote columns and wide figures: after a layout of the guide is applied every
// cell of the quoted row shows whole.
TEST_F(GuideTerminalTest, QuoteCellsShowWholeAfterALayoutIsApplied)
{
    const GridColumnSet &quoteColumns = GridCatalog::columns(GridId::Info);
    // Every quote column is set to 20 pixels and saved in DataShowList.ini before login, so the
    // terminal starts with columns far too narrow.
    ColumnLayout::Columns narrow = ColumnLayout::defaults(quoteColumns);
    for (ColumnLayout::Column &column : narrow)
        column.width = 20;
    ASSERT_TRUE(ColumnLayoutFile(QDir(home()).filePath(QStringLiteral("ini/DataShowList.ini")))
                    .save(quoteColumns.sectionName(), ColumnLayout::toSaved(quoteColumns, narrow)));
    ASSERT_TRUE(logIn());
    const QString code = boardInstrument();
    ASSERT_FALSE(code.isEmpty());
    const double tick = TEleInstrument::instance().PriceTick(code);
    // 388021 ticks gives a long price. With a tick of 0.2 it is 77604.2, and with a tick of 1 it
    // is 388021.
    const double last = 388021 * tick;
    ASSERT_TRUE(simSetQuote(code, last, last - tick, 2100000, last + tick, 2100000));
    QTableView *board = view(GridId::Info);
    const QAbstractItemModel *rows = board->model();
    // The wait's loop leaves row at the index where it found the instrument. If the instrument is
    // missing, row ends at rowCount and waitFor tries again.
    int row = -1;
    // The wait ends only when the instrument's row shows 2100000 in the buy number column, meaning
    // the wide quote has reached the grid.
    ASSERT_TRUE(waitFor([&] {
        for (row = 0; row < rows->rowCount(); ++row) {
            if (rows->index(row, QuoteBoardModel::colInfoInstrument).data().toString().trimmed() ==
                code)
                return rows->index(row, QuoteBoardModel::colInfoBuyNumber)
                    .data()
                    .toString()
                    .contains(QStringLiteral("2100000"));
        }
        return false;
    }));

    // One professional and one classical layout are tested. The prefix of each name picks the
    // style radio button on the page before.
    for (const char *layout : {"tsStyleProLayout2", "tsStyleClassicalLayout1"}) {
        SCOPED_TRACE(layout);
        bool finished = false;
        onNextDialog([&](QDialog *dialog) {
            QTest::mouseClick(button(dialog, QStringLiteral("下一步")), Qt::LeftButton);
            clickBox(dialog->findChild<QRadioButton *>(
                QLatin1String(layout).startsWith(QLatin1String("tsStylePro"))
                    ? QStringLiteral("rbStylePro")
                    : QStringLiteral("rbStyleClassical")));
            QTest::mouseClick(button(dialog, QStringLiteral("下一步")), Qt::LeftButton);
            clickBox(dialog->findChild<QRadioButton *>(QLatin1String(layout)));
            QTest::mouseClick(button(dialog, QStringLiteral("完成")), Qt::LeftButton);
            finished = true;
        });
        clickMainMenuItem(QStringLiteral("系统设置(&O)"), QStringLiteral("frmSysSettingGuide"));
        ASSERT_TRUE(waitFor([&] { return finished && !QApplication::activeModalWidget(); }));
        // the room a cell gives its text, as Qt's styles draw it (a text beyond it is elided)
        const int textMargin =
            board->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, board) + 1;
        const QFontMetrics metrics(board->font());
        for (int column = 0; column < rows->columnCount(); ++column) {
            // Hidden columns are skipped, because they have no width to compare.
            if (board->isColumnHidden(column))
                continue;
            const QString text = rows->index(row, column).data().toString();
            QFontMetrics cellMetrics(metrics);
            // A cell can set its own font through FontRole. When it does, the text is measured
            // with that font instead of the view's font.
            const QVariant font = rows->index(row, column).data(Qt::FontRole);
            if (font.isValid())
                cellMetrics = QFontMetrics(font.value<QFont>());
            EXPECT_LE(cellMetrics.horizontalAdvance(text) + 2 * textMargin,
                      board->columnWidth(column))
                << "column " << column << " \"" << text.toStdString() << "\"";
        }
        // Each of the two layouts saves its screenshot under the same name.
        saveShot(board, QStringLiteral("quotes-after-layout"));
    }
}

// A first run: the guide opens by itself on a welcome page that says what comes; the login
// notice waits until the guide is closed.
TEST_F(GuideTerminalTest, AFirstRunShowsTheGuideAndThenTheNotice)
{
    bool answered = false;
    answerSettingGuide([&](QDialog *guide) {
        // Any notice that already exists must stay hidden for as long as the guide is open.
        for (TfrmNoticeShow *notice : window()->findChildren<TfrmNoticeShow *>())
            EXPECT_FALSE(notice->isVisible()) << "the notice beside the guide";
        auto *welcome = guide->findChild<QLabel *>(QStringLiteral("imgWelcome"));
        ASSERT_NE(welcome, nullptr);
        EXPECT_TRUE(welcome->isVisible());
        // The welcome label passes with either a picture or text naming the guide.
        EXPECT_TRUE(!welcome->pixmap().isNull() || welcome->text().contains("快速设置向导"));
        saveShot(guide, QStringLiteral("guide-welcome"));
        // Three 下一步 clicks from the welcome page reach the page holding tsDoubleOrder, whose
        // labels are joined and checked below.
        for (int step = 0; step < 3; ++step)
            QTest::mouseClick(button(guide, QStringLiteral("下一步")), Qt::LeftButton);
        QStringList lines;
        for (QLabel *label :
             guide->findChild<QWidget *>(QStringLiteral("tsDoubleOrder"))->findChildren<QLabel *>())
            lines << label->text();
        const QString text = lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("【高级配置】"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("【高级设置】")));
        // These checks pin the wording: 【高级配置】 must appear, while 【高级设置】 and the doubled 持仓持仓 must
        // not.
        EXPECT_FALSE(text.contains(QStringLiteral("持仓持仓")));
        QTest::mouseClick(button(guide, QStringLiteral("取消")), Qt::LeftButton);
        answered = true;
    });
    // No BaseConfig.ini is written first, so this login is a first run and the guide handler is
    // expected to run during it.
    ASSERT_TRUE(logIn()); // no settings yet: a first run
    EXPECT_TRUE(answered);
    TfrmNoticeShow *notice = nullptr;
    // The notice is looked up again on every poll, because it can appear only after the guide has
    // been cancelled.
    ASSERT_TRUE(waitFor([&] {
        notice = window()->findChild<TfrmNoticeShow *>();
        return notice && notice->isVisible();
    }));
    saveShot(notice, QStringLiteral("notice"));
}

// No settings yet: the guide opens over the main window as the login finishes, and what it
// chose is in force.
TEST_F(GuideTerminalTest, AFreshHomeIsAFirstRunThatOpensTheGuide)
{
    bool answered = false;
    answerSettingGuide([&](QDialog *dialog) {
        // The guide must open over a main window that is already shown, not before it.
        EXPECT_TRUE(app->mainWindow() && app->mainWindow()->isVisible());
        chooseClassicalLayoutTwo(dialog);
        answered = true;
    });
    ASSERT_TRUE(logIn());
    EXPECT_TRUE(app->isFirstRun());
    EXPECT_TRUE(answered);
    // The guide's choices are in force right after the first login, with no restart.
    EXPECT_EQ(app->session()->settings().orderPanelSeq.defStyle, 1);
    EXPECT_TRUE(window()->fastOrderPlace()->isVisible());
}

TEST_F(GuideTerminalTest, SavedSettingsAreNoFirstRun)
{
    // A [BaseConfig] section with no keys is enough for login to count as not a first run.
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\n");
    ASSERT_TRUE(logIn());
    EXPECT_FALSE(app->isFirstRun());
}

} // namespace
