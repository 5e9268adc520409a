/*
 * Tests TClearPosition and TBackHand, two jobs that first cancel conflicting pending orders
 * through TCancelOrder and then make one library call, ClearPosition or BackHand, once every
 * awaited cancel is confirmed. Each job's state holds the awaited cancel keys, formed from the
 * account, the trimmed order number and the exchange code. OnCancelConfirmed removes keys, ignores
 * duplicates and keys from other jobs, and the last key fires the final call. The tests also cover
 * prompts, refusals, confirmations from another thread, and confirmations or state reads made from
 * inside a library call.
 */
#include "CancelRig.h"

#include "orders/cancel/TBackHand.h"
#include "orders/cancel/TClearPosition.h"

#include <thread>

using namespace velmora;
using namespace velmora::testing;
using Kind = ScriptedPrompter::Kind;

namespace {

class ClearPositionTest : public ::testing::Test
{
protected:
    // isClearAll turns the feature on; with it off the menu is hidden and every action is ignored.
    ClearPositionTest() { rig.settings.isClearAll = true; }

    CancelRig rig;
    TCancelOrder cancel{rig.context, rig.road};
    TClearPosition clear{rig.context, cancel};
    // Two unfilled closing orders of a1, an opening order of a1, a closing order of a2.
    QList<CancelRow> pending = {row("a1", "   101", "平仓"), row("a1", "   102", "开仓"),
                                row("a1", "   103", "平今", "买", "m2501", "大商所"),
                                row("a2", "   104", "平昨")};
};

// Scope Account a1 cancels a1's two closing orders, 101 and 103, and leaves the opening order 102
// and a2's 104 alone.
TEST_F(ClearPositionTest, WaitsForEveryCancelThenClearsOnce)
{
    rig.settings.isClearPrice = 1;
    rig.prompter.answer(true);
    EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::Account, "a1", true, pending),
              TClearPosition::Result::Waiting);
    EXPECT_EQ(rig.prompter.shown(Kind::OkCancel)[0].text, "确认对账户[a1]进行清仓操作?");
    EXPECT_EQ(rig.count("ReqCancelOrderAction"), 2);
    EXPECT_EQ(clear.state().pendingCancels, (QStringList{"a1101SHFE", "a1103DCE"}));

    clear.OnCancelConfirmed("a1101SHFE");
    clear.OnCancelConfirmed("a1101SHFE"); // delivered twice: counts once
    clear.OnCancelConfirmed("a2104SHFE"); // not this job's
    EXPECT_EQ(rig.count("ClearPosition"), 0);
    EXPECT_TRUE(clear.state().active);

    // The last awaited key fires ClearPosition once and resets the job to inactive with an empty
    // account.
    clear.OnCancelConfirmed("a1103DCE");
    ASSERT_EQ(rig.count("ClearPosition"), 1);
    EXPECT_EQ(rig.args("ClearPosition"), (QStringList{"a1", "1", "1", "0"}));
    EXPECT_FALSE(clear.state().active);
    EXPECT_TRUE(clear.state().account.isEmpty());

    // A late duplicate after the job ended must not clear again.
    clear.OnCancelConfirmed("a1103DCE");
    EXPECT_FALSE(clear.FinishClear()); // idle: nothing more
    EXPECT_EQ(rig.count("ClearPosition"), 1);
}

// Both cases return Finished without any cancel request; the second ClearPosition argument shows
// which path was taken.
TEST_F(ClearPositionTest, ClearsAtOnceWhenNothingIsToCancel)
{
    const struct
    {
        int isCancelFirst;
        QList<CancelRow> rows;
        const char *cancelFirstDone;
    } cases[] = {
        {0, {row("a1", "1", "开仓")}, "1"}, // no closing order
        {1, pending, "0"},                  // clear only what is closable now
    };
    for (const auto &c : cases) {
        rig.fake.clearCalls();
        rig.settings.isCancelFirst = c.isCancelFirst;
        rig.prompter.answer(true);
        // Scope All takes an empty account, which is also the first ClearPosition argument.
        EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::All, "", true, c.rows),
                  TClearPosition::Result::Finished);
        EXPECT_EQ(rig.count("ReqCancelOrderAction"), 0);
        ASSERT_EQ(rig.count("ClearPosition"), 1);
        EXPECT_EQ(rig.args("ClearPosition"), (QStringList{"", c.cancelFirstDone, "0", "0"}));
    }
    EXPECT_EQ(rig.prompter.shown(Kind::OkCancel)[0].text, "确认对所有账户进行清仓操作?");
}

// While an a1 job waits, a clear of a2 reports Busy with an error naming a1 and leaves the a1 job
// untouched.
TEST_F(ClearPositionTest, SecondAccountIsToldToWait)
{
    rig.prompter.answer(true);
    clear.ClearPositionAction(TClearPosition::Scope::Account, "a1", true, pending);
    // Forgets earlier prompts so the single Error prompt can be counted alone.
    rig.prompter.clear();

    EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::Account, "a2", true, pending),
              TClearPosition::Result::Busy);
    ASSERT_EQ(rig.prompter.shown().size(), 1);
    EXPECT_EQ(rig.prompter.shown(Kind::Error)[0].text,
              "当前正在对[a1]进行清仓,请稍候再对其它账户执行清仓操作");
    EXPECT_EQ(clear.state().account, "a1");

    // A clear of every account replaces the waiting job.
    rig.prompter.answer(true);
    // Scope All takes over: the three closing orders across both accounts, 101, 103 and 104, are
    // awaited and the account is cleared.
    EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::All, "", true, pending),
              TClearPosition::Result::Waiting);
    EXPECT_EQ(clear.state().pendingCancels.size(), 3);
    EXPECT_TRUE(clear.state().account.isEmpty());
}

// The first queued -1 refuses the 101 cancel, so only a1103DCE is awaited.
TEST_F(ClearPositionTest, RefusedCancelIsNotAwaited)
{
    // A request the library refused never confirms: the job must not wait for it.
    rig.fake.queueResults("ReqCancelOrderAction", {-1, 0});
    rig.prompter.answer(true);
    EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::Account, "a1", true, pending),
              TClearPosition::Result::Waiting);
    EXPECT_EQ(clear.state().pendingCancels, QStringList{"a1103DCE"});

    rig.flags.online = false; // every request refused
    rig.prompter.answer(true);
    // The same account may start again while its job waits; offline, both cancels are refused,
    // nothing is awaited and the job finishes at once.
    EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::Account, "a1", true, pending),
              TClearPosition::Result::Finished);
    EXPECT_FALSE(clear.state().active);
}

// Checks each early exit: no confirmation, Account scope with no account, a declined question, and
// the feature switched off. Only the declined case shows a prompt, and none makes a library call.
TEST_F(ClearPositionTest, SwitchedOffDeclinedOrEmptyDoesNothing)
{
    EXPECT_TRUE(TClearPosition::MenuItemsVisible(rig.settings));
    EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::All, "", false, pending),
              TClearPosition::Result::Ignored);
    EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::Account, "", true, pending),
              TClearPosition::Result::Ignored);
    rig.prompter.answer(false);
    EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::All, "", true, pending),
              TClearPosition::Result::Declined);
    rig.settings.isClearAll = false;
    EXPECT_FALSE(TClearPosition::MenuItemsVisible(rig.settings));
    EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::All, "", true, pending),
              TClearPosition::Result::Ignored);
    EXPECT_EQ(rig.prompter.shown().size(), 1);
    EXPECT_TRUE(rig.fake.calls().empty());
    EXPECT_FALSE(clear.state().active);
}

// A worker thread confirms all three keys while the main thread keeps reading state(); exactly one
// ClearPosition must result.
TEST_F(ClearPositionTest, ConfirmationsFromTheWorkerThread)
{
    rig.prompter.answer(true);
    clear.ClearPositionAction(TClearPosition::Scope::All, "", true, pending);
    const QStringList keys = clear.state().pendingCancels;
    ASSERT_EQ(keys.size(), 3);
    std::thread worker([&] {
        for (const QString &key : keys)
            clear.OnCancelConfirmed(key);
    });
    for (int i = 0; i < 100; ++i)
        (void)clear.state();
    worker.join();
    EXPECT_EQ(rig.count("ClearPosition"), 1);
}

// The cancel key of a ReqCancelOrderAction call, as the orders store builds it.
QString cancelKeyOf(const FakeTraderApi::Call &call)
{
    // For example account a1, number "   101" and exchange SHFE give a1101SHFE.
    return call.arguments.value(0) + call.arguments.value(1).trimmed() + call.arguments.value(2);
}

TEST_F(ClearPositionTest, NoLibraryCallIsMadeUnderTheJobsLock)
{
    // The library confirms each cancel from inside the request, and the clear call reads the
    // job back: either would wait for ever on a lock held across the call.
    QList<TClearPosition::State> seenByClear;
    // The observer runs inside each recorded call, so confirmations arrive before
    // ReqCancelOrderAction returns and the state is read while ClearPosition runs.
    rig.fake.setCallObserver([&](const FakeTraderApi::Call &call) {
        if (call.name == QLatin1String("ReqCancelOrderAction"))
            clear.OnCancelConfirmed(cancelKeyOf(call));
        else if (call.name == QLatin1String("ClearPosition"))
            seenByClear.append(clear.state());
    });
    rig.prompter.answer(true);
    // Both confirmations arrive during the requests, so the job finishes within this call instead
    // of returning Waiting.
    EXPECT_EQ(clear.ClearPositionAction(TClearPosition::Scope::Account, "a1", true, pending),
              TClearPosition::Result::Finished);
    EXPECT_EQ(rig.fake.callTexts().size(), 3);
    EXPECT_EQ(rig.fake.calls().back().name, "ClearPosition"); // after both cancels only
    ASSERT_EQ(seenByClear.size(), 1);
    // The job is already reset by the time the library's ClearPosition sees it.
    EXPECT_FALSE(seenByClear[0].active);
    EXPECT_FALSE(clear.FinishClear()); // idle
}

class BackHandTest : public ::testing::Test
{
protected:
    // a1 refers to groups g1 and g2; g1 holds a1 and a2, g2 holds a1 and a3, and any other group
    // is unknown.
    BackHandTest()
    {
        rig.settings.isBackHand = true;
        rig.host.referredBy = [](const QString &account) {
            return account == "a1" ? QStringList{"g1", "g2"} : QStringList();
        };
        rig.host.members = [](const QString &group) -> std::optional<QStringList> {
            if (group == "g1")
                return QStringList{"a1", "a2"};
            if (group == "g2")
                return QStringList{"a1", "a3"};
            return std::nullopt;
        };
    }

    CancelRig rig;
    TCancelOrder cancel{rig.context, rig.road};
    TBackHand backHand{rig.context, cancel};
    // The direction carries trailing blanks; menu captions show it as plain 买.
    TBackHand::Position longA1{"a1", "rb2501", "买   ", "投机"};
};

// Group items are tagged from 2, after the single-account item that BackHandAction receives as tag
// 1; targets() lists the account and then each referred group.
TEST_F(BackHandTest, MenuOfAnAccountReferringTwoGroups)
{
    const TBackHand::Menu menu = backHand.BuildBackHandMenu(&longA1);
    EXPECT_TRUE(menu.showSelected);
    ASSERT_EQ(menu.groupItems.size(), 2);
    EXPECT_EQ(menu.groupItems[0].caption, "反手 (组[g1] [rb2501] [买])");
    EXPECT_EQ(menu.groupItems[0].tag, 2);
    EXPECT_EQ(menu.groupItems[1].caption, "反手 (组[g2] [rb2501] [买])");
    EXPECT_EQ(menu.groupItems[1].tag, 3);
    EXPECT_EQ(backHand.targets(), (QStringList{"a1", "g1", "g2"}));

    // An account that refers to no group gets only the single-account item.
    const TBackHand::Position a3{"a3", "rb2501", "   卖", "投机"};
    const TBackHand::Menu plain = backHand.BuildBackHandMenu(&a3);
    EXPECT_TRUE(plain.showSelected);
    EXPECT_TRUE(plain.groupItems.isEmpty());
    EXPECT_EQ(backHand.targets(), QStringList{"a3"});

    // An empty direction, no position, or the feature switched off all hide the menu, and the last
    // also empties targets().
    const TBackHand::Position noDirection{"a1", "rb2501", "", "投机"};
    EXPECT_FALSE(backHand.BuildBackHandMenu(&noDirection).showSelected);
    EXPECT_FALSE(backHand.BuildBackHandMenu(nullptr).showSelected);
    rig.settings.isBackHand = false;
    EXPECT_FALSE(backHand.BuildBackHandMenu(&longA1).showSelected);
    EXPECT_TRUE(backHand.targets().isEmpty());
}

// g1's back-hand cancels only pending closes by g1 members on rb2501 in the opposite direction
// (sell against a long), then calls BackHand once with the members joined as "a1;a2;".
TEST_F(BackHandTest, GroupBackHandWaitsForOpposingClosesThenCallsOnce)
{
    rig.settings.isBackHandPrice = 1;
    const QList<CancelRow> pending = {
        row("a1", " 1", "平仓", "卖"),           // opposing: cancelled
        row("a2", " 2", "平今", "卖"),           // opposing: cancelled
        row("a1", " 3", "平仓", "买"),           // same direction
        row("a2", " 4", "平仓", "卖", "rb2505"), // other instrument
        row("a2", " 5", "开仓", "卖"),           // opening
        row("a3", " 6", "平仓", "卖"),           // not a member of g1
    };
    const TBackHand::Menu menu = backHand.BuildBackHandMenu(&longA1);
    EXPECT_EQ(backHand.BackHandAction(2, menu.groupItems[0].caption, &longA1, pending),
              TBackHand::Result::Waiting);
    EXPECT_EQ(rig.count("ReqCancelOrderAction"), 2);
    // Keys trim the order number, so " 1" of a1 on SHFE becomes a11SHFE.
    EXPECT_EQ(backHand.state().pendingCancels, (QStringList{"a11SHFE", "a22SHFE"}));

    backHand.OnCancelConfirmed("a11SHFE");
    backHand.OnCancelConfirmed("a11SHFE");
    EXPECT_EQ(rig.count("BackHand"), 0);
    backHand.OnCancelConfirmed("a22SHFE");
    ASSERT_EQ(rig.count("BackHand"), 1);
    EXPECT_EQ(rig.args("BackHand"), (QStringList{"a1;a2;", "rb2501", "0", "1", "1"}));
    // A repeat after completion neither fires again nor reopens the job.
    backHand.OnCancelConfirmed("a22SHFE");
    EXPECT_EQ(rig.count("BackHand"), 1);
    EXPECT_FALSE(backHand.state().active);
}

// Confirming inside each cancel request means BackHandAction finishes in one call, and the job is
// already inactive when BackHand runs.
TEST_F(BackHandTest, NoLibraryCallIsMadeUnderTheJobsLock)
{
    QList<TBackHand::State> seenByBackHand;
    rig.fake.setCallObserver([&](const FakeTraderApi::Call &call) {
        if (call.name == QLatin1String("ReqCancelOrderAction"))
            backHand.OnCancelConfirmed(cancelKeyOf(call));
        else if (call.name == QLatin1String("BackHand"))
            seenByBackHand.append(backHand.state());
    });
    const TBackHand::Menu menu = backHand.BuildBackHandMenu(&longA1);
    EXPECT_EQ(backHand.BackHandAction(2, menu.groupItems[0].caption, &longA1,
                                      {row("a1", " 1", "平仓"), row("a2", " 2", "平今")}),
              TBackHand::Result::Finished);
    EXPECT_EQ(rig.count("ReqCancelOrderAction"), 2);
    ASSERT_EQ(rig.count("BackHand"), 1);
    EXPECT_EQ(rig.fake.calls().back().name, "BackHand");
    ASSERT_EQ(seenByBackHand.size(), 1);
    EXPECT_FALSE(seenByBackHand[0].active);
}

TEST_F(BackHandTest, SingleAccountWithConfirmation)
{
    // With confirmation on, a refusal stops the single-account back-hand before any call.
    rig.settings.isConfirmBackHand = true;
    backHand.BuildBackHandMenu(&longA1);
    rig.prompter.answer(false);
    EXPECT_EQ(backHand.BackHandAction(1, TBackHand::SelectedCaption(), &longA1, {}),
              TBackHand::Result::Declined);
    EXPECT_EQ(rig.prompter.shown(Kind::OkCancel)[0].text,
              "确认对账户[a1] 合约[rb2501] 方向[买] 进行快速反手?");

    // A hedged short on a1 is confirmed and sent at once, since no pending rows are passed.
    const TBackHand::Position hedged{"a1", "rb2501", "   卖", "套保"};
    rig.prompter.answer(true);
    EXPECT_EQ(backHand.BackHandAction(1, TBackHand::SelectedCaption(), &hedged, {}),
              TBackHand::Result::Finished);
    EXPECT_EQ(rig.args("BackHand"), (QStringList{"a1", "rb2501", "1", "3", "0"}));

    rig.prompter.answer(true);
    // Tag 3 with g2's caption targets g2's members a1 and a3; its prompt is the third shown in
    // this test.
    EXPECT_EQ(backHand.BackHandAction(3, "反手 (组[g2] [rb2501] [买])", &longA1, {}),
              TBackHand::Result::Finished);
    EXPECT_EQ(rig.prompter.shown(Kind::OkCancel)[2].text,
              "确认对组[g2]内的所有账户 合约[rb2501] 方向[买] 进行快速反手?");
    EXPECT_EQ(rig.args("BackHand", 1)[0], "a1;a3;");
}

// Arbitrage positions are refused with an error prompt; an unknown direction, tag 4, or a caption
// that is no back-hand item are ignored silently, and none calls the library or starts a job.
TEST_F(BackHandTest, ArbitrageAndUnreadableRowsAreRefused)
{
    backHand.BuildBackHandMenu(&longA1);
    const TBackHand::Position arbitrage{"a1", "rb2501", "买   ", "套利"};
    EXPECT_EQ(backHand.BackHandAction(1, TBackHand::SelectedCaption(), &arbitrage, {}),
              TBackHand::Result::Refused);
    ASSERT_EQ(rig.prompter.shown(Kind::Error).size(), 1);
    EXPECT_TRUE(rig.prompter.shown(Kind::Error)[0].text.contains("套利"));
    EXPECT_TRUE(rig.prompter.shown(Kind::Error)[0].text.contains("不支持快速反手"));

    const TBackHand::Position oddDirection{"a1", "rb2501", "多", "投机"};
    EXPECT_EQ(backHand.BackHandAction(1, TBackHand::SelectedCaption(), &oddDirection, {}),
              TBackHand::Result::Ignored);
    EXPECT_EQ(backHand.BackHandAction(4, "反手", &longA1, {}), TBackHand::Result::Ignored);
    EXPECT_EQ(backHand.BackHandAction(1, "止损止盈(&P)", &longA1, {}), TBackHand::Result::Ignored);
    EXPECT_TRUE(rig.fake.calls().empty());
    EXPECT_FALSE(backHand.state().active);
}

} // namespace
