/*
 * Tests the over-price table and its editor. The table maps an instrument or product code, a
 * direction and a range to a number of ticks, and the editor works on a copy of such a table. The
 * lookup test fixes the precedence between instrument and product entries and the role of the ' '
 * direction. The file test round-trips Save and Load through a temporary INI file and checks which
 * malformed items Load drops. The editor tests drive Submit, Delete and Apply, with a scripted
 * prompter giving the user's answers.
 */
#include "orders/OverPriceEditor.h"
#include "orders/OverPriceTable.h"
#include "session/testing/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using Entry = OverPriceTable::Entry;

namespace {

TEST(OverPriceTableTest, LookupByInstrumentThenProductDirectionAndRange)
{
    OverPriceTable table;
    // Entries are {code, direction, ticks, range}. An rb buy at range 1 gets 2 ticks, rb either
    // side at range 3 gets 4, an rb2410 buy at range 1 gets 5, and a cu sell at range 1 gets 3.
    table.setEntries({{QStringLiteral("rb"), '0', 2, 1},
                      {QStringLiteral("rb"), ' ', 4, 3},
                      {QStringLiteral("rb2410"), '0', 5, 1},
                      {QStringLiteral("cu"), '1', 3, 1}});
    struct Case
    {
        const char *instrument;
        const char *product;
        char direction;
        int range;
        int ticks;
    } cases[] = {
        {"rb2501", "rb", '0', 1, 2}, // the product's buy entry
        {"rb2501", "rb", '1', 1, 0}, // a sell gets nothing from a buy entry
        {"rb2501", "rb", '1', 3, 4}, // ' ' serves both
        {"rb2501", "rb", '0', 3, 4}, //
        {"rb2410", "rb", '0', 1, 5}, // the instrument wins over its product
        {"rb2410", "rb", '1', 3, 4}, // ... only for its own direction and range
        {"rb2501", "rb", '0', 2, 0}, // another range
        {"", "rb", '0', 1, 0},       // no instrument
        {"rb2501", "rb", '0', 6, 0}, // range outside 0..5
        {"cu2501", "cu", '1', 1, 3}, //
    };
    // Trace of one case: an rb2410 sell at range 3 has no instrument entry of its own, so it falls
    // back to the product's ' ' entry and gets 4. Range 2 matches no entry and gives 0.
    for (const Case &c : cases) {
        EXPECT_EQ(table.Ticks(QString::fromLatin1(c.instrument), QString::fromLatin1(c.product),
                              c.direction, c.range),
                  c.ticks)
            << c.instrument << " " << c.direction << " " << c.range;
    }
}

TEST(OverPriceTableTest, FileRoundTripAndBadValuesSkipped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OverPrice.ini"));
    OverPriceTable table;
    // Covers the ' ' direction, negative ticks, and ranges 0 and 5 at both ends of the allowed
    // span.
    table.setEntries({{QStringLiteral("rb"), ' ', 2, 0}, {QStringLiteral("IF2501"), '1', -1, 5}});
    ASSERT_TRUE(table.Save(path));
    OverPriceTable read;
    read.Load(path);
    // A fresh table loaded from the file must hold the same entries in the same order.
    EXPECT_EQ(read.entries(), table.entries());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Each bad line is dropped on its own; the good lines before and after it survive in file
    // order.
    file.write("[OverPrice]\n"
               "Item0=rb|0|2|1\n"
               "Item1=|0|2|1\n"     // no code
               "Item2=cu||2|1\n"    // no direction
               "Item3=cu|0|x|1\n"   // ticks not a number
               "Item4=cu|0|2|one\n" // range not a number
               "Item5=cu|0|0|1\n"   // zero ticks
               "Item6=ag|1|3|4\n");
    file.close();
    // Loading replaces what the table held rather than appending: only the two valid lines remain,
    // not the entries from the first load.
    read.Load(path);
    const QList<Entry> expected = {{QStringLiteral("rb"), '0', 2, 1},
                                   {QStringLiteral("ag"), '1', 3, 4}};
    EXPECT_EQ(read.entries(), expected);

    // A file that does not exist leaves the table empty instead of keeping the previous entries.
    read.Load(dir.filePath(QStringLiteral("missing.ini")));
    EXPECT_TRUE(read.entries().isEmpty());
}

class OverPriceEditorTest : public ::testing::Test
{
protected:
    // prompter is declared before editor, so it exists when the editor takes it. The editor's copy
    // starts as an rb buy at range 1 with 2 ticks and a cu ' ' entry at range 0 with 1 tick.
    OverPriceEditorTest() : editor(table(), prompter, canonical) {}

    static OverPriceTable table()
    {
        OverPriceTable t;
        t.setEntries({{QStringLiteral("rb"), '0', 2, 1}, {QStringLiteral("cu"), ' ', 1, 0}});
        return t;
    }
    static QString canonical(const QString &code)
    {
        // Treats "bad" in any case as unknown and returns an empty code; any other code comes back
        // in lower case, so "RB" is checked as "rb".
        return code.compare(QStringLiteral("bad"), Qt::CaseInsensitive) == 0 ? QString()
                                                                             : code.toLower();
    }

    ScriptedPrompter prompter;
    OverPriceEditor editor;
};

TEST_F(OverPriceEditorTest, RefusedSubmissionsLeaveTheCopyUnchanged)
{
    struct Case
    {
        const char *code;
        int direction;
        const char *ticks;
        int range;
        const char *message;
        OverPriceEditor::Field focus;
    } cases[] = {
        {"bad", 1, "1", 0, "合约填写错误.", OverPriceEditor::CodeField},
        {"", 1, "1", 0, "合约填写错误.", OverPriceEditor::CodeField},
        {"ag", -1, "1", 0, "请选择方向.", OverPriceEditor::DirectionField},
        {"ag", 1, "1.5", 0, "超价填写错误.", OverPriceEditor::TicksField},
        {"ag", 1, "0", 0, "超价不可为零.", OverPriceEditor::TicksField},
        {"RB", 0, "3", 1, "已存在类似数据,请注意买,卖和全部.", OverPriceEditor::NoField},
        {"cu", 2, "3", 0, "已存在类似数据,请注意买,卖和全部.", OverPriceEditor::NoField},
    };
    // Every case must be refused with exactly one error prompt and the expected focus field, and
    // the copy must equal this snapshot afterwards. The last two cases meet an existing entry of
    // the same code and range without matching it exactly; an exact match asks instead, as the
    // next test shows.
    const QList<Entry> before = editor.copy();
    for (const Case &c : cases) {
        // Cleared per case, so the count of error prompts belongs to this submission alone.
        prompter.clear();
        const auto result = editor.Submit(QString::fromUtf8(c.code), c.direction,
                                          QString::fromLatin1(c.ticks), c.range);
        EXPECT_EQ(result.outcome, OverPriceEditor::Refused) << c.code;
        EXPECT_EQ(result.focus, c.focus) << c.code;
        ASSERT_EQ(prompter.shown(ScriptedPrompter::Kind::Error).size(), 1) << c.code;
        EXPECT_EQ(prompter.shown().front().text, QString::fromUtf8(c.message));
        EXPECT_EQ(editor.copy(), before);
    }
}

TEST_F(OverPriceEditorTest, AppendReplaceAfterYesAndDeleteAfterYes)
{
    // The existing rb entry is a buy, so an rb sell at range 1 clashes with nothing; it is
    // appended, and r.row points at the new row.
    auto r = editor.Submit(QStringLiteral("rb"), OverPriceEditor::Sell, QStringLiteral("-2"), 1);
    EXPECT_EQ(r.outcome, OverPriceEditor::Appended);
    EXPECT_EQ(editor.copy().at(r.row), (Entry{QStringLiteral("rb"), '1', -2, 1}));

    // Answering no to the replace question keeps the old 2 ticks; the same submission answered yes
    // then overwrites row 0 with 7.
    prompter.answer(false);
    r = editor.Submit(QStringLiteral("rb"), OverPriceEditor::Buy, QStringLiteral("7"), 1);
    EXPECT_EQ(r.outcome, OverPriceEditor::Kept);
    EXPECT_EQ(editor.copy().at(0).ticks, 2);
    prompter.answer(true);
    r = editor.Submit(QStringLiteral("rb"), OverPriceEditor::Buy, QStringLiteral("7"), 1);
    EXPECT_EQ(r.outcome, OverPriceEditor::Replaced);
    EXPECT_EQ(editor.copy().at(0).ticks, 7);
    EXPECT_EQ(prompter.shown(ScriptedPrompter::Kind::YesNo).back().text,
              QStringLiteral("超价已存在,确定要修改吗?"));

    // Delete asks too: no keeps the row, and yes removes it, taking the copy from three entries to
    // two.
    prompter.answer(false);
    EXPECT_FALSE(editor.Delete(0));
    prompter.answer(true);
    EXPECT_TRUE(editor.Delete(0));
    EXPECT_EQ(editor.copy().size(), 2);

    OverPriceTable applied;
    editor.Apply(applied);
    EXPECT_EQ(applied.entries(), editor.copy());
}

} // namespace
