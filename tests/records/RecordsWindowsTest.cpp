/*
 * Widget tests for two record windows: the funds detail window that a TEleAccountMoney store opens
 * when a requested account's reply arrives, and the investor group editor TfrmInvestorGrp. The
 * first test checks the window opens once, shows formatted values and is destroyed with its store.
 * The group editor tests drive the form only through its named child widgets and read back
 * window.groups(), the prompts collected by ScriptedPrompter, and the live TEUserGroupMng passed
 * in.
 */
#include "RecordsTestSupport.h"

#include "market/grid/GridCatalog.h"
#include "records/RecordContext.h"
#include "records/TEleAccountMoney.h"
#include "records/ui/TfrmInvestorGrp.h"
#include "records/ui/TfrmMoneyCallShow.h"
#include "session/testing/ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace velmora {
namespace {

QString zh(const char *text)
{
    return QString::fromUtf8(text);
}

// The store creates the window itself, so the test finds it among the top-level widgets; returns
// null when none is open.
TfrmMoneyCallShow *detailWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TfrmMoneyCallShow *>(widget))
            return window;
    }
    return nullptr;
}

TEST(FundsDetailWindow, ShowsTheRequestedAccountOnce)
{
    test::FakeAccounts accounts;
    accounts.add(zh("8001"), 1, 1);
    RecordContext context(&accounts);
    auto store = std::make_unique<TEleAccountMoney>(context);
    // Bound before any reply, so the store can open its window when the details arrive.
    TfrmMoneyCallShow::bindTo(*store);

    CThostFtdcTradingAccountField record{};
    test::put(record.AccountID, "8001");
    record.PreBalance = 1234567.891;
    record.WithdrawQuota = -2500;
    record.Available = 0.5;
    record.QueryPurpose = 1;
    // Marks 8001 as asked for; the reply that follows is delivered twice with the same envelope.
    store->RequestDetails(zh("8001"));
    test::Delivery<CThostFtdcTradingAccountField> reply(record);
    store->OnTradingAccount(reply.env(), zh("8001"));
    store->OnTradingAccount(reply.env(), zh("8001")); // a second answer is dropped
    // Runs pending events before the window is looked up.
    QApplication::processEvents();

    TfrmMoneyCallShow *window = detailWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), zh("期货资金账户详情  (8001)"));
    const QStringList values = window->valueTexts();
    // The checked values match the record: PreBalance 1234567.891 shows as "1,234,567.89",
    // Available 0.5 at index 16 as "0.50", and WithdrawQuota -2500 last as "-2,500.00".
    ASSERT_EQ(values.size(), 18);
    EXPECT_EQ(values.first(), zh("1,234,567.89"));
    EXPECT_EQ(values[16], zh("0.50"));
    EXPECT_EQ(values.last(), zh("-2,500.00"));

    // The QPointer becomes null when the window is deleted, so the test can observe its
    // destruction without touching a dangling pointer.
    QPointer<TfrmMoneyCallShow> guard(window);
    store.reset(); // the window lives as long as the store
    EXPECT_TRUE(guard.isNull());
}

class GroupEditorTest : public ::testing::Test
{
protected:
    // Three named accounts; the account check accepts only accounts that are known and active.
    // Group g1 starts with A1 and A2 as members.
    GroupEditorTest()
    {
        for (const char *account : {"A1", "A2", "A3"})
            accounts.add(zh(account), 1, 1, zh("投资者") + zh(account));
        live.setAccountCheck([this](const QString &a) {
            const auto facts = accounts.find(a);
            return facts && facts->active;
        });
        live.AddGroup(zh("g1"));
        live.AddMember(zh("g1"), zh("A1"), 1);
        live.AddMember(zh("g1"), zh("A2"), 2);
    }

    // Finds the widget by object name; when it is missing, the failure names it, but null is still
    // returned to the caller.
    template<class T>
    T *child(TfrmInvestorGrp &window, const char *name)
    {
        T *widget = window.findChild<T *>(zh(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(TfrmInvestorGrp &window, const char *name)
    {
        child<QPushButton>(window, name)->click();
    }
    QStringList members(const TfrmInvestorGrp &window, const char *group)
    {
        QStringList list;
        for (const auto &member : window.groups().FindGroup(zh(group))->members)
            list.append(member.account);
        return list;
    }
    // setCurrentCell alone does not emit cellClicked, so the signal is emitted by hand to make the
    // form react as it would to a click.
    void focusMember(TfrmInvestorGrp &window, int row)
    {
        auto *view = child<QTableWidget>(window, "viewGrpItem");
        view->setCurrentCell(row, 0);
        emit view->cellClicked(row, 0);
    }

    test::FakeAccounts accounts;
    TEUserGroupMng live;
    ScriptedPrompter prompter;
};

TEST_F(GroupEditorTest, NewGroupNamesAreCheckedAndTheLiveGroupsStayUntouched)
{
    // On opening, the first group is selected and its name fills the edit box.
    TfrmInvestorGrp window(live, accounts, prompter);
    EXPECT_EQ(window.selectedGroup(), zh("g1"));
    EXPECT_EQ(child<QLineEdit>(window, "edtGroupName")->text(), zh("g1"));

    // After btnAdd, delete is disabled. Saving with an empty name and then with the existing name
    // "g1" must each raise one prompt, in that order.
    click(window, "btnAdd");
    EXPECT_FALSE(child<QPushButton>(window, "btnDelete")->isEnabled());
    click(window, "btnSave");
    child<QLineEdit>(window, "edtGroupName")->setText(zh("g1"));
    click(window, "btnSave");
    EXPECT_EQ(prompter.texts(),
              (QStringList{zh("必须填入组名,请返回确认"), zh("相同的组名已存在,请返回确认")}));

    child<QLineEdit>(window, "edtGroupName")->setText(zh("g2"));
    click(window, "btnSave");
    // A valid new name is appended after g1 and becomes the selection.
    EXPECT_EQ(window.groups().groupNames(), (QStringList{zh("g1"), zh("g2")}));
    EXPECT_EQ(window.selectedGroup(), zh("g2"));

    // Renaming the selected group.
    child<QLineEdit>(window, "edtGroupName")->setText(zh("g3"));
    click(window, "btnSave");
    EXPECT_EQ(window.groups().groupNames(), (QStringList{zh("g1"), zh("g3")}));

    // Deleting g3 returns the selection to g1 and records the name in deletedGroups, while the
    // live groups still hold only g1.
    click(window, "btnDelete");
    EXPECT_EQ(window.groups().groupNames(), QStringList{zh("g1")});
    EXPECT_EQ(window.selectedGroup(), zh("g1"));
    EXPECT_EQ(window.deletedGroups(), QStringList{zh("g3")});
    EXPECT_EQ(live.groupNames(), QStringList{zh("g1")});
}

TEST_F(GroupEditorTest, MembersRatiosReferAndOrder)
{
    TfrmInvestorGrp window(live, accounts, prompter);
    auto *candidates = child<QTableWidget>(window, "viewInvestor");
    // Candidates are listed in the order the accounts were added, so row 2 is A3.
    candidates->selectRow(2); // A3
    click(window, "btnAddMember");
    candidates->selectRow(0); // A1 is a member already: only focused
    click(window, "btnAddMember");
    EXPECT_EQ(members(window, "g1"), (QStringList{zh("A1"), zh("A2"), zh("A3")}));

    // Focusing row 2 makes edtRate and btnRefer act on A3; changing the spin box writes the ratio
    // at once.
    focusMember(window, 2);
    child<QSpinBox>(window, "edtRate")->setValue(5);
    EXPECT_EQ(window.groups().GetRatio(zh("g1"), zh("A3")), 5);
    click(window, "btnRefer");
    EXPECT_EQ(window.groups().GetRefer(zh("g1")), zh("A3"));
    auto *memberView = child<QTableWidget>(window, "viewGrpItem");
    // Column 2 of the member view shows which member is the refer account.
    EXPECT_EQ(memberView->item(2, 2)->checkState(), Qt::Checked);
    EXPECT_EQ(memberView->item(0, 2)->checkState(), Qt::Unchecked);

    // btnUp moves the focused member up one place and keeps it current, now at row 1.
    click(window, "btnUp");
    EXPECT_EQ(members(window, "g1"), (QStringList{zh("A1"), zh("A3"), zh("A2")}));
    EXPECT_EQ(memberView->currentRow(), 1);

    // After static then dynamic are clicked, static ends unchecked and only the default
    // GetMoneyRefer query is true, not the one passed "1".
    child<QCheckBox>(window, "chkStatic")->click();
    child<QCheckBox>(window, "chkDynamic")->click();
    EXPECT_TRUE(window.groups().GetMoneyRefer(zh("g1")));
    EXPECT_FALSE(window.groups().GetMoneyRefer(zh("g1"), zh("1")));
    EXPECT_FALSE(child<QCheckBox>(window, "chkStatic")->isChecked());

    // Removing the refer account makes the first remaining member the refer account.
    click(window, "btnRemoveMember");
    EXPECT_EQ(members(window, "g1"), (QStringList{zh("A1"), zh("A2")}));
    EXPECT_EQ(window.groups().GetRefer(zh("g1")), zh("A1"));
    EXPECT_EQ(live.GetRefer(zh("g1")), zh("A1"));
    EXPECT_EQ(live.FindGroup(zh("g1"))->members.size(), 2);
}

} // namespace
} // namespace velmora
