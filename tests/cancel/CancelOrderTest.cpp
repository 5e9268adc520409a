/*
 * Drives TCancelOrder through CancelRig, whose fake library records every request, and checks
 * which cancel requests reach it, with what arguments, and which questions the scripted prompter
 * was asked. Each test first scripts the prompter's answers and the settings, then calls one entry
 * point: CancelAction, CancelOrder, the oldest and newest helpers, the parked cancel, or the
 * parked reload. It then reads back call counts, arguments and shown prompts. A second fixture
 * builds TPendingFilter from the settings and a position click, checks which pending rows it
 * leaves visible, and checks that ShowCancel cancels only those.
 */
#include "CancelRig.h"

#include "orders/cancel/TPendingFilter.h"

using namespace velmora;
using namespace velmora::testing;
using Button = TCancelOrder::Button;
using Kind = ScriptedPrompter::Kind;

namespace {

// Each test gets a fresh rig and a TCancelOrder bound to its context and request road, so calls
// and prompts recorded in one test never reach the next.
class CancelOrderTest : public ::testing::Test
{
protected:
    CancelRig rig;
    // Declared after rig because members are built in declaration order and this one takes
    // references into rig.
    TCancelOrder cancel{rig.context, rig.road};
};

// Three selected pending rows, listed out of account and number order, must be cancelled in
// exactly the listed order after one OrderList question whose caption counts the rows (3) and
// whose text joins the three OrderLine strings.
TEST_F(CancelOrderTest, PendingCancelTakesEverySelectedRowAskingOnceInTheGivenOrder)
{
    TCancelOrder::Grids grids;
    grids.pendingSelected = {row("a2", "    103", "平仓"), row("a1", "    101", "开仓"),
                             row("a1", "    102", "开仓")};
    rig.prompter.answer(true);

    EXPECT_EQ(cancel.CancelAction(Button::PendingCancel, TCancelOrder::ModeButton, grids,
                                  RequestOrigin::GridButton),
              3);

    ASSERT_EQ(rig.count("ReqCancelOrderAction"), 3);
    // Only account and order number are compared, and the number must arrive as given, leading
    // spaces included.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            rig.args("ReqCancelOrderAction", i).mid(0, 2),
            (QStringList{grids.pendingSelected[i].account, grids.pendingSelected[i].orderNumber}));
    // A single prompt shows the batch is confirmed once, not once per row.
    ASSERT_EQ(rig.prompter.shown().size(), 1);
    const ScriptedPrompter::Shown asked = rig.prompter.shown()[0];
    EXPECT_EQ(asked.kind, Kind::OrderList);
    EXPECT_EQ(asked.caption, "确定要撤销选中的3笔委托吗?");
    EXPECT_EQ(asked.text, TCancelOrder::OrderLine(grids.pendingSelected[0]) +
                              TCancelOrder::OrderLine(grids.pendingSelected[1]) +
                              TCancelOrder::OrderLine(grids.pendingSelected[2]));
}

// With one row the question becomes a CancelDialog describing that order; row() defaults supply
// the sell side, rb2501, volume 5 and price 3500 seen in the text.
TEST_F(CancelOrderTest, OneSelectedRowIsAskedAboutAlone)
{
    TCancelOrder::Grids grids;
    grids.pendingSelected = {row("a1", "    101", "开仓")};
    rig.prompter.answer(true);

    EXPECT_EQ(cancel.CancelAction(Button::PendingCancel, TCancelOrder::ModeButton, grids,
                                  RequestOrigin::GridButton),
              1);

    // The third argument is the exchange name from row() turned into the code SHFE, while the
    // order number keeps its padding.
    EXPECT_EQ(rig.args("ReqCancelOrderAction"), (QStringList{"a1", "    101", "SHFE"}));
    ASSERT_EQ(rig.prompter.shown(Kind::CancelDialog).size(), 1);
    // The dialog shows the number trimmed to 101 even though the request carries it padded.
    EXPECT_EQ(rig.prompter.shown(Kind::CancelDialog)[0].text,
              "确定要进行该笔撤单操作吗?\r\n\r\n账户[a1] 报单编号[101]合约[rb2501] 买卖[卖] "
              "开平[开仓] 数量[5] 价格[3500]\r\n");
}

// Finished statuses (all filled, cancelled) are skipped, so only row 8 goes out; queued or
// untriggered statuses are sent too, giving two requests.
TEST_F(CancelOrderTest, OrdersCancelOnlyReachesWorkingStatuses)
{
    // The first selected row in each status; the second is always still working.
    const struct
    {
        const char *status;
        int sent;
    } cases[] = {{"全部成交", 1},
                 {"已撤单", 1},
                 {"部分成交还在队列中", 2},
                 {"未成交还在队列中", 2},
                 {"尚未触发", 2}};
    // Confirmation off so no prompt interferes; the final check shows none appeared across all
    // five cases.
    rig.settings.confirmBeforeCancelOrder = false;
    for (const auto &c : cases) {
        // Calls are cleared per case so the count and index c.sent - 1 refer to this case only;
        // the last request is always row 8.
        rig.fake.clearCalls();
        TCancelOrder::Grids grids;
        grids.ordersSelected = {row("a1", "7", "开仓"), row("a1", "8", "开仓")};
        grids.ordersSelected[0].status = QString::fromUtf8(c.status);
        EXPECT_EQ(cancel.CancelAction(Button::OrdersCancel, TCancelOrder::ModeButton, grids,
                                      RequestOrigin::GridButton),
                  c.sent)
            << c.status;
        ASSERT_EQ(rig.count("ReqCancelOrderAction"), c.sent) << c.status;
        EXPECT_EQ(rig.args("ReqCancelOrderAction", c.sent - 1).value(1), "8") << c.status;
    }
    EXPECT_TRUE(rig.prompter.shown().isEmpty());
}

// Walks one grid through three paths: a button all-cancel governed by confirmBeforeCancelOrder, a
// hot-key all-cancel governed by fastConfirmBeforeCancelOrder instead, and the do-not-ask answer
// that turns that setting off.
TEST_F(CancelOrderTest, CancelAllConfirmationFollowsTheModeSetting)
{
    TCancelOrder::Grids grids;
    grids.pendingRows = {row("a1", "1", "开仓"), row("a2", "2", "平仓")};
    // Only the first row is shown, yet the all-cancel still reaches both pendingRows.
    grids.pendingShown = {grids.pendingRows[0]};
    rig.settings.confirmBeforeCancelOrder = false;
    rig.settings.fastConfirmBeforeCancelOrder = true;

    // Buttons: no question, every pending row (also those the filter hides).
    EXPECT_EQ(cancel.CancelAction(Button::PendingCancelAll, TCancelOrder::ModeButton, grids,
                                  RequestOrigin::GridButton),
              2);
    EXPECT_TRUE(rig.prompter.shown().isEmpty());

    // Hot key: asks; refusing sends nothing.
    rig.fake.clearCalls();
    rig.prompter.answer(false);
    // Only pending rows are filled in, and the hot-key all-cancel asks one OrderList question
    // about them.
    EXPECT_EQ(cancel.CancelAction(Button::OrdersCancelAll, TCancelOrder::ModeHotKey, grids,
                                  RequestOrigin::GridButton),
              0);
    EXPECT_EQ(rig.count("ReqCancelOrderAction"), 0);
    ASSERT_EQ(rig.prompter.shown(Kind::OrderList).size(), 1);
    EXPECT_EQ(rig.prompter.shown(Kind::OrderList)[0].caption, "确定要进行全撤操作吗?");
    // Two line breaks in the text, matching the two rows listed.
    EXPECT_EQ(rig.prompter.shown(Kind::OrderList)[0].text.count("\r\n"), 2);

    // "下次不提示" switches the hot-key setting off and is saved.
    rig.prompter.answer(true, true);
    // The second argument of answer ticks that box; the cancel still goes ahead and sends both
    // rows.
    EXPECT_EQ(cancel.CancelAction(Button::OrdersCancelAll, TCancelOrder::ModeHotKey, grids,
                                  RequestOrigin::GridButton),
              2);
    EXPECT_FALSE(rig.settings.fastConfirmBeforeCancelOrder);
    EXPECT_EQ(rig.settingsSaved, 1);
}

// ShowCancel sends only pendingShown rows, keeping their order: rows 1 and 3, skipping the hidden
// a2 row 2.
TEST_F(CancelOrderTest, ShowCancelReachesOnlyShownRows)
{
    TCancelOrder::Grids grids;
    grids.pendingRows = {row("a1", "1", "开仓"), row("a2", "2", "平仓"), row("a1", "3", "平今")};
    grids.pendingShown = {grids.pendingRows[0], grids.pendingRows[2]};
    rig.settings.confirmBeforeCancelOrder = false;

    EXPECT_EQ(cancel.CancelAction(Button::ShowCancel, TCancelOrder::ModeButton, grids,
                                  RequestOrigin::GridButton),
              2);
    ASSERT_EQ(rig.count("ReqCancelOrderAction"), 2);
    EXPECT_EQ(rig.args("ReqCancelOrderAction", 0)[1], "1");
    EXPECT_EQ(rig.args("ReqCancelOrderAction", 1)[1], "3");
}

// Four unsendable inputs each return NotSent without any request: empty account, an exchange name
// with no code, an order number of blanks, and an account the rig reports logged out.
TEST_F(CancelOrderTest, UnreadableOrLoggedOutRowsAreNotSent)
{
    rig.loggedOut << "a9";
    EXPECT_EQ(cancel.CancelOrder("", "1", "上期所", RequestOrigin::GridButton),
              TCancelOrder::NotSent);
    EXPECT_EQ(cancel.CancelOrder("a1", "1", "某交易所", RequestOrigin::GridButton),
              TCancelOrder::NotSent);
    EXPECT_EQ(cancel.CancelOrder("a1", "   ", "上期所", RequestOrigin::GridButton),
              TCancelOrder::NotSent);
    EXPECT_EQ(cancel.CancelOrder("a9", "1", "上期所", RequestOrigin::GridButton),
              TCancelOrder::NotSent);
    EXPECT_EQ(rig.count("ReqCancelOrderAction"), 0);

    // A failing library result (-9999) comes back as the return value and also raises one error
    // event line naming the account.
    rig.fake.queueResults("ReqCancelOrderAction", {-9999});
    EXPECT_EQ(cancel.CancelOrder("a1", "1", "大商所", RequestOrigin::GridButton), -9999);
    ASSERT_EQ(rig.events.size(), 1);
    EXPECT_EQ(rig.events[0], "账户 a1: 下单失败,可能是初始化数据连接错误,请退出后重新登录");
    EXPECT_TRUE(rig.lastEventError);
}

// Oldest takes the earliest time first: row 2 at 09:00:01 wins despite sequence 9. Newest finds
// rows 1 and 3 tied at 09:00:02 and takes the higher sequence, 2, so row 3.
TEST_F(CancelOrderTest, OldestAndNewestPendingByTimeThenSequence)
{
    QList<CancelRow> rows = {row("a1", "1", "开仓"), row("a1", "2", "开仓"),
                             row("a2", "3", "开仓")};
    rows[0].time = "09:00:02";
    rows[0].sequence = 1;
    rows[1].time = "09:00:01";
    rows[1].sequence = 9;
    rows[2].time = "09:00:02";
    rows[2].sequence = 2;

    EXPECT_TRUE(cancel.CancelOldestPending(rows));
    EXPECT_TRUE(cancel.CancelNewestPending(rows));
    ASSERT_EQ(rig.count("ReqCancelOrderAction"), 2);
    EXPECT_EQ(rig.args("ReqCancelOrderAction", 0)[1], "2");
    EXPECT_EQ(rig.args("ReqCancelOrderAction", 1)[1], "3");
    EXPECT_TRUE(rig.prompter.shown().isEmpty()); // FastConfirmBeforeCancelOrder off

    // With fast confirmation on, a refused CancelDialog returns false and sends nothing; the
    // dialog names the oldest row, 2.
    rig.settings.fastConfirmBeforeCancelOrder = true;
    rig.prompter.answer(false);
    EXPECT_FALSE(cancel.CancelOldestPending(rows));
    ASSERT_EQ(rig.prompter.shown(Kind::CancelDialog).size(), 1);
    EXPECT_TRUE(rig.prompter.shown(Kind::CancelDialog)[0].text.endsWith(
        "账户[a1] 合约[rb2501] 报单编号[2] 买卖[卖] 开平[开仓] 数量[5] 价格[3500]"));
    EXPECT_EQ(rig.count("ReqCancelOrderAction"), 2);

    // The queued -1 makes the next request fail, so Newest returns false after sending; an empty
    // list has nothing to choose.
    rig.fake.queueResults("ReqCancelOrderAction", {-1});
    rig.settings.fastConfirmBeforeCancelOrder = false;
    EXPECT_FALSE(cancel.CancelNewestPending(rows)); // sent but refused
    EXPECT_FALSE(cancel.CancelNewestPending({}));
}

// Five queued -1 results make ParkedCancel call the library five times and return the failure; the
// exchange name becomes CZCE.
TEST_F(CancelOrderTest, ParkedCancelRepeatsAtMostFiveTimes)
{
    rig.fake.queueResults("ReqCancelParkedOrderAction", {-1, -1, -1, -1, -1});
    EXPECT_EQ(cancel.ParkedCancel("a1", "11", "郑商所", "SR501", RequestOrigin::GridMenu), -1);
    EXPECT_EQ(rig.count("ReqCancelParkedOrderAction"), 5);
    EXPECT_EQ(rig.args("ReqCancelParkedOrderAction"), (QStringList{"a1", "11", "CZCE", "SR501"}));

    rig.fake.clearCalls();
    // Beside a1/12 sit the logged-out a2 row and row 14 with an empty exchange; two library calls
    // are recorded in all, ParkedCancelRows reports one success and nothing is prompted.
    rig.fake.queueResults("ReqCancelParkedOrderAction", {-2, 0});
    rig.loggedOut << "a2";
    QList<CancelRow> rows = {row("a1", "12", "开仓"), row("a2", "13", "开仓"),
                             row("a1", "14", "开仓", "卖", "rb2501", "")};
    EXPECT_EQ(cancel.ParkedCancelRows(rows, RequestOrigin::GridMenu), 1);
    EXPECT_EQ(rig.count("ReqCancelParkedOrderAction"), 2);
    EXPECT_TRUE(rig.prompter.shown().isEmpty());
}

// Trace from t = 0: 3000 is too soon; 5000 reloads; 9999 is 4999 ms later, too soon; 10000
// reloads; 10500 is too soon. Each reload queries both reloadAccounts, a1 then a2.
TEST_F(CancelOrderTest, ParkedReloadAtMostOnceInFiveSeconds)
{
    // The clock starts when the engine is built (t = 0).
    const struct
    {
        qint64 at;
        bool reloads;
    } clicks[] = {{3000, false}, {5000, true}, {9999, false}, {10000, true}, {10500, false}};
    int queries = 0;
    for (const auto &click : clicks) {
        rig.nowMs = click.at;
        EXPECT_EQ(cancel.ReloadParked(), click.reloads) << click.at;
        queries += click.reloads ? 2 : 0;
        EXPECT_EQ(rig.count("ReqQryParkedOrder"), queries) << click.at;
    }
    EXPECT_EQ(rig.args("ReqQryParkedOrder", 1), QStringList{"a2"});
}

} // namespace

namespace {

// Turns the cancel filter and instrument matching on and prompting off, then sets a buy-position
// click on a1 rb2501 whose opposite side is sell.
class PendingFilterTest : public CancelOrderTest
{
protected:
    PendingFilterTest()
    {
        rig.settings.isCancelFilter = true;
        rig.settings.isInstrument = true;
        rig.settings.confirmBeforeCancelOrder = false;
        click.account = "a1";
        click.instrument = "rb2501";
        click.direction = "买";
        click.oppositeDirection = "卖";
    }

    // Rebuilds the filter from the current settings and click on every call, so changes made
    // mid-test take effect, and lists the order numbers it keeps.
    QStringList shownNumbers() const
    {
        QStringList numbers;
        for (const CancelRow &r :
             TPendingFilter::Shown(TPendingFilter::Build(rig.settings, click), rows))
            numbers << r.orderNumber;
        return numbers;
    }

    TPendingFilter::Click click;
    // Row 1 is the plain closing sell; the others each vary one trait: 2 is an opening buy, 3
    // another account, 4 close-today, 5 another instrument.
    QList<CancelRow> rows = {
        row("a1", "1", "平仓", "卖"),           row("a1", "2", "开仓", "买"),
        row("a2", "3", "平仓", "卖"),           row("a1", "4", "平今", "卖"),
        row("a1", "5", "平仓", "卖", "rb2505"),
    };
};

// With the default filter only rows 1 and 4, both a1 closing sells on rb2501, are shown and
// cancelled.
TEST_F(PendingFilterTest, ShowCancelAfterAPositionClickCancelsOnlyTheClickedAccountsShownRows)
{
    TCancelOrder::Grids grids;
    grids.pendingRows = rows;
    grids.pendingShown = TPendingFilter::Shown(TPendingFilter::Build(rig.settings, click), rows);
    EXPECT_EQ(cancel.CancelAction(Button::ShowCancel, TCancelOrder::ModeButton, grids,
                                  RequestOrigin::GridButton),
              2);
    ASSERT_EQ(rig.count("ReqCancelOrderAction"), 2);
    EXPECT_EQ(rig.args("ReqCancelOrderAction", 0), (QStringList{"a1", "1", "SHFE"}));
    EXPECT_EQ(rig.args("ReqCancelOrderAction", 1), (QStringList{"a1", "4", "SHFE"}));
}

// Settings stack on one another: show-open alone keeps only the opening buy, adding show-close
// keeps both kinds, show-all changes nothing here, and dropping instrument matching lets rb2505
// in.
TEST_F(PendingFilterTest, DisplayChoicesAndGroups)
{
    EXPECT_EQ(shownNumbers(), (QStringList{"1", "4"})); // closing orders against the position

    rig.settings.isShowOpen = true;
    EXPECT_EQ(shownNumbers(), QStringList{"2"});
    rig.settings.isShowClose = true;
    EXPECT_EQ(shownNumbers(), (QStringList{"1", "2", "4"}));
    rig.settings.isShowAll = true;
    EXPECT_EQ(shownNumbers(), (QStringList{"1", "2", "4"}));
    rig.settings.isInstrument = false;
    EXPECT_EQ(shownNumbers(), (QStringList{"1", "2", "4", "5"}));

    // A group click reaches every member unless Ctrl asks for the one account.
    rig.settings.isFilter = true;
    rig.settings.isCtrl = true;
    click.groupMembers = {"a1", "a2"};
    // A group click with Ctrl allowed brings in a2's row 3.
    EXPECT_EQ(shownNumbers(), (QStringList{"1", "2", "3", "4", "5"}));
    // Holding Ctrl narrows the filter back to the clicked account a1.
    click.ctrlHeld = true;
    EXPECT_EQ(shownNumbers(), (QStringList{"1", "2", "4", "5"}));

    // With the cancel filter off, Build returns an empty filter and Shown keeps every row.
    rig.settings.isCancelFilter = false;
    EXPECT_TRUE(TPendingFilter::Build(rig.settings, click).isEmpty());
    EXPECT_EQ(shownNumbers().size(), rows.size());
}

} // namespace
