/*
 * Tests TEUserGroupMng, which keeps named account groups with per-member ratios, a refer account
 * and money-refer flags, and UserGroupFile, which reads and writes those groups as INI sections.
 * Each manager is built with an account check, here a fixed set of active accounts. The check
 * decides whether a member joins the group's active list or, when loaded from file, its dormant
 * list. The file tests follow one path: text through IniFile::parse and UserGroupFile::read into a
 * manager, then a save to a temporary directory and a load, to check that the round trip keeps
 * names, members and the refer account.
 */
#include "config/IniFile.h"
#include "records/TEUserGroupMng.h"
#include "records/UserGroupFile.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Turns UTF-8 literals, including the Chinese group name, into QString so that the comparisons
// below are made between QString values.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Accounts A1..A5 are active; Z9 is in the list but not logged in today.
TEUserGroupMng::AccountCheck activeAccounts()
{
    // Static so that the returned lambda, which captures nothing, can still reach the set after
    // activeAccounts returns; Z9 is left out so that it fails the check.
    static const QSet<QString> active{s("A1"), s("A2"), s("A3"), s("A4"), s("A5")};
    return [](const QString &account) { return active.contains(account); };
}

// The first member added becomes the refer account. Removing it hands the role to the next member
// in insertion order, and removing any other member leaves the role where it is.
TEST(AccountGroups, ReferAccountMovesToTheNextMember)
{
    TEUserGroupMng groups(activeAccounts());
    ASSERT_TRUE(groups.AddGroup(s("g1")));
    // A group name that already exists is refused.
    EXPECT_FALSE(groups.AddGroup(s("g1")));
    for (const char *account : {"A1", "A2", "A3"})
        EXPECT_TRUE(groups.AddMember(s("g1"), s(account), 2));
    EXPECT_FALSE(groups.AddMember(s("g1"), s("A2"), 1)); // already a member
    EXPECT_FALSE(groups.AddMember(s("g1"), s("Z9"), 1)); // not active
    EXPECT_FALSE(groups.AddMember(s("nope"), s("A4"), 1));
    // Every member has ratio 2, so A1 is the refer account only because it was added first.
    EXPECT_EQ(groups.GetRefer(s("g1")), s("A1"));

    EXPECT_TRUE(groups.RemoveMember(s("g1"), s("A1")));
    EXPECT_EQ(groups.GetRefer(s("g1")), s("A2"));
    EXPECT_TRUE(groups.RemoveMember(s("g1"), s("A3")));
    // A3 is not the refer account, so removing it leaves A2 in place.
    EXPECT_EQ(groups.GetRefer(s("g1")), s("A2"));
    EXPECT_TRUE(groups.RemoveMember(s("g1"), s("A2")));
    // With no members left, the group reports an empty refer account, and A2 is no longer a refer
    // account anywhere.
    EXPECT_EQ(groups.GetRefer(s("g1")), QString());
    EXPECT_FALSE(groups.IsReferAccount(s("A2")));
}

// A1 refers for both g1 and g2, and ReferAccounts lists it once. It stays a refer account after g1
// moves to A2 because g2 still uses it, and it drops out only when g2 switches as well.
TEST(AccountGroups, ReferAccountOfTwoGroupsStaysUntilNeitherUsesIt)
{
    TEUserGroupMng groups(activeAccounts());
    for (const char *name : {"g1", "g2"}) {
        groups.AddGroup(s(name));
        groups.AddMember(s(name), s("A1"), 1);
        groups.AddMember(s(name), s("A2"), 1);
    }
    EXPECT_EQ(groups.ReferAccounts(), QStringList{s("A1")});
    EXPECT_FALSE(groups.SetRefer(s("g1"), s("A1"))); // already the refer account
    EXPECT_FALSE(groups.SetRefer(s("g1"), s("A5"))); // not a member
    EXPECT_TRUE(groups.SetRefer(s("g1"), s("A2")));
    EXPECT_TRUE(groups.IsReferAccount(s("A1")));
    // g2 is now the only group that still names A1.
    EXPECT_EQ(groups.GroupOfRefer(s("A1")), s("g2"));
    EXPECT_TRUE(groups.SetRefer(s("g2"), s("A2")));
    EXPECT_FALSE(groups.IsReferAccount(s("A1")));
    EXPECT_EQ(groups.ReferAccounts(), QStringList{s("A2")});
    // Both groups now name A2, and g1, which was added before g2, is the one returned.
    EXPECT_EQ(groups.GroupOfRefer(s("A2")), s("g1"));
}

// A ratio follows its member through a rename, a rename onto an existing name is refused, and
// GetRatio gives 0 for an account that is not a member.
TEST(AccountGroups, RatiosRenameAndMoneyRefer)
{
    TEUserGroupMng groups(activeAccounts());
    groups.AddGroup(s("g1"));
    groups.AddGroup(s("g2"));
    groups.AddMember(s("g1"), s("A1"), 3);
    // Overwrites the ratio 3 given at AddMember.
    EXPECT_TRUE(groups.SetRatio(s("g1"), s("A1"), 7));
    EXPECT_EQ(groups.GetRatio(s("g1"), s("A1")), 7);
    EXPECT_EQ(groups.GetRatio(s("g1"), s("A2")), 0);
    EXPECT_FALSE(groups.RenameGroup(s("g1"), s("g2")));
    EXPECT_TRUE(groups.RenameGroup(s("g1"), s("g3")));
    EXPECT_EQ(groups.GetRatio(s("g3"), s("A1")), 7);

    // With the flags false, true, true, the read without a key gives false, keys "1" and "2" give
    // true, and the unknown key "3" gives false.
    groups.SetMoneyRefer(s("g3"), false, true, true);
    EXPECT_FALSE(groups.GetMoneyRefer(s("g3")));
    EXPECT_TRUE(groups.GetMoneyRefer(s("g3"), s("1")));
    EXPECT_TRUE(groups.GetMoneyRefer(s("g3"), s("2")));
    EXPECT_FALSE(groups.GetMoneyRefer(s("g3"), s("3")));
    EXPECT_TRUE(groups.DeleteGroup(s("g3")));
    EXPECT_FALSE(groups.GroupExists(s("g3")));
}

// Every named section loads, including Group40 after a gap, while Group1 has no groupname and is
// skipped: 1 + 23 + 1 = 25 groups.
TEST(UserGroupFileTest, LoadsEveryGroupAndWritesAvailableFalse)
{
    // In UserList, A2:x and A3: have no usable ratio and inherit A1's 2, Z9 fails the account
    // check, and A4 keeps its own 5.
    QByteArray text = "[Group0]\n"
                      "groupname=主力组\n"
                      "groupRefer=A2\n"
                      "moneyRefer=0\n"
                      "TotayStaticFund=1\n"
                      "Available=1\n"
                      "UserList=A1:2;A2:x;A3:;Z9:4;A4:5;\n"
                      "[Group1]\n"
                      "UserList=A1:1;\n";
    // More groups than the old loader's 21, one of them far past it.
    for (int i = 2; i < 25; ++i)
        text += "[Group" + QByteArray::number(i) + "]\ngroupname=g" + QByteArray::number(i) +
                "\nUserList=A5:1;\n";
    text += "[Group40]\ngroupname=late\nUserList=A3:9;\n";

    TEUserGroupMng groups(activeAccounts());
    UserGroupFile::read(IniFile::parse(text), groups);

    ASSERT_EQ(groups.count(), 1 + 23 + 1); // the section without a name is skipped
    const TUserGroupItem *main = groups.FindGroup(s("主力组"));
    ASSERT_NE(main, nullptr);
    // A ratio that is not a number keeps the one before it.
    EXPECT_EQ(main->members, (QList<TUserGroupItem::Member>{
                                 {s("A1"), 2}, {s("A2"), 2}, {s("A3"), 2}, {s("A4"), 5}}));
    // Z9 is kept apart in dormantMembers with its ratio 4 instead of being dropped.
    EXPECT_EQ(main->dormantMembers, (QList<TUserGroupItem::Member>{{s("Z9"), 4}}));
    EXPECT_EQ(main->referAccount, s("A2"));
    // Both flags come from the section's TotayStaticFund=1 and Available=1, while moneyRefer is 0.
    EXPECT_TRUE(main->moneyReferStatic);
    EXPECT_TRUE(main->moneyReferAvailable);
    // The Group40 section's group comes last, so groups load in section-number order.
    EXPECT_EQ(groups.groupNames().last(), s("late"));

    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("userGroup.ini"));
    // Saving numbers the sections from 0 without gaps, so the 25 groups fill Group0 to Group24 and
    // there is no Group25.
    ASSERT_TRUE(UserGroupFile::save(path, groups));
    IniFile saved(path);
    ASSERT_TRUE(saved.load());
    // Available is written as 0 although it was loaded as 1, and the reload below checks that
    // moneyReferAvailable comes back false.
    EXPECT_EQ(saved.value(s("Group0"), s("Available")), s("0"));
    EXPECT_EQ(saved.value(s("Group0"), s("TotayStaticFund")), s("1"));
    // Dormant members are written after the active ones, so Z9:4 ends the list; the inherited
    // ratios are written out as 2.
    EXPECT_EQ(saved.value(s("Group0"), s("UserList")), s("A1:2;A2:2;A3:2;A4:5;Z9:4;"));
    EXPECT_EQ(saved.value(s("Group24"), s("groupname")), s("late"));
    EXPECT_FALSE(saved.hasSection(s("Group25")));

    TEUserGroupMng reloaded(activeAccounts());
    // The reloaded manager must match in group order, members, dormant members and refer account.
    UserGroupFile::load(path, reloaded);
    ASSERT_EQ(reloaded.groupNames(), groups.groupNames());
    const TUserGroupItem *again = reloaded.FindGroup(s("主力组"));
    EXPECT_EQ(again->members, main->members);
    EXPECT_EQ(again->dormantMembers, main->dormantMembers);
    EXPECT_EQ(again->referAccount, s("A2"));
    EXPECT_FALSE(again->moneyReferAvailable);
}

// Loading from a path where no file exists clears the groups already in the manager instead of
// leaving them in place.
TEST(UserGroupFileTest, MissingFileGivesNoGroups)
{
    QTemporaryDir home;
    TEUserGroupMng groups(activeAccounts());
    groups.AddGroup(s("old"));
    UserGroupFile::load(home.filePath(QStringLiteral("userGroup.ini")), groups);
    EXPECT_EQ(groups.count(), 0);
}

} // namespace
} // namespace velmora
