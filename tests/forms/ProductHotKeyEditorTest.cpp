// The product hot key editor driven by typed keys and clicks, its boxes scripted.
#include "forms/TFrmProductHotKey.h"
#include "session/testing/ScriptedPrompter.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Looks the typed text up among three product codes, ignoring case, and returns the matching
// lowercase spelling or an empty string. The editor takes an empty answer as an unknown code. For
// example, "RB" gives "rb" and "xx" gives "", which leads to 品种代码不正确. "rb2505" is in the list so
// that a hot key equal to it can be refused as an existing contract code.
QString known(const QString &text)
{
    for (const char *code : {"rb2505", "rb", "cu"}) {
        if (text.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            return QLatin1String(code);
    }
    return {};
}

class ProductHotKeyEditorTest : public ::testing::Test
{
protected:
    // The members are built in declaration order, so `table` and `prompter` exist before `editor`
    // takes them. The editor is shown so that the mouse and key clicks reach its boxes.
    ProductHotKeyEditorTest() : editor(table, prompter, known) { editor.show(); }

    // Each box is clicked, selected and cleared with Delete before typing, so a value replaces the
    // earlier entry instead of being appended to it.
    void enter(const QString &code, const QString &hotKey)
    {
        for (QLineEdit *box : {editor.edtcode(), editor.htlkyHotAllKey()}) {
            QTest::mouseClick(box, Qt::LeftButton);
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, box == editor.edtcode() ? code : hotKey);
        }
    }

    // Captions are compared with their "&" mnemonic marks included. If no button matches, nothing
    // is clicked and no failure is reported.
    void press(const QString &caption)
    {
        for (QPushButton *button : editor.findChildren<QPushButton *>()) {
            if (button->text() == caption)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    TInstrumentHotKeys table;
    ScriptedPrompter prompter;
    TFrmProductHotKey editor;
};

TEST_F(ProductHotKeyEditorTest, SubmitChecksEachRuleAndConfirmRefillsTheTable)
{
    struct Refused
    {
        const char *code;
        const char *hotKey;
        const char *text;
    };
    // "RB" is accepted and stored under its canonical spelling "rb", and the product box is
    // emptied after the submit.
    enter(QStringLiteral("RB"), QStringLiteral("lw"));
    press(QStringLiteral("提交(&C)"));
    ASSERT_EQ(editor.list()->rowCount(), 1);
    EXPECT_EQ(editor.list()->item(0, 0)->text(), QStringLiteral("rb")); // canonical spelling
    EXPECT_TRUE(editor.edtcode()->text().isEmpty());

    // The four refusals are an unknown code, a hot key equal to a contract code in other case, a
    // hot key that matches the stored "lw" when case is ignored, and an empty hot key. Each must
    // show exactly its one message and add no row.
    const Refused refused[] = {
        {"xx", "tong", "品种代码不正确"},
        {"cu", "RB2505", "快捷键不能为现存合约代码"},
        {"cu", "LW", "品种快捷键已存在"},
        {"cu", "", "品种快捷键不能为空"},
    };
    for (const Refused &r : refused) {
        // The prompter is cleared so that each case sees only its own message.
        prompter.clear();
        enter(QString::fromLatin1(r.code), QString::fromLatin1(r.hotKey));
        press(QStringLiteral("提交(&C)"));
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(r.text)}) << r.code;
        EXPECT_EQ(editor.list()->rowCount(), 1) << r.code;
    }

    // Return in the product box submits; the same code updates its row.
    enter(QStringLiteral("cu"), QStringLiteral("tong"));
    QTest::keyClick(editor.edtcode(), Qt::Key_Return);
    // "rb" already has a row, so this submit replaces its hot key and the row count stays at 2.
    // The window also stays open.
    enter(QStringLiteral("rb"), QStringLiteral("luowen"));
    press(QStringLiteral("提交(&C)"));
    ASSERT_EQ(editor.list()->rowCount(), 2);
    EXPECT_TRUE(editor.isVisible());

    // Clicking row 1 (cu) loads its hot key into the box. 删除 then removes that row, and 确定 writes
    // what is left into `table`.
    QTest::mouseClick(editor.list()->viewport(), Qt::LeftButton, {},
                      editor.list()->visualItemRect(editor.list()->item(1, 0)).center());
    EXPECT_EQ(editor.htlkyHotAllKey()->text(), QStringLiteral("tong"));
    press(QStringLiteral("删除(&D)"));
    press(QStringLiteral("确定(&O)"));
    EXPECT_EQ(table.pairs(), (QList<TInstrumentHotKeys::Pair>{{"rb", "luowen"}}));
    // ProductOf matches the hot key without regard to case, so "LuoWen" finds "rb".
    EXPECT_EQ(table.ProductOf(QStringLiteral("LuoWen")), QStringLiteral("rb"));
}

// Entries are read in file order, not by item number, and split at the first '|' only, so
// "cu|tong|x" keeps "tong|x" as the key. Entries with an empty code or an empty key are dropped.
// Saving numbers the items again from Item0.
TEST(ProductHotKeyFileTest, KeysAreReadInFileOrderIntoConsecutiveSlots)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ProductHotKey.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[ProductHotKey]\nItem7=cu|tong|x\nItem2=rb|lw\nItem3=|empty\nItem9=al|\n");
    file.close();
    TInstrumentHotKeys table;
    table.load(path);
    EXPECT_EQ(table.pairs(), (QList<TInstrumentHotKeys::Pair>{{"cu", "tong|x"}, {"rb", "lw"}}));
    ASSERT_TRUE(table.save(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[ProductHotKey]\nItem0=cu|tong|x\nItem1=rb|lw\n"));
}

} // namespace
