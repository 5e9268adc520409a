/*
 * Tests GroupLevels, which spreads one set of levels over the members of a group. plan() keeps
 * each member whose holding is above zero as an entry carrying that holding as its volume, in
 * member order. It puts every other member under without. eventText() turns a plan into the logged
 * line, and empty() tells whether a row sets any level at all. An entry is turned into an armed
 * row with LevelRow::fromEntry, so the tests check the result on both sides.
 */
#include "orders/levels/GroupLevels.h"
#include "orders/levels/LevelRow.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A short position template whose direction text carries leading spaces; the test expects
// LevelRow::fromEntry still to read it as direction '1'.
const LossProfitPosition kGroupShort{QStringLiteral("ref"), QStringLiteral("rb2610"),
                                     QStringLiteral("   卖"), QStringLiteral("投机")};

TEST(GroupLevels, EachHoldingMemberGetsOneRowOfItsOwnVolume)
{
    const QStringList members{"A", "B", "C", "D"};
    // C has no holding and "other" is not a member, so only A, B and D should become entries;
    // "other" is ignored altogether.
    const QHash<QString, int> holdings{{"A", 3}, {"B", 1}, {"D", 7}, {"other", 5}};
    LossProfitRow levels;
    levels.volume = 99; // not the members'
    levels.lossPrice = 3550;
    levels.trailPoints = 4;
    levels.profitPrice = 3400;

    const GroupLevels::Plan plan =
        GroupLevels::plan(members, kGroupShort, holdings, levels, "2026-12-14 05:30:00");

    ASSERT_EQ(plan.entries.size(), 3);
    const QStringList accounts{"A", "B", "D"};
    const int volumes[] = {3, 1, 7};
    // Entries follow the member list, not the hash, so index i pairs with accounts[i] and
    // volumes[i].
    for (int i = 0; i < 3; ++i) {
        const LossProfitEntry &entry = plan.entries[i];
        EXPECT_EQ(entry.position.account, accounts[i]);
        EXPECT_EQ(entry.position.instrument, kGroupShort.instrument);
        EXPECT_EQ(entry.position.direction, kGroupShort.direction);
        EXPECT_EQ(entry.row.volume, volumes[i]);
        EXPECT_EQ(entry.row.setTime, "2026-12-14 05:30:00");
        // armed as that member's row of a short, with that member's volume
        const LevelRow row = LevelRow::fromEntry(entry, 10 + i);
        EXPECT_EQ(row.position.account, accounts[i]);
        // The levels come from the shared row, while account and volume come from the member.
        EXPECT_EQ(row.position.direction, '1');
        EXPECT_EQ(row.volume, volumes[i]);
        EXPECT_EQ(row.lossPrice, 3550);
        EXPECT_EQ(row.trailPoints, 4);
        EXPECT_EQ(row.profitPrice, 3400);
    }
    // A member missing from holdings counts the same as one holding zero.
    EXPECT_EQ(plan.without, QStringList{"C"});
    EXPECT_EQ(GroupLevels::eventText("G1", plan),
              "止损止盈(组[G1]) 已设置: 账户[A] 数量[3], 账户[B] 数量[1], 账户[D] 数量[7]; "
              "无持仓: C");
}

TEST(GroupLevels, NoMemberHoldingIsAllWithout)
{
    // A holds zero and B is not listed, so both land in without; with no entries the event text
    // reports that nothing was set.
    const GroupLevels::Plan plan = GroupLevels::plan({"A", "B"}, kGroupShort, {{"A", 0}},
                                                     LossProfitRow{{}, 0, 3550, 0, 0}, {});
    EXPECT_TRUE(plan.entries.isEmpty());
    EXPECT_EQ(plan.without, (QStringList{"A", "B"}));
    EXPECT_EQ(GroupLevels::eventText("G1", plan), "止损止盈(组[G1]) 未设置: 无持仓: A, B");
}

TEST(GroupLevels, EmptyOnlyWithoutAnyLevel)
{
    // The second field is the volume, and a volume alone does not count as a level: only loss
    // price, trail points and profit price decide.
    EXPECT_TRUE(GroupLevels::empty(LossProfitRow{{}, 3, 0, 0, 0}));
    EXPECT_FALSE(GroupLevels::empty(LossProfitRow{{}, 0, 3550, 0, 0}));
    EXPECT_FALSE(GroupLevels::empty(LossProfitRow{{}, 0, 0, 2, 0}));
    EXPECT_FALSE(GroupLevels::empty(LossProfitRow{{}, 0, 0, 0, 3400}));
}

} // namespace
} // namespace velmora
