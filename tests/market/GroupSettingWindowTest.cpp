/*
 * Drives the contract-group dialog TfrmHeyueGroupSetting through its child widgets, found by
 * object name. The dialog gets a fixed list of 33 candidates: 32 cu contracts on one exchange and
 * IC2406 on another. Its message and question prompts are replaced by lambdas that record the
 * text, and every question is answered yes. This lets tests assert on what the user would be told.
 * A group line has the form [name]code;name|..., and groupLines() returns the lines after editing.
 */
#include "MarketTestRecords.h"
#include "market/ui/TfrmHeyueGroupSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

QList<TheyueItem> candidates()
{
    QList<TheyueItem> items;
    // The candidates run from cu2401 to cu2432, named 铜0 to 铜31.
    for (int i = 0; i < 32; ++i) {
        items.append({QStringLiteral("cu%1").arg(2401 + i), QStringLiteral("铜%1").arg(i),
                      QStringLiteral("上期所"), QStringLiteral("cu")});
    }
    items.append({QStringLiteral("IC2406"), QStringLiteral("中证500"), QStringLiteral("中金所"),
                  QStringLiteral("IC")});
    return items;
}

struct Window
{
    explicit Window(const QStringList &lines) : window(lines, candidates())
    {
        // Messages and questions are recorded in order, and every question answers true, so
        // deletions always go ahead.
        window.setPrompts([this](QWidget *, const QString &text) { messages.append(text); },
                          [this](QWidget *, const QString &text) {
                              questions.append(text);
                              return true;
                          });
    }
    template<class T>
    T *child(const char *name)
    {
        T *widget = window.findChild<T *>(QString::fromLatin1(name));
        // A missing widget fails the test with its name as context.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char *button)
    {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }

    TfrmHeyueGroupSetting window;
    QStringList messages;
    QStringList questions;
};

TEST(GroupSettingWindow, QuickAddsALowerCaseCodeWithTheCandidatesSpelling)
{
    Window w({QStringLiteral("[甲]cu2401;铜0|")});
    w.window.show();
    // The code is typed in lower case; the member row is expected to take the candidate's
    // spelling, IC2406.
    QTest::keyClicks(w.child<QLineEdit>("cxtxtdtEnHeYueCode"), QStringLiteral("ic2406"));
    w.click("btnQuickAdd");
    auto *members = w.child<QTableWidget>("cxgrdtblvwSelectGroupItems");
    ASSERT_EQ(members->rowCount(), 2);
    EXPECT_EQ(members->item(1, 0)->text(), QStringLiteral("IC2406"));
    EXPECT_EQ(members->item(1, 1)->text(), QStringLiteral("中证500"));
    EXPECT_EQ(members->currentRow(), 1);
    EXPECT_TRUE(w.messages.isEmpty());

    // Enter in the code box does the same; this time the code is already there.
    QTest::keyClick(w.child<QLineEdit>("cxtxtdtEnHeYueCode"), Qt::Key_Return);
    // The duplicate check ignores case, and the message echoes the code as typed.
    EXPECT_EQ(w.messages, QStringList{QStringLiteral("合约代码[ic2406]已存在, 请重新输入")});
    EXPECT_EQ(w.window.groupLines(), QStringList{QStringLiteral("[甲]cu2401;铜0|IC2406;中证500|")});
}

TEST(GroupSettingWindow, RefusesThe31stMemberWithTheLimitMessage)
{
    QString line = QStringLiteral("[满]");
    // The group starts with 30 members, the limit.
    for (int i = 0; i < 30; ++i)
        line += QStringLiteral("cu%1;铜%2|").arg(2401 + i).arg(i);
    Window w({line});
    w.window.show();
    auto *exchange = w.child<QComboBox>("ComboxJiaoYishuo");
    EXPECT_EQ(exchange->currentText(), QStringLiteral("所有合约"));
    // Filtering to the other exchange leaves IC2406 as the only candidate row.
    exchange->setCurrentText(QStringLiteral("中金所"));
    auto *candidateTable = w.child<QTableWidget>("cxGridHeYueAllTableView");
    ASSERT_EQ(candidateTable->rowCount(), 1);
    candidateTable->setCurrentCell(0, 0);
    w.click("btnAddMember");
    EXPECT_EQ(w.messages, QStringList{QStringLiteral(
                              "合约组中的合约数量已至上限30, 请先删除再添加新合约组合")});
    EXPECT_EQ(w.child<QTableWidget>("cxgrdtblvwSelectGroupItems")->rowCount(), 30);
}

TEST(GroupSettingWindow, TheLastGroupStaysAndOkGivesTheEditedLines)
{
    Window w({QStringLiteral("[甲]cu2401;铜0|"), QStringLiteral("[乙]")});
    w.window.show();
    auto *groups = w.child<QTableWidget>("cxgrdtblvwGroup");
    groups->setCurrentCell(0, 0);
    // The first delete asks once and removes the group.
    w.click("btnDeleteGroup");
    EXPECT_EQ(w.questions, QStringList{QStringLiteral("确实要删除合约组[甲]? ")});
    ASSERT_EQ(groups->rowCount(), 1);
    groups->setCurrentCell(0, 0);
    // With one group left, deleting does nothing.
    w.click("btnDeleteGroup");
    EXPECT_EQ(w.questions.size(), 1); // not even asked
    EXPECT_EQ(groups->rowCount(), 1);

    w.click("btnAddGroup");
    w.child<QLineEdit>("cxtxtdtName")->setText(QStringLiteral("乙")); // keyClicks is ASCII only
    // Saving under a name already in use is refused with a message.
    w.click("btnSaveGroup");
    EXPECT_EQ(w.messages, QStringList{QStringLiteral("合约组名重复")});
    w.child<QLineEdit>("cxtxtdtName")->setText(QStringLiteral("丙"));
    w.click("btnSaveGroup");
    EXPECT_EQ(groups->rowCount(), 2);
    // Once the group is saved, the save button is disabled.
    EXPECT_FALSE(w.child<QPushButton>("btnSaveGroup")->isEnabled());

    w.click("btnOk");
    EXPECT_EQ(w.window.result(), QDialog::Accepted);
    // OK accepts the dialog, and the deleted group is gone from the lines.
    EXPECT_EQ(w.window.groupLines(), (QStringList{QStringLiteral("[乙]"), QStringLiteral("[丙]")}));
}

} // namespace
