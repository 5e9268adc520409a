// Levels that act: a stop set in the dialog closes the position at the broker when the market
// crosses it, exactly once.
#include "support/TerminalFixture.h"

#include "config/HomeFolder.h"
#include "config/Settings.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "gateway/Gateway.h"
#include "gateway/TThostControl.h"
#include "market/grid/RecordTableModel.h"
#include "risk/AuditTrail.h"
#include "session/SessionContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace velmora::test {
namespace {

// Fixture over the running terminal with the single account t1001 unless a subclass passes others;
// its helpers read the broker's book and the day's audit file, so the tests check what actually
// happened outside the window and not only what the grids show.
class LevelsTerminalTest : public TerminalFixture
{
protected:
    // The list goes straight to TerminalFixture; GroupLevelsTerminalTest passes two accounts
    // through here.
    explicit LevelsTerminalTest(QStringList accounts = {QStringLiteral("t1001")})
        : TerminalFixture(std::move(accounts))
    {}

    // Reads today's audit file from the session's log folder and returns its non-empty lines; a
    // file that is missing or cannot be opened gives an empty list, so a caller counting lines
    // sees zero instead of failing before the file is first written.
    QStringList auditLines() const
    {
        QFile file(QDir(app->session()->home().logDir())
                       .filePath(AuditTrail::fileName(QDate::currentDate())));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Lines end in CRLF; the empty piece after the last terminator is dropped next, so
        // "a\r\nb\r\n" yields two lines.
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        return lines;
    }

    // Sums the broker's position-detail volumes for one account and instrument: details of 1 and 1
    // lots give 2, and no matching detail gives 0, which the tests read as a flat position.
    static int brokerPosition(const QString &account, const QString &code)
    {
        int volume = 0;
        for (const auto &r :
             bookRecords<CThostFtdcInvestorPositionDetailField>(kPositionDetailKind)) {
            if (account == QLatin1String(r.InvestorID) && code == QLatin1String(r.InstrumentID))
                volume += r.Volume;
        }
        return volume;
    }

    // "参数设置" → page "止损止盈" → "止损止盈生效" ticked → 确定.
    void switchLevelsOn()
    {
        // Set only after OK has been clicked, so the final wait knows the handler ran to its end
        // and not merely that no modal is open.
        bool done = false;
        onNextDialog([&](QDialog *dialog) {
            // The page whose tab reads "止损止盈" is brought to the front so that the check box is
            // visible for the click and assertion below.
            QTabBar *tabs = dialog->findChild<QTabWidget *>()->tabBar();
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->tabText(i) == QStringLiteral("止损止盈"))
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            }
            auto *box = dialog->findChild<QAbstractButton *>(QStringLiteral("chkLossProfitActive"));
            ASSERT_TRUE(box && box->isVisible());
            EXPECT_EQ(box->accessibleName(), QStringLiteral("止损止盈生效"));
            // Clicks 8 pixels in at half height, on the indicator side of the box, as a user
            // would.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            saveShot(dialog, QStringLiteral("settings-levels"));
            // OK stores the setting; the test then asserts settings().lossProfit.active, so this
            // must be the accepting button.
            QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
            done = true;
        });
        // The settings menu is opened with a real click on the menu bar; the wait for it to show
        // is needed because its action geometry places the second click on the item.
        auto *menu = window()->findChild<TfrmMnuMain *>();
        QMenuBar *bar = menu->menuBar();
        QMenu *settingsMenu = menu->menu(QStringLiteral("系统设置(&O)"));
        ASSERT_NE(settingsMenu, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(settingsMenu->menuAction()).center());
        ASSERT_TRUE(waitFor([&] { return settingsMenu->isVisible(); }));
        QAction *item = menu->action(QStringLiteral("mnuSetShortKey"));
        QTest::mouseClick(settingsMenu, Qt::LeftButton, {},
                          settingsMenu->actionGeometry(item).center());
        // Both must hold: the handler finished and no modal widget is left, so later steps act on
        // the main window.
        ASSERT_TRUE(waitFor([&] { return done && !QApplication::activeModalWidget(); }));
    }

    // Returns the account's orders on the instrument whose first offset flag is not '0' (open in
    // the CTP fields), that is every closing order; counting these proves a stop fired once.
    static std::vector<CThostFtdcOrderField> brokerCloses(const QString &account,
                                                          const QString &code)
    {
        std::vector<CThostFtdcOrderField> list;
        for (const auto &r : bookRecords<CThostFtdcOrderField>(kOrderKind)) {
            if (account == QLatin1String(r.InvestorID) && code == QLatin1String(r.InstrumentID) &&
                r.CombOffsetFlag[0] != '0')
                list.push_back(r);
        }
        return list;
    }
};

// The stop type and points are written before login; levels are switched on through the dialog, a
// 2-lot position is built whichever way the panel trades, a stop is set on the losing side and
// crossed, and exactly one close, one audit line and a cleared stored level are expected.
TEST_F(LevelsTerminalTest, AStopSetInTheDialogClosesThePositionOnceWhenTheMarketCrossesIt)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\n"
             "[LossProfit]\nLossType=0\nLossPoint1=1\nLossFlag=0\nLossPoint2=1\n");
    ASSERT_TRUE(logIn());
    switchLevelsOn();
    ASSERT_TRUE(app->session()->settings().lossProfit.active);
    // "(0条)" is the count of levels in force: none yet, as no position exists.
    EXPECT_TRUE(eventLineText().contains(QStringLiteral("止损止盈已生效 (0条)")))
        << eventLineText().toStdString();
    const QString account = QStringLiteral("t1001");
    const QString cu = simInstrument("cu");
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));
    // A position of 2 lots: the order fills at once when the panel's direction sells; a buy
    // rests and a second one at the ask fills.
    sendPanelOrder(account, cu, QStringLiteral("74000"), QStringLiteral("2"));
    // Either outcome is accepted here: a resting order shows in the GuaDan grid, an immediate fill
    // in ChiCangCollect.
    ASSERT_TRUE(waitFor([&] {
        return model(GridId::GuaDan)->rowCount() == 1 ||
               model(GridId::ChiCangCollect)->rowCount() == 1;
    })) << prompter.texts().join(QLatin1Char('|')).toStdString();
    // Only when the first order rested: the second, at the ask of 75010, fills and gives the
    // position.
    if (model(GridId::ChiCangCollect)->rowCount() == 0)
        sendPanelOrder(account, cu, QStringLiteral("75010"), QStringLiteral("2"));
    ASSERT_TRUE(waitFor([&] {
        return model(GridId::ChiCangCollect)->rowCount() == 1 && brokerPosition(account, cu) == 2;
    }));
    // The position's side comes from its colChiCangSell text; "买" means long.
    const bool isLong =
        shownText(GridId::ChiCangCollect, 0, u"colChiCangSell").trimmed() == QStringLiteral("买");
    // ten ticks away, on the losing side
    const QString level = isLong ? QStringLiteral("74900") : QStringLiteral("75100");

    bool accepted = false;
    onNextDialog([&](QDialog *dialog) {
        auto *grid = dialog->findChild<QTableView *>(QStringLiteral("cxGridLossProfit"));
        // Column 2 of the first row is the empty stop cell named in the comment below.
        const QRect cell = grid->visualRect(grid->model()->index(0, 2));
        // a click on the empty 止损 cell takes the last price; a double click edits it
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        auto *editor = grid->findChild<QDoubleSpinBox *>();
        ASSERT_NE(editor, nullptr);
        // Return commits the typed value to the grid before OK is clicked.
        typeIntoSpin(editor, level);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        accepted = true;
    });
    // The row is selected first so that the grid's menu item opens the dialog for this position.
    clickRow(GridId::ChiCangCollect, 0);
    clickGridMenuItem(GridId::ChiCangCollect, QStringLiteral("止损止盈(&P)"));
    ASSERT_TRUE(waitFor([&] { return accepted && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(eventLineText().contains(QStringLiteral("止损止盈生效")))
        << eventLineText().toStdString();
    // the position's row shows its stop
    EXPECT_TRUE(waitFor([&] {
        return shownText(GridId::ChiCangCollect, 0, u"colChiCangStopLoss").trimmed() == level;
    })) << shownText(GridId::ChiCangCollect, 0, u"colChiCangStopLoss").toStdString();
    QTableView *positions = view(GridId::ChiCangCollect);
    // Scrolled to the stop column so the saved screenshot shows the value.
    positions->scrollTo(positions->model()->index(
        0, model(GridId::ChiCangCollect)->columnOf(u"colChiCangStopLoss")));
    saveShot(positions, QStringLiteral("levels-position-row"));

    // The market crosses the stop: the position is closed at the broker.
    const double cross = isLong ? 74800 : 75200;
    // Worked numbers: long, stop 74900, cross 74800 with bid 74790; short, stop 75100, cross 75200
    // with ask 75210; each lies 100 past the stop.
    ASSERT_TRUE(simSetQuote(cu, cross, cross - 10, 50, cross + 10, 50));
    ASSERT_TRUE(waitFor([&] {
        return brokerPosition(account, cu) == 0 && model(GridId::ChiCangCollect)->rowCount() == 0;
    })) << eventLineText().toStdString();
    // crossing again sends nothing more (the broker's tick waits for the window's thread)
    ASSERT_TRUE(simSetQuote(cu, cross - 10, cross - 20, 50, cross, 50));
    ASSERT_TRUE(waitFor([&] {
        const auto *quote = app->gateway()->control().getOneMarketData(cu);
        return quote && quote->LastPrice == cross - 10;
    }));
    // simIdle(100) is awaited so that any order sent in reply to that tick is already in the book
    // when counted.
    ASSERT_TRUE(waitFor([] { return simIdle(100); }));
    const auto closes = brokerCloses(account, cu);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].CombOffsetFlag[0], '3'); // today's lots on SHFE
    EXPECT_EQ(closes[0].VolumeTotalOriginal, 2);
    // Opposite the position: '1' (sell) closes a long, '0' (buy) closes a short.
    EXPECT_EQ(closes[0].Direction, isLong ? '1' : '0');
    // the counter price one tick further
    EXPECT_DOUBLE_EQ(closes[0].LimitPrice, isLong ? cross - 20 : cross + 20);
    // A close that opened the other side would leave a non-zero sum here.
    EXPECT_EQ(brokerPosition(account, cu), 0); // not reversed

    // the audit trail is written every second
    const auto stopLines = [this] {
        int count = 0;
        for (const QString &line : auditLines())
            count += line.endsWith(QStringLiteral(",止损")) ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(waitFor([&] { return stopLines() > 0; }, 5000));
    EXPECT_EQ(stopLines(), 1) << auditLines().join(QLatin1Char('\n')).toStdString();
    // Once the stop has fired, the stored levels file must no longer name the instrument, so a
    // restart will not offer it again.
    QFile levels(QDir(home()).filePath(QStringLiteral("ini/LossProfit.ini")));
    ASSERT_TRUE(levels.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(levels.readAll()).contains(cu));
}

// Levels read back after a restart wait for the operator's answer before they act.
TEST_F(LevelsTerminalTest, StoredLevelsAreArmedAfterARestartOnlyWhenTheOperatorSaysSo)
{
    const QString cu = simInstrument("cu");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\n[LossProfit]\nLossProfitActive=1\n");
    // One stored level dated today, fields joined by "|": account t1001, the instrument, side, 2
    // lots and a stop of 10000.
    writeIni(QStringLiteral("LossProfit.ini"),
             (QStringLiteral("[LossProfit]\nItem0=%1 09:00:00|t1001|%2|买   |投机|2|10000|0|0\n")
                  .arg(today, cu))
                 .toUtf8());
    // The answer is set before login, as the restore question is raised while logging in.
    prompter.answer(true);
    ASSERT_TRUE(logIn());
    const QString question =
        QStringLiteral("恢复止损止盈?\n账户[t1001] 合约[%1] 买 数量[2] 止损[10000]").arg(cu);
    // The question carries account, instrument, side, volume and stop taken from the stored line;
    // the count after it requires it to be asked only once.
    ASSERT_TRUE(waitFor([&] { return prompter.texts().contains(question); }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompter.texts().count(question), 1);
    // "(1条)": the one stored level is in force after the yes.
    EXPECT_TRUE(waitFor([&] {
        return eventLineText().contains(QStringLiteral("止损止盈已恢复 (1条)"));
    })) << eventLineText().toStdString();
}

// One level for a group: each member holding the position gets a row of its own volume and
// closes exactly that.
class GroupLevelsTerminalTest : public LevelsTerminalTest
{
protected:
    GroupLevelsTerminalTest()
        : LevelsTerminalTest({QStringLiteral("t1001"), QStringLiteral("t1002")})
    {}
};

// Group G1 refers to t1001; t1001 holds 2 lots and t1002 1, one level is set from t1001's row, and
// crossing it must close each member with exactly its own volume.
TEST_F(GroupLevelsTerminalTest, AGroupLevelArmsEachMemberWithItsOwnVolume)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\n[LossProfit]\nLossProfitActive=1\n"
             "LossType=0\nLossPoint1=1\nLossFlag=0\nLossPoint2=1\n");
    writeIni(QStringLiteral("userGroup.ini"),
             "[Group0]\ngroupname=G1\ngroupRefer=t1001\nUserList=t1001:1;t1002:1;\n");
    ASSERT_TRUE(logIn());
    const QString cu = simInstrument("cu");
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));
    // t1001 2 lots; a sell fills at once, a buy rests and one at the ask fills
    sendPanelOrder(QStringLiteral("t1001"), cu, QStringLiteral("74000"), QStringLiteral("2"));
    ASSERT_TRUE(waitFor([&] {
        return model(GridId::GuaDan)->rowCount() == 1 ||
               brokerPosition(QStringLiteral("t1001"), cu) == 2;
    }));
    // The simulator is let settle so the fill check below sees the final state.
    ASSERT_TRUE(waitFor([] { return simIdle(100); }));
    // If t1001's first order filled, 74000 is a price that fills for the panel's side; otherwise
    // the ask 75010 is, and both accounts use that price.
    const bool filled = brokerPosition(QStringLiteral("t1001"), cu) == 2;
    const QString filling = filled ? QStringLiteral("74000") : QStringLiteral("75010");
    if (!filled)
        sendPanelOrder(QStringLiteral("t1001"), cu, filling, QStringLiteral("2"));
    sendPanelOrder(QStringLiteral("t1002"), cu, filling, QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] {
        return model(GridId::ChiCangCollect)->rowCount() == 2 &&
               brokerPosition(QStringLiteral("t1001"), cu) == 2 &&
               brokerPosition(QStringLiteral("t1002"), cu) == 1;
    }));
    // t1001's row is searched for, as the order of the two position rows is not fixed here.
    int referRow = 0;
    while (shownText(GridId::ChiCangCollect, referRow, u"colChiCangUserID").trimmed() !=
           QStringLiteral("t1001"))
        ++referRow;
    const QString side = shownText(GridId::ChiCangCollect, referRow, u"colChiCangSell").trimmed();
    const bool isLong = side == QStringLiteral("买");
    const QString level = isLong ? QStringLiteral("74900") : QStringLiteral("75100");

    bool accepted = false;
    onNextDialog([&](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("止损止盈设置 (组)"));
        auto *loss = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edtLoss"));
        ASSERT_NE(loss, nullptr);
        typeIntoSpin(loss, level);
        saveShot(dialog, QStringLiteral("levels-group-dialog"));
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        accepted = true;
    });
    clickRow(GridId::ChiCangCollect, referRow);
    // The item text names the group, the instrument and the side read from the row.
    clickGridMenuItem(GridId::ChiCangCollect,
                      QStringLiteral("止损止盈 (组[G1] [%1] [%2])").arg(cu, side));
    ASSERT_TRUE(waitFor([&] { return accepted && !QApplication::activeModalWidget(); }));
    // The event line lists each member with its own volume: 2 for t1001, 1 for t1002.
    EXPECT_TRUE(eventLineText().contains(
        QStringLiteral("止损止盈(组[G1]) 已设置: 账户[t1001] 数量[2], 账户[t1002] 数量[1]")))
        << eventLineText().toStdString();

    const double cross = isLong ? 74800 : 75200;
    ASSERT_TRUE(simSetQuote(cu, cross, cross - 10, 50, cross + 10, 50));
    ASSERT_TRUE(waitFor([&] {
        return brokerPosition(QStringLiteral("t1001"), cu) == 0 &&
               brokerPosition(QStringLiteral("t1002"), cu) == 0;
    })) << eventLineText().toStdString();
    ASSERT_TRUE(waitFor([] { return simIdle(100); }));
    // One close per member, with volumes 2 and 1, proves each closed only its own lots.
    const auto first = brokerCloses(QStringLiteral("t1001"), cu);
    const auto second = brokerCloses(QStringLiteral("t1002"), cu);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].VolumeTotalOriginal, 2);
    EXPECT_EQ(second[0].VolumeTotalOriginal, 1);
}

} // namespace
} // namespace velmora::test
