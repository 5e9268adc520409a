/*
 * Tests the group text format, its INI storage, the group editor and the instrument grid.
 * THeyueList parses lines of the form "[name]code;name|code;name|" into groups and builds them
 * back. InstrumentGroupFile turns INI Group sections into such lines and writes them back.
 * HeyueGroupEditor edits a list of those lines against a sorted candidate list and returns them
 * through GroupLines. InstrumentGrid fills a RecordTableModel from instrument records and returns
 * its rows as TheyueItem, the same type the editor takes as candidates.
 */
#include "MarketTestRecords.h"
#include "market/HeyueGroupEditor.h"
#include "market/InstrumentGrid.h"
#include "market/InstrumentGroupFile.h"
#include "market/THeyueList.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using velmora::testing::instrumentRecord;

namespace {

// Collects member codes in group order, so one assertion can compare a whole group; an empty group
// gives an empty list.
QStringList codesOf(const THeyueList &group)
{
    QStringList codes;
    for (const TheyueItem &item : group.items())
        codes.append(item.code);
    return codes;
}

TEST(ParseGroupLines, NamesMembersAndDroppedPieces)
{
    QStringList lines = {
        QStringLiteral("[ 黑色 ]rb2405;螺纹钢|hc2405 ; 热卷 |"),
        QStringLiteral("[]cu2406;铜|"),                // empty name: the default group
        QStringLiteral("[金属]al2406;|zn2406;锌|x;y"), // empty name dropped, tail ignored
        QStringLiteral("[x]ni2406|;空|sn2406;锡;二|"), // no ";", no code
        QStringLiteral("默认合约组"),                  // a line without brackets
    };
    // Only pieces that end in "|" count, so the trailing "x;y" on the third line is dropped. Each
    // piece splits at its first ";", so "sn2406;锡;二" keeps "锡;二" as the name. Pieces with no ";",
    // an empty code or an empty name are dropped. Codes, names and the bracketed group name are
    // trimmed.
    const QList<THeyueList> groups = THeyueList::ParseGroupLines(lines);
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0].name(), QStringLiteral("黑色"));
    EXPECT_EQ(codesOf(groups[0]), (QStringList{"rb2405", "hc2405"}));
    EXPECT_EQ(groups[0].items()[1].name, QStringLiteral("热卷"));
    // An empty bracket name gives a group named kDefaultGroupName; the bracketless last line does
    // too, with no members.
    EXPECT_EQ(groups[1].name(), THeyueList::kDefaultGroupName);
    EXPECT_EQ(codesOf(groups[1]), QStringList{"cu2406"});
    EXPECT_EQ(codesOf(groups[2]), QStringList{"zn2406"});
    EXPECT_EQ(codesOf(groups[3]), QStringList{"sn2406"});
    EXPECT_EQ(groups[3].items()[0].name, QStringLiteral("锡;二"));
    EXPECT_EQ(groups[4].name(), THeyueList::kDefaultGroupName);
    EXPECT_EQ(groups[4].count(), 0);
    // ParseGroupLines takes the list by reference but leaves a non-empty list unchanged; only an
    // empty list gets filled, as the next test shows.
    EXPECT_EQ(lines.size(), 5);
}

TEST(ParseGroupLines, NoLinesMakeTheDefaultGroup)
{
    QStringList lines;
    // With no lines, ParseGroupLines returns one default group and also writes the default name
    // into the caller's list, so that list is never left empty.
    const QList<THeyueList> groups = THeyueList::ParseGroupLines(lines);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].name(), QStringLiteral("默认合约组"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("默认合约组")});
    // BuildGroupLines of no groups still emits one line: the default name in brackets.
    EXPECT_EQ(THeyueList::BuildGroupLines({}), QStringList{QStringLiteral("[默认合约组]")});
}

TEST(ParseGroupLines, RoundTripsThroughGroupLines)
{
    const QStringList lines = {QStringLiteral("[黑色]rb2405;螺纹钢|i2405;铁矿石|"),
                               QStringLiteral("[空组]")};
    // ParsedGroups takes a const list. A group with no members round-trips as a bare "[空组]" line,
    // and each member is written as code;name followed by "|".
    EXPECT_EQ(THeyueList::BuildGroupLines(THeyueList::ParsedGroups(lines)), lines);
}

TEST(InstrumentGroupFile, ReadsGroupSectionsInFileOrderAndRewritesThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("InstrumentGroup.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Keys match without regard to case (id/ID, inst/Inst), Group7 has no ID key at all, and
    // [Other] is not a group section.
    file.write("[Other]\nkeep=1\n"
               "[Group1]\nid=1\nname=有色\ninst=cu2406;铜|\n"
               "[Group0]\nID=0\nName=黑色\nInst=rb2405;螺纹钢|\n"
               "[Group7]\nName=旧\nInst=\n");
    file.close();

    const QStringList lines = InstrumentGroupFile::Load(path);
    // Groups come out in file order, so Group1 comes before Group0 rather than being sorted by
    // section number. An empty Inst gives a line with only the bracketed name.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[有色]cu2406;铜|"),
                                  QStringLiteral("[黑色]rb2405;螺纹钢|"), QStringLiteral("[旧]")}));
    const QList<THeyueList> tabs = THeyueList::ParsedGroups(lines);
    EXPECT_EQ(tabs[0].name(), QStringLiteral("有色"));

    // The bare default-name line is stored as a group with an empty name, so it reloads as "[]";
    // both forms parse to the default group.
    ASSERT_TRUE(InstrumentGroupFile::Save(
        path, {QStringLiteral("[甲]a2405;豆一|"), QStringLiteral("默认合约组")}));
    EXPECT_EQ(InstrumentGroupFile::Load(path),
              (QStringList{QStringLiteral("[甲]a2405;豆一|"), QStringLiteral("[]")}));
    const QList<IniSection> sections =
        InstrumentGroupFile::SectionsOf({QStringLiteral("[甲]a2405;豆一|")});
    // SectionsOf numbers sections from Group0 and writes the same index into an ID key.
    EXPECT_EQ(sections[0].name(), QStringLiteral("Group0"));
    EXPECT_EQ(sections[0].value(QStringLiteral("ID")), QStringLiteral("0"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Save rewrites only the group sections; the [Other] section written before survives it.
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("keep=1")));
}

TEST(InstrumentGroupFile, AFileWithoutGroupsGivesTheDefaultGroup)
{
    QTemporaryDir dir;
    // A file that does not exist loads as an empty list, and parsing that list supplies the
    // default group.
    QStringList lines = InstrumentGroupFile::Load(dir.filePath(QStringLiteral("missing.ini")));
    EXPECT_TRUE(lines.isEmpty());
    const QList<THeyueList> groups = THeyueList::ParseGroupLines(lines);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].name(), THeyueList::kDefaultGroupName);
}

// Builds count copper candidates in descending code order, then IC2406 last. For example, count 3
// gives cu2403, cu2402, cu2401, IC2406. The reversed order lets tests see that the editor sorts
// its candidates.
QList<TheyueItem> candidates(int count)
{
    QList<TheyueItem> items;
    for (int i = count - 1; i >= 0; --i) {
        items.append({QStringLiteral("cu%1").arg(2401 + i), QStringLiteral("铜%1").arg(i),
                      QStringLiteral("上期所"), QStringLiteral("cu")});
    }
    items.append({QStringLiteral("IC2406"), QStringLiteral("中证500"), QStringLiteral("中金所"),
                  QStringLiteral("IC")});
    return items;
}

TEST(HeyueGroupEditor, RefusesThe31stMember)
{
    // 35 copper codes plus IC2406 make 36 candidates. A case-sensitive sort would put "IC2406"
    // before every lower-case "cu" code, but the editor puts it last.
    HeyueGroupEditor editor({QStringLiteral("[满]")}, candidates(35));
    // Sorted by code without regard to case.
    EXPECT_EQ(editor.candidates().first().code, QStringLiteral("cu2401"));
    EXPECT_EQ(editor.candidates().last().code, QStringLiteral("IC2406"));
    // Each AddMember appends and reports the new member's row, 0 through kMaxMembers - 1; count 30
    // below shows the limit.
    for (int i = 0; i < HeyueGroupEditor::kMaxMembers; ++i)
        ASSERT_EQ(editor.AddMember(editor.candidates().at(i)).row, i);
    // Candidate 32 is not yet a member, so the refusal comes from the member limit, not from a
    // duplicate check.
    const auto refused = editor.AddMember(editor.candidates().at(32));
    EXPECT_EQ(refused.message,
              QStringLiteral("合约组中的合约数量已至上限30, 请先删除再添加新合约组合"));
    // "ic2406" resolves to a real candidate and then meets the same limit, giving the same
    // message.
    EXPECT_EQ(editor.QuickAdd(QStringLiteral("ic2406")).message, refused.message);
    EXPECT_EQ(editor.currentGroup()->count(), 30);
}

TEST(HeyueGroupEditor, QuickAddTakesTheCandidatesSpelling)
{
    HeyueGroupEditor editor({QStringLiteral("[甲]cu2401;铜0|")}, candidates(3));
    // The input is trimmed and matched without regard to case. The member takes the candidate's
    // code spelling and name, not the typed text.
    const auto added = editor.QuickAdd(QStringLiteral(" ic2406 "));
    EXPECT_TRUE(added.message.isEmpty());
    EXPECT_EQ(added.row, 1);
    EXPECT_EQ(editor.currentGroup()->items()[1].code, QStringLiteral("IC2406"));
    EXPECT_EQ(editor.currentGroup()->items()[1].name, QStringLiteral("中证500"));
    // Duplicates are found without regard to case, and the message echoes the code as typed.
    EXPECT_EQ(editor.QuickAdd(QStringLiteral("Ic2406")).message,
              QStringLiteral("合约代码[Ic2406]已存在, 请重新输入"));
    // Text with no matching candidate is reported as wrong input and nothing is added.
    EXPECT_EQ(editor.QuickAdd(QStringLiteral("zz")).message,
              QStringLiteral("合约代码[zz]输入有误, 请重新输入"));
    // The same candidate again focuses the existing member.
    EXPECT_EQ(editor.AddMember(editor.candidates().at(0)).row, 0);
    EXPECT_EQ(editor.currentGroup()->count(), 2);
    // GroupLines writes the edited group back in the parse format, with only one member added.
    EXPECT_EQ(editor.GroupLines(), QStringList{QStringLiteral("[甲]cu2401;铜0|IC2406;中证500|")});
}

TEST(HeyueGroupEditor, GroupNamesAddRenameAndDelete)
{
    HeyueGroupEditor editor({QStringLiteral("[甲]cu2401;铜0|")}, candidates(3));
    // CanDelete refuses when only one group exists, and DeleteGroup follows it by returning false.
    EXPECT_FALSE(editor.CanDelete(0)); // the last group stays
    EXPECT_FALSE(editor.DeleteGroup(0));

    // BeginAdd puts SaveGroup into add mode. Blank and existing names return an error text; a
    // valid save returns an empty string.
    editor.BeginAdd();
    EXPECT_EQ(editor.SaveGroup(QStringLiteral("  ")), QStringLiteral("合约组不能为空"));
    EXPECT_EQ(editor.SaveGroup(QStringLiteral("甲")), QStringLiteral("合约组名重复"));
    // The name is trimmed before the duplicate check and before storing. The new group is appended
    // and becomes the selection.
    EXPECT_EQ(editor.SaveGroup(QStringLiteral(" 乙 ")), QString());
    EXPECT_EQ(editor.selectedGroup(), 1);
    EXPECT_EQ(editor.groups()[1].name(), QStringLiteral("乙"));

    // Selecting a group leaves add mode, so the next SaveGroup renames the selection in place and
    // the group count stays 2.
    editor.SelectGroup(0); // a click: rename mode
    EXPECT_EQ(editor.SaveGroup(QStringLiteral("丙")), QString());
    EXPECT_EQ(editor.groups()[0].name(), QStringLiteral("丙"));
    EXPECT_EQ(editor.groups().size(), 2);

    EXPECT_EQ(editor.DeleteQuestion(0), QStringLiteral("确实要删除合约组[丙]? "));
    // After group 0 is deleted, selection moves to the remaining group, now at index 0. It is the
    // last group again, so CanDelete is false.
    EXPECT_TRUE(editor.DeleteGroup(0));
    EXPECT_EQ(editor.selectedGroup(), 0);
    EXPECT_EQ(editor.GroupLines(), QStringList{QStringLiteral("[乙]")});
    EXPECT_FALSE(editor.CanDelete(0));
}

TEST(HeyueGroupEditor, MembersMoveAndGoAndCandidatesFilter)
{
    // Parsing keeps duplicate codes: cu2401 appears twice with different names.
    HeyueGroupEditor editor({QStringLiteral("[甲]cu2401;a|cu2402;b|cu2403;c|cu2401;d|")},
                            candidates(3));
    // MoveMember returns the member's row after the move. A move past either end leaves the member
    // where it was; +1 swaps it with the next member.
    EXPECT_EQ(editor.MoveMember(0, -1), 0);
    EXPECT_EQ(editor.MoveMember(0, +1), 1);
    EXPECT_EQ(codesOf(*editor.currentGroup()),
              (QStringList{"cu2402", "cu2401", "cu2403", "cu2401"}));
    EXPECT_EQ(editor.MoveMember(3, +1), 3);
    // RemoveMember drops every member with the code, here both cu2401 entries.
    editor.RemoveMember(QStringLiteral("cu2401"));
    EXPECT_EQ(codesOf(*editor.currentGroup()), (QStringList{"cu2402", "cu2403"}));

    // Filtering compares the exchange text. candidates(3) holds three 上期所 codes and one 中金所 code,
    // and kAllExchanges returns all four.
    EXPECT_EQ(editor.FilteredCandidates(QStringLiteral("中金所")).size(), 1);
    EXPECT_EQ(editor.FilteredCandidates(QStringLiteral("上期所")).size(), 3);
    EXPECT_EQ(editor.FilteredCandidates(QStringLiteral("大商所")).size(), 0);
    EXPECT_EQ(editor.FilteredCandidates(HeyueGroupEditor::kAllExchanges).size(), 4);
}

TEST(HeyueGroupEditor, NoLinesAndNoCandidates)
{
    // Passing no lines gives the default group; passing no candidates turns every QuickAdd into a
    // wrong-input error.
    HeyueGroupEditor empty({}, candidates(1));
    EXPECT_EQ(empty.groups().size(), 1); // the default group of no lines
    HeyueGroupEditor none({QStringLiteral("[甲]")}, {});
    EXPECT_EQ(none.QuickAdd(QStringLiteral("cu2401")).message,
              QStringLiteral("合约代码[cu2401]输入有误, 请重新输入"));
}

TEST(InstrumentGrid, OneRowPerCodeWithDisplayTexts)
{
    // The columns come from the catalog entry for GridId::HeYue, and the cells below are looked up
    // by column name.
    RecordTableModel grid(GridCatalog::columns(GridId::HeYue));
    const auto rb = instrumentRecord("rb2405", "SHFE", "rb", 1, QStringLiteral("螺纹钢2405"));
    const auto ic = instrumentRecord(" IC2406", "CFFEX", "IC", 0.2);
    const auto again = instrumentRecord("rb2405 ", "DCE", "rb", 5);
    // Codes are trimmed before the duplicate check, so "rb2405 " repeats rb2405 and is skipped, as
    // is nullptr. The return value counts rows added, here 2, and rows keep insertion order.
    EXPECT_EQ(InstrumentGrid::AddInstruments(grid, {&rb, &ic, &again, nullptr}), 2);
    EXPECT_EQ(InstrumentGrid::AddInstruments(grid, {&again}), 0);
    ASSERT_EQ(grid.rowCount(), 2);
    auto cell = [&grid](int row, const char16_t *column) {
        return grid.displayValue(row, grid.columnOf(column));
    };
    // Exchange IDs and product classes are shown as display texts: SHFE as 上期所 and class '1' as
    // 期货.
    EXPECT_EQ(cell(0, u"colHeYueExchange"), QStringLiteral("上期所"));
    EXPECT_EQ(cell(0, u"cxGridColumn21"), QStringLiteral("期货"));
    EXPECT_EQ(cell(0, u"colHeYueName"), QStringLiteral("螺纹钢2405"));
    // The minimum change prints as the tick's shortest text: tick 1 gives "1" and tick 0.2 gives
    // "0.2".
    EXPECT_EQ(cell(0, u"colHeYueMinChangePrice"), QStringLiteral("1"));
    EXPECT_EQ(cell(1, u"colHeYueMinChangePrice"), QStringLiteral("0.2"));
    EXPECT_EQ(cell(1, u"colHeYueInstrument"), QStringLiteral("IC2406"));
    // The 10 matches the VolumeMultiple that instrumentRecord sets; the next check matches its
    // ExpireDate text.
    EXPECT_EQ(cell(1, u"cxViewHeYueColumn2"), QStringLiteral("10"));
    EXPECT_EQ(cell(0, u"cxViewHeYueColumn5"), QStringLiteral("20240515"));

    // Candidates reads rows back in order as code, name, exchange display text and product. The
    // unnamed IC record carries the helper's default name.
    const QList<TheyueItem> items = InstrumentGrid::Candidates(grid);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1], (TheyueItem{QStringLiteral("IC2406"), QStringLiteral("合约"),
                                    QStringLiteral("中金所"), QStringLiteral("IC")}));
}

} // namespace
