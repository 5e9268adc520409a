// The running terminal against the simulated broker, used as a trader uses it: typed keys and
// mouse clicks on the login window, the grids, the order panel and the buttons under the grids.
#include "support/TerminalFixture.h"

#include "config/ColumnLayoutFile.h"
#include "core/MarketCore.h"
#include "forms/TfrmMain.h"
#include "gateway/Gateway.h"
#include "market/InstrumentGroupFile.h"
#include "market/grid/ColumnLayout.h"
#include "market/grid/RecordTableModel.h"
#include "orders/ui/TFrmAckMsg.h"
#include "panels/TOrderPanel.h"
#include "panels/ladder/PriceLadderLogic.h"
#include "panels/ladder/PriceLadderView.h"
#include "records/ui/TfrmMoneyCallShow.h"
#include "session/TFrmLogin.h"
#include "session/WidgetPrompter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

using Kind = ScriptedPrompter::Kind;

class TerminalTest : public TerminalFixture
{
protected:
    // A far bid that rests on the book; returns the instrument.
    QString restingBid(const QString &account, int ticksBelow)
    {
        const QString cu = simInstrument("cu");
        EXPECT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));
        sendPanelOrder(account, cu, QString::number(74900 - 10 * ticksBelow), QStringLiteral("1"));
        return cu;
    }

    int pendingRowsOf(const QString &account) const
    {
        int rows = 0;
        for (int row = 0; row < view(GridId::GuaDan)->model()->rowCount(); ++row)
            rows += shownText(GridId::GuaDan, row, u"colNotTradeUserID") == account;
        return rows;
    }
};

TEST_F(TerminalTest, InstrumentsReachTheGridThePickerAndThePanel)
{
    ASSERT_TRUE(logIn());
    const RecordTableModel *instruments = model(GridId::HeYue);
    QTreeWidget *picker = window()->instrumentTree();
    int pickerInstruments = 0;
    for (int i = 0; i < picker->topLevelItemCount(); ++i)
        pickerInstruments += picker->topLevelItem(i)->childCount();
    EXPECT_EQ(pickerInstruments, instruments->rowCount());
    EXPECT_GT(picker->topLevelItemCount(), 1); // one node per product

    const int row = findShownRow(GridId::HeYue, u"colHeYueInstrument", simInstrument("rb"));
    ASSERT_GE(row, 0);
    clickRow(GridId::HeYue, row);
    EXPECT_EQ(panel()->instrumentText(), simInstrument("rb"));
}

TEST_F(TerminalTest, AnExchangeStatusIsHandledAndItsMarkTakenDown)
{
    ASSERT_TRUE(logIn());
    SessionFlags &flags = app->gateway()->flags();
    ASSERT_TRUE(simSetExchangeStatus("DCE", '6'));
    ASSERT_TRUE(simIdle());
    // The worker reacts once and takes the mark down; a mark left up had it hand the
    // conditional-orders bracket to the GUI thread on every round.
    EXPECT_TRUE(
        waitFor([&] { return flags.exchangeStatusChanged[SessionFlags::Dce].load() == '0'; }));
}

TEST_F(TerminalTest, TheReferenceAccountIsHighlightedInTheFundsGrid)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nisColorHighLightReferOnTable=1\ncolorRefer=255\n");
    writeIni(QStringLiteral("userGroup.ini"),
             "[Group0]\ngroupname=G\ngroupRefer=t1002\nmoneyRefer=0\nUserList=t1001:1;t1002:1;\n");
    ASSERT_TRUE(logIn());

    const RecordTableModel *funds = model(GridId::Money);
    const int accountColumn = funds->columnOf(u"colMoneyID");

    QTableView *table = view(GridId::Money);
    window()->activateWindow();
    const auto cellColour = [&](const QString &account) {
        const int row = findShownRow(GridId::Money, u"colMoneyID", account);
        const QRect cell = table->visualRect(table->model()->index(row, accountColumn));
        return table->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(2, 2));
    };
    EXPECT_EQ(cellColour(QStringLiteral("t1002")), QColor(255, 0, 0));
    EXPECT_NE(cellColour(QStringLiteral("t1001")), QColor(255, 0, 0));
}

TEST_F(TerminalTest, FundsDoubleClickFiltersTheGridsToThatAccount)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nFundFilter=1\nConfirmBeforeOrder=0\n");
    ASSERT_TRUE(logIn());
    restingBid(QStringLiteral("t1001"), 1);
    restingBid(QStringLiteral("t1002"), 2);
    ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 2; }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();

    doubleClickRow(GridId::Money, findShownRow(GridId::Money, u"colMoneyID", "t1002"));
    EXPECT_EQ(view(GridId::GuaDan)->model()->rowCount(), 1);
    EXPECT_EQ(pendingRowsOf(QStringLiteral("t1002")), 1);
    EXPECT_EQ(view(GridId::WeiTuo)->model()->rowCount(), 1);
    EXPECT_EQ(panel()->accountText(), QStringLiteral("t1002"));
}

TEST_F(TerminalTest, AFilledOrderShowsAsAPositionWhoseClickPreparesTheClose)
{
    // trade notices in a window
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\nTipsTypeTrade=1\n");
    ASSERT_TRUE(logIn());
    const QString cu = simInstrument("cu");
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));
    // A resting order first: notices start with the terminal's own first order, and a fill
    // may reach the terminal before its order does.
    sendPanelOrder(QStringLiteral("t1002"), cu, QStringLiteral("74000"), QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 1; }));
    sendPanelOrder(QStringLiteral("t1002"), cu, QStringLiteral("75010"), QStringLiteral("2"));
    ASSERT_TRUE(waitFor([&] {
        return model(GridId::ChiCangCollect)->rowCount() == 1 &&
               model(GridId::ChengJiaoDetail)->rowCount() == 1;
    })) << prompter.texts().join(QLatin1Char('|')).toStdString();
    TFrmAckMsg *notice = nullptr;
    ASSERT_TRUE(waitFor([&] {
        notice = window()->findChild<TFrmAckMsg *>();
        return notice && notice->isVisible();
    }));
    EXPECT_EQ(notice->notices().count(), 1);

    clickRow(GridId::ChiCangCollect, 0);
    EXPECT_EQ(panel()->accountText(), QStringLiteral("t1002"));
    EXPECT_EQ(panel()->instrumentText(), cu);
    EXPECT_EQ(panel()->directionCode(), QStringLiteral("1")); // sell to close the long
    EXPECT_NE(panel()->offsetCode(), QStringLiteral("0"));
}

TEST_F(TerminalTest, CancelAllWalksThePendingRowsFromTheTopOfTheGrid)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\nConfirmBeforeCancelOrder=1\n");
    ASSERT_TRUE(logIn());
    for (int ticks : {1, 2, 3})
        restingBid(QStringLiteral("t1001"), ticks);
    ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 3; }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
    QStringList shownNumbers;
    for (int row = 0; row < 3; ++row)
        shownNumbers << shownText(GridId::GuaDan, row, u"colGuaDanOrderSysIDOrg");

    prompter.clear();
    prompter.answer(true);
    QTest::mouseClick(window()->findChild<QAbstractButton *>(QStringLiteral("btnGuaDanCancelAll")),
                      Qt::LeftButton);
    const QList<ScriptedPrompter::Shown> asked = prompter.shown(Kind::OrderList);
    ASSERT_EQ(asked.size(), 1);
    qsizetype at = 0;
    for (const QString &number : shownNumbers) {
        const qsizetype found = asked[0].text.indexOf(QStringLiteral("报单编号[%1]").arg(number));
        ASSERT_GE(found, at) << "listed out of the grid's order: " << asked[0].text.toStdString();
        at = found;
    }
    EXPECT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 0; }));
}

// 撤单 with several rows selected cancels every one of them after one question that lists them
// in the grid's order, whatever order they were clicked in; an unselected row keeps working.
TEST_F(TerminalTest, CancelTakesEverySelectedRowOfEitherOrderGrid)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\nConfirmBeforeCancelOrder=1\n");
    ASSERT_TRUE(logIn());
    const struct
    {
        GridId grid;
        const char *button;
        const char16_t *numberColumn;
    } cases[] = {{GridId::GuaDan, "btnGuaDanCancel", u"colGuaDanOrderSysIDOrg"},
                 {GridId::WeiTuo, "btnWeiTuoCancel", u"colWeiTuoOrderSysIDOrg"}};
    int cancelled = 0;
    int ticks = 0; // prices of their own, so that no order repeats one just sent
    for (const auto &c : cases) {
        const QStringView numberColumn(c.numberColumn);
        for (int i = 0; i < 3; ++i)
            restingBid(QStringLiteral("t1001"), ++ticks);
        ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 3; }))
            << prompter.texts().join(QLatin1Char('|')).toStdString();
        // the orders grid also lists the cancelled orders of the case before: take the three
        // working ones, as shown
        QList<int> working;
        QStringList numbers;
        ASSERT_TRUE(waitFor([&] {
            working.clear();
            numbers.clear();
            for (int row = 0; row < view(c.grid)->model()->rowCount(); ++row) {
                const bool pending =
                    c.grid == GridId::GuaDan ||
                    shownText(c.grid, row, u"colWeiTuoOrderStatus").contains(u"未成交");
                if (pending && !shownText(c.grid, row, numberColumn).trimmed().isEmpty()) {
                    working << row;
                    numbers << shownText(c.grid, row, numberColumn).trimmed();
                }
            }
            return working.size() == 3;
        }));

        // bottom row first, top row last (it holds the focus), the middle one left out
        selectRows(c.grid, {working[2], working[0]});
        prompter.clear();
        prompter.answer(true);
        QTest::mouseClick(window()->findChild<QAbstractButton *>(QLatin1String(c.button)),
                          Qt::LeftButton);

        const QList<ScriptedPrompter::Shown> asked = prompter.shown();
        ASSERT_EQ(asked.size(), 1) << c.button;
        EXPECT_EQ(asked[0].kind, Kind::OrderList) << c.button;
        const QString &text = asked[0].text;
        const qsizetype top = text.indexOf(QStringLiteral("报单编号[%1]").arg(numbers[0]));
        const qsizetype bottom = text.indexOf(QStringLiteral("报单编号[%1]").arg(numbers[2]));
        EXPECT_GE(top, 0) << text.toStdString();
        EXPECT_GT(bottom, top) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("报单编号[%1]").arg(numbers[1])))
            << text.toStdString();

        cancelled += 2;
        EXPECT_TRUE(waitFor([&] {
            return model(GridId::GuaDan)->rowCount() == 1 &&
                   shownText(GridId::GuaDan, 0, u"colGuaDanOrderSysIDOrg").trimmed() == numbers[1];
        })) << c.button;
        const auto book = bookRecords<CThostFtdcOrderField>(kOrderKind);
        EXPECT_EQ(std::count_if(book.begin(), book.end(),
                                [](const CThostFtdcOrderField &o) { return o.OrderStatus == '5'; }),
                  cancelled)
            << c.button;

        if (c.grid == GridId::GuaDan) {
            // the question as the operator sees it
            onNextDialog([](QDialog *dialog) {
                saveShot(dialog, QStringLiteral("cancel-selected"));
                dialog->reject();
            });
            WidgetPrompter(window()).orderList(text, asked[0].caption);
        }
        // the middle order goes too, so the next case starts from an empty pending grid
        selectRows(GridId::GuaDan, {0});
        prompter.answer(true);
        QTest::mouseClick(window()->findChild<QAbstractButton *>(QStringLiteral("btnGuaDanCancel")),
                          Qt::LeftButton);
        ++cancelled;
        ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 0; }));
    }
}

// A new installation: whose row it is shows first in every record grid, the funds grid's
// money beside it.
TEST_F(TerminalTest, EveryRecordGridShowsTheAccountFirst)
{
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\nConfirmBeforeOrder=0\n");
    ASSERT_TRUE(logIn());
    const QString cu = restingBid(QStringLiteral("t1001"), 1);
    ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 1; }));
    sendPanelOrder(QStringLiteral("t1002"), cu, QStringLiteral("75010"), QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] {
        return model(GridId::ChiCangDetail)->rowCount() == 1 &&
               model(GridId::ChengJiaoCollect)->rowCount() == 1;
    })) << prompter.texts().join(QLatin1Char('|')).toStdString();

    for (GridId grid :
         {GridId::GuaDan, GridId::WeiTuo, GridId::ChengJiaoDetail, GridId::ChengJiaoCollect,
          GridId::ChiCangCollect, GridId::ChiCangDetail, GridId::Money}) {
        showGrid(grid);
        QTableView *table = view(grid);
        SCOPED_TRACE(table->objectName().toStdString());
        const int account = model(grid)->columnOf(GridCatalog::accountColumn(grid));
        EXPECT_EQ(table->horizontalHeader()->visualIndex(account), 0);
        const QRect cell = table->visualRect(table->model()->index(0, account));
        EXPECT_TRUE(table->viewport()->rect().contains(cell.center()));
    }
    const QHeaderView *funds = view(GridId::Money)->horizontalHeader();
    EXPECT_EQ(funds->visualIndex(model(GridId::Money)->columnOf(u"colMoneyDynamicFund")), 1);
    EXPECT_EQ(funds->visualIndex(model(GridId::Money)->columnOf(u"colMoneyAvailable")), 2);
    saveShot(window(), QStringLiteral("main-window-funds"));
}

// A layout saved before keeps its order: the account column stays where the operator had it.
TEST_F(TerminalTest, ASavedColumnLayoutKeepsItsOrder)
{
    const GridColumnSet &orders = GridCatalog::columns(GridId::WeiTuo);
    ColumnLayout::Columns designOrder = ColumnLayout::defaults(orders);
    std::sort(designOrder.begin(), designOrder.end(),
              [](const auto &a, const auto &b) { return a.id < b.id; });
    ASSERT_TRUE(ColumnLayoutFile(QDir(home()).filePath(QStringLiteral("ini/DataShowList.ini")))
                    .save(orders.sectionName(), ColumnLayout::toSaved(orders, designOrder)));
    ASSERT_TRUE(logIn());
    const int account = orders.indexOf(u"colOrderUserID");
    int savedPosition = 0;
    while (designOrder[size_t(savedPosition)].id != account)
        ++savedPosition;
    EXPECT_EQ(view(GridId::WeiTuo)->horizontalHeader()->visualIndex(account), savedPosition);
}

// The funds detail window shows zero amounts as "0.00".
TEST_F(TerminalTest, TheFundsDetailShowsZeroAmountsWithTheirZero)
{
    ASSERT_TRUE(logIn());
    clickRow(GridId::Money, 0);
    clickGridMenuItem(GridId::Money, QStringLiteral("查询(&Q)"));
    TfrmMoneyCallShow *details = nullptr;
    ASSERT_TRUE(waitFor([&] {
        details = window()->findChild<TfrmMoneyCallShow *>();
        return details && details->isVisible();
    }));
    const QStringList values = details->valueTexts();
    ASSERT_FALSE(values.isEmpty());
    for (const QString &value : values)
        EXPECT_FALSE(value.startsWith(QLatin1Char('.')) || value.startsWith(QStringLiteral("-.")))
            << value.toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral("0.00"))) << values.join('|').toStdString();
    saveShot(details, QStringLiteral("funds-detail"));
}

// Screen readers and GUI automation find controls by their accessible name: every control the
// operator can type into or press carries one (a button's caption serves as its name).
TEST_F(TerminalTest, EveryInputControlAndButtonOfTheMainWindowHasAName)
{
    ASSERT_TRUE(logIn());
    const QStringList unnamed = unnamedControls(window());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
}

class GroupTerminalTest : public TerminalFixture
{
protected:
    GroupTerminalTest()
        : TerminalFixture(
              {QStringLiteral("g3001"), QStringLiteral("g3002"), QStringLiteral("g3003")})
    {}
};

TEST_F(GroupTerminalTest, GroupOrderFromThePanelReachesEachMemberWithItsRatio)
{
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\nConfirmBeforeOrder=0\n");
    writeIni(QStringLiteral("userGroup.ini"), "[Group0]\ngroupname=E\ngroupRefer=g3001\n"
                                              "moneyRefer=0\nUserList=g3001:1;g3002:2;g3003:3;\n");
    ASSERT_TRUE(logIn());
    const QString rb = simInstrument("rb");
    ASSERT_TRUE(simSetQuote(rb, 3300, 3299, 50, 3301, 50));

    QTest::mouseClick(panel()->findChild<QAbstractButton *>(QStringLiteral("chbEnBatch")),
                      Qt::LeftButton);
    sendPanelOrder(QStringLiteral("E"), rb, QStringLiteral("3250"), QStringLiteral("2"));
    ASSERT_TRUE(waitFor([&] { return model(GridId::WeiTuo)->rowCount() == 3; }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
    for (const auto &[account, volume] :
         {std::pair{"g3001", "2"}, {"g3002", "4"}, {"g3003", "6"}}) {
        const int row =
            findShownRow(GridId::WeiTuo, u"colOrderUserID", QString::fromLatin1(account));
        ASSERT_GE(row, 0) << account;
        EXPECT_EQ(shownText(GridId::WeiTuo, row, u"colWeiTuoNumber"), QString::fromLatin1(volume))
            << account;
    }
}

// A group order and a cancel of several accounts' orders each end with one summary line, after
// the members' own lines; a member refused by a limit counts as failed.
TEST_F(GroupTerminalTest, GroupOrderAndGroupCancelEndWithOneSummaryLine)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\nConfirmBeforeCancelOrder=0\n"
             "[Risk]\nMaxLotsActive=1\nMaxLots=4\n");
    writeIni(QStringLiteral("userGroup.ini"), "[Group0]\ngroupname=E\ngroupRefer=g3001\n"
                                              "moneyRefer=0\nUserList=g3001:1;g3002:2;g3003:3;\n");
    ASSERT_TRUE(logIn());
    const QString rb = simInstrument("rb");
    ASSERT_TRUE(simSetQuote(rb, 3300, 3299, 50, 3301, 50));
    const auto loggedTexts = [this] {
        QStringList texts;
        for (const EventLogList::Entry &entry : window()->eventLog().entries())
            texts << entry.text;
        return texts;
    };

    QTest::mouseClick(panel()->findChild<QAbstractButton *>(QStringLiteral("chbEnBatch")),
                      Qt::LeftButton);
    // 2, 4 and 6 lots: the third member is over the limit of 4
    sendPanelOrder(QStringLiteral("E"), rb, QStringLiteral("3250"), QStringLiteral("2"));
    ASSERT_TRUE(waitFor([&] { return eventLineText() == "3 个账户: 下单成功 2, 失败 1"; }))
        << eventLineText().toStdString();
    QStringList logged = loggedTexts();
    EXPECT_EQ(logged.last(), "3 个账户: 下单成功 2, 失败 1");
    for (const char *account : {"g3001", "g3002"})
        EXPECT_EQ(logged.filter(QString::fromLatin1(account) + QStringLiteral(" 下单成功")).size(),
                  1)
            << account;

    QTest::mouseClick(window()->findChild<QAbstractButton *>(QStringLiteral("btnGuaDanCancelAll")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return eventLineText() == "2 个账户: 撤单成功 2, 失败 0"; }))
        << eventLineText().toStdString();
    logged = loggedTexts();
    EXPECT_EQ(logged.last(), "2 个账户: 撤单成功 2, 失败 0");
    EXPECT_EQ(logged.filter(QRegularExpression(QStringLiteral("^g300\\d 撤单成功"))).size(), 2);
    saveShot(window(), QStringLiteral("group-summary"));
}

// A held instrument that no quote group lists keeps its quotes when the order panel moves on,
// and gets them again after a restart: its ticks arrive while the board does not show it, and
// typing it into the panel shows the latest one at once.
TEST_F(TerminalTest, AHeldInstrumentOutsideEveryGroupKeepsItsQuotesAlsoAfterARestart)
{
    const QString rb = simInstrument("rb");
    const QString cu = simInstrument("cu");
    const QString al = simInstrument("al");
    ASSERT_TRUE(
        InstrumentGroupFile::Save(home() + QStringLiteral("/ini/InstrumentGroup.ini"),
                                  {QStringLiteral("[mine]") + rb + QStringLiteral(";螺纹|")}));
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\nConfirmBeforeOrder=0\n");
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));
    // a position of one lot: the panel's side sells into the bid, or buys at the ask
    sendPanelOrder(QStringLiteral("t1001"), cu, QStringLiteral("74000"), QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] {
        return model(GridId::GuaDan)->rowCount() == 1 ||
               model(GridId::ChiCangCollect)->rowCount() == 1;
    })) << prompter.texts().join(QLatin1Char('|')).toStdString();
    if (model(GridId::ChiCangCollect)->rowCount() == 0)
        sendPanelOrder(QStringLiteral("t1001"), cu, QStringLiteral("75010"), QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] { return model(GridId::ChiCangCollect)->rowCount() == 1; }));

    const auto quotesKeepComing = [&](double last) -> ::testing::AssertionResult {
        auto *code = panel()->findChild<QWidget *>(QStringLiteral("txtEnHeYueCode"));
        // the extra row and the price ladder move on to another instrument
        typeInto(code, al);
        auto *ladder = window()->findChild<PriceLadderPanel *>();
        if (!waitFor([&] { return ladder->logic().instrument() == al; }, 5000))
            return ::testing::AssertionFailure() << "the ladder did not follow the panel";
        if (boardPrice(cu) != QString())
            return ::testing::AssertionFailure() << "the board still shows " << cu.toStdString();
        if (!simSetQuote(cu, last, last - 10, 50, last + 10, 50))
            return ::testing::AssertionFailure() << "no quote set";
        if (!waitFor([&] { return app->market()->book().lastPrice(cu) == last; }, 5000))
            return ::testing::AssertionFailure() << "no tick of the held instrument arrived";
        // shown from the latest tick as the row appears, before any event is handled
        typeInto(code, cu);
        if (boardPrice(cu) != QString::number(last))
            return ::testing::AssertionFailure()
                   << "the board shows " << boardPrice(cu).toStdString();
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(quotesKeepComing(75200));
    ASSERT_TRUE(restart());
    EXPECT_TRUE(quotesKeepComing(75300));
}

// Accounts listed out of their alphabetical order: the funds grid shows the list's order,
// whatever order the replies come in.
class ManyAccountsTerminalTest : public TerminalFixture
{
protected:
    ManyAccountsTerminalTest()
        : TerminalFixture({"m012", "m003", "m001", "m010", "m002", "m011", "m004", "m009", "m005",
                           "m008", "m006", "m007"})
    {}
};

TEST_F(ManyAccountsTerminalTest, FundsRowsFollowTheAccountList)
{
    ASSERT_TRUE(logIn());
    QStringList shown;
    for (int row = 0; row < view(GridId::Money)->model()->rowCount(); ++row)
        shown << shownText(GridId::Money, row, u"colMoneyID");
    EXPECT_EQ(shown, accountIds());
}

class NoAccountTerminalTest : public TerminalFixture
{
protected:
    NoAccountTerminalTest() : TerminalFixture(QStringList{}) {}
};

TEST_F(NoAccountTerminalTest, LoginWithoutAnAccountSaysWhereToAddOne)
{
    pressLogin();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("无登录账户,请点击【账户设定】添加账户"));
    TFrmLogin *login = app->loginWindow();
    EXPECT_EQ(login->focusWidget(), button(login, QStringLiteral("账号设定")));
}

class RefusedLoginTest : public TerminalFixture
{
protected:
    RefusedLoginTest() : TerminalFixture({QStringLiteral("t2001")}, {QStringLiteral("t2001")}) {}
};

TEST_F(RefusedLoginTest, AFailedLoginSaysSoAndLetsTheOperatorTryAgain)
{
    pressLogin();
    ASSERT_TRUE(waitFor([&] { return !prompter.shown(Kind::Error).isEmpty(); }));
    TFrmLogin *login = app->loginWindow();
    EXPECT_EQ(login->statusText(), QStringLiteral("登录失败"));
    EXPECT_EQ(login->progressValue(), 0);
    EXPECT_TRUE(button(login, QStringLiteral("登录"))->isEnabled());
}

} // namespace
