/*
 * Tests ColumnLayout, which turns a grid's GridColumnSet into an ordered list of Column entries
 * (id, width, visibility, alignment). It converts that list to and from ColumnLayoutFile::Column
 * records, keeps one section per grid in an ini file, and applies the column chooser's setVisible
 * and move. A column's id is its design position in the set, so sorting by id gives design order.
 * The helpers below use this to look columns up and compare orders. The tests check that internal
 * columns are never saved, how odd saved entries restore, that tags override both file and
 * chooser, the file round trip, moves, and which column leads a new layout.
 */
#include "market/grid/ColumnLayout.h"
#include "market/grid/GridCatalog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace velmora;
using namespace Qt::Literals::StringLiterals;

namespace velmora {

// Defined in the library's namespace so that gtest finds it by argument-dependent lookup and
// prints Columns readably in failure messages.
void PrintTo(const ColumnLayout::Column &c, std::ostream *out)
{
    *out << "{id " << c.id << ", width " << c.width << (c.visible ? ", shown" : ", hidden")
         << ", align " << int(c.alignment) << "}";
}

} // namespace velmora

namespace {

using Saved = ColumnLayoutFile::Column;

const ColumnLayout::Column &find(const ColumnLayout::Columns &columns, int id)
{
    // Returned when the id is absent, so a failed lookup shows up as a wrong value instead of a
    // bad reference. It is static so the returned reference stays valid.
    static const ColumnLayout::Column none{-1, 0, false, GridColumn::Alignment::Left};
    for (const ColumnLayout::Column &c : columns) {
        if (c.id == id)
            return c;
    }
    return none;
}

int positionOf(const ColumnLayout::Columns &columns, int id)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].id == id)
            return int(i);
    }
    // -1 when the id is not in the layout.
    return -1;
}

// Takes the layout by value and returns a sorted copy; because ids are design positions, ascending
// id is design order.
ColumnLayout::Columns inDesignOrder(ColumnLayout::Columns columns)
{
    std::sort(
        columns.begin(), columns.end(),
        [](const ColumnLayout::Column &a, const ColumnLayout::Column &b) { return a.id < b.id; });
    return columns;
}

TEST(ColumnLayout, SavingSkipsInternalColumnsAndCountsOnlySavablePositions)
{
    const GridColumnSet &orders = GridCatalog::columns(GridId::WeiTuo);
    // The orders grid's internal column and the column designed right after it.
    const int internal = orders.indexOf(u"colWeiTuoOrderSysIDOrg");
    const int after = orders.indexOf(u"colOrderTradeAvgPrice");
    ColumnLayout::Columns layout = inDesignOrder(ColumnLayout::defaults(orders));
    for (ColumnLayout::Column &c : layout) {
        if (c.id == internal)
            c.visible = true; // whatever the header says, it is not saved
    }
    const QList<Saved> saved = ColumnLayout::toSaved(orders, layout);
    // Exactly one column of the orders grid is left out of the saved list.
    ASSERT_EQ(saved.size(), orders.count() - 1);
    for (const Saved &s : saved)
        EXPECT_NE(s.id, internal);
    // Positions in the saved list count only saved columns. The internal column sits at design
    // position 28, so saved slot 28 now holds the next column.
    EXPECT_EQ(saved.at(internal).id, after); // position 28 now holds the next column
    EXPECT_EQ(saved.at(0).caption, u"合约");
    // after - 1 is the saved slot of the column after itself, one below its design position; its
    // alignment is stored as an int.
    EXPECT_EQ(saved.at(after - 1).alignment, int(GridColumn::Alignment::Left));
    EXPECT_EQ(saved.at(orders.indexOf(u"colWeiTuoNumber")).alignment,
              int(GridColumn::Alignment::Right));
}

TEST(ColumnLayout, RestoringPlacesListedColumnsAndKeepsDefaultsForTheRest)
{
    const GridColumnSet &trades = GridCatalog::columns(GridId::ChengJiaoDetail);
    const int account = trades.indexOf(u"colTradeDetailUserID");
    const int price = trades.indexOf(u"colTradeDetailPrice");
    const int time = trades.indexOf(u"colTradeDetailTradeTime");
    // Each record is caption, id, width, visible and alignment as an int; alignment 2 restores as
    // Center, as checked below.
    const QList<Saved> saved = {
        {u"账户"_s, account, 120, true, 2},
        {u"?"_s, 99, 50, true, 0},          // unknown id: ignored, its position still counts
        {u"价格"_s, price, 0, false, 7},    // unreadable width and alignment: defaults kept
        {u"账户"_s, account, 10, false, 0}, // repeated: the first entry wins
    };
    const ColumnLayout::Columns layout = ColumnLayout::fromSaved(trades, saved);
    // The restored layout always holds every column of the set exactly once, whatever the file
    // lists.
    ASSERT_EQ(int(layout.size()), trades.count());
    EXPECT_EQ(layout[0].id, account);
    EXPECT_EQ(layout[0].width, 120);
    EXPECT_TRUE(layout[0].visible);
    EXPECT_EQ(layout[0].alignment, GridColumn::Alignment::Center);
    // Listed columns keep their saved slots, and unlisted columns fill the gaps in design order.
    // The unknown entry's slot 1 is filled by id 0, so price still lands in slot 2.
    EXPECT_EQ(layout[1].id, 0); // unlisted columns follow in their own order
    EXPECT_EQ(positionOf(layout, price), 2);
    // The saved visibility (hidden) is applied, while the width of 0 and the alignment of 7 fall
    // back to the design values.
    EXPECT_FALSE(find(layout, price).visible);
    EXPECT_EQ(find(layout, price).width, trades.at(price).width);
    EXPECT_EQ(find(layout, price).alignment, trades.at(price).alignment);
    EXPECT_TRUE(find(layout, time).visible);
    EXPECT_EQ(find(layout, time).width, trades.at(time).width);

    // An empty or missing section gives the design.
    EXPECT_EQ(ColumnLayout::fromSaved(trades, {}), ColumnLayout::defaults(trades));
}

TEST(ColumnLayout, TagsWinOverTheFileAndTheChooser)
{
    const GridColumnSet &money = GridCatalog::columns(GridId::Money);
    // This column's tag is 888 in the catalog, which marks it internal. The file's request to show
    // it at width 300 is ignored completely.
    const int internal = money.indexOf(u"colMoneyWithdrawQuota");
    ColumnLayout::Columns layout =
        ColumnLayout::fromSaved(money, {{u"可取资金"_s, internal, 300, true, 1}});
    EXPECT_FALSE(find(layout, internal).visible); // stays hidden, nothing else applied
    EXPECT_EQ(find(layout, internal).width, money.at(internal).width);
    // setVisible returns false when it refuses or changes nothing, and it leaves the layout as it
    // was.
    EXPECT_FALSE(ColumnLayout::setVisible(money, layout, internal, true));
    EXPECT_FALSE(find(layout, internal).visible);

    const GridColumnSet &quotes = GridCatalog::columns(GridId::Info);
    // Tag 999 in the catalog: the instrument column stays visible whatever the file or the chooser
    // asks.
    const int instrument = quotes.indexOf(u"colInfoInstrument");
    ColumnLayout::Columns board = ColumnLayout::fromSaved(
        quotes, {{u"合约"_s, instrument, 80, false, 0}}); // a file cannot hide it either
    EXPECT_TRUE(find(board, instrument).visible);
    for (int id = 0; id < quotes.count(); ++id)
        EXPECT_EQ(ColumnLayout::setVisible(quotes, board, id, false), id != instrument);
    for (const ColumnLayout::Column &c : board)
        EXPECT_EQ(c.visible, c.id == instrument);
    // Showing a hidden column again reports a change.
    EXPECT_TRUE(ColumnLayout::setVisible(quotes, board, 3, true));
    EXPECT_TRUE(find(board, 3).visible);
}

TEST(ColumnLayout, RoundTripThroughTheLayoutFile)
{
    // The temporary directory is removed with the test, so every run starts with no layout file.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ColumnLayoutFile file(home.filePath(u"DataShowList.ini"_s));
    const GridColumnSet &pending = GridCatalog::columns(GridId::GuaDan);
    const GridColumnSet &positions = GridCatalog::columns(GridId::ChiCangCollect);

    ColumnLayout::Columns layout = ColumnLayout::defaults(pending);
    // A swapped pair, a changed width and a hidden column give values that differ from the
    // defaults and must survive the file.
    std::swap(layout[0], layout[5]);
    layout[2].width = 155;
    ASSERT_TRUE(
        ColumnLayout::setVisible(pending, layout, pending.indexOf(u"colGuaDanHedge"), false));
    ASSERT_TRUE(ColumnLayout::save(file, pending, layout));
    // A second grid written to the same file goes to its own section and must not disturb the
    // first.
    ASSERT_TRUE(ColumnLayout::save(file, positions, ColumnLayout::defaults(positions)));

    const ColumnLayout::Columns restored = ColumnLayout::load(file, pending);
    // The comparison is against normalized, because load returns the layout in that normalized
    // form and not exactly as passed to save.
    EXPECT_EQ(restored, ColumnLayout::normalized(pending, layout));
    EXPECT_FALSE(find(restored, pending.indexOf(u"colGuaDanOrderSysIDOrg")).visible);
    EXPECT_EQ(ColumnLayout::load(file, positions), ColumnLayout::defaults(positions));
    // A grid never saved keeps its design.
    const GridColumnSet &parked = GridCatalog::columns(GridId::ParkedOrder);
    // With no section for the grid, load gives the design defaults.
    EXPECT_EQ(ColumnLayout::load(file, parked), ColumnLayout::defaults(parked));
}

TEST(ColumnLayout, TheChooserMovesAmongListedColumnsAndLeavesInternalOnesInPlace)
{
    const GridColumnSet &parked = GridCatalog::columns(GridId::ParkedOrder);
    const ColumnLayout::Columns before = ColumnLayout::defaults(parked);
    // listed collects the ids of the columns the chooser shows, in layout order; internalPlaces
    // collects the position and id of every internal column.
    auto listed = [&](const ColumnLayout::Columns &layout) {
        std::vector<int> ids;
        for (const ColumnLayout::Column &c : layout) {
            if (!parked.at(c.id).isInternal())
                ids.push_back(c.id);
        }
        return ids;
    };
    auto internalPlaces = [&](const ColumnLayout::Columns &layout) {
        std::vector<std::pair<std::size_t, int>> places;
        for (std::size_t i = 0; i < layout.size(); ++i) {
            if (parked.at(layout[i].id).isInternal())
                places.emplace_back(i, layout[i].id);
        }
        return places;
    };
    const std::vector<int> order = listed(before);
    ASSERT_GT(order.size(), 3u);
    ASSERT_FALSE(internalPlaces(before).empty());

    const int first = order.front();
    const int last = order.back();
    const int internal = parked.indexOf(u"colParkedOrderStopLoss");
    const struct
    {
        int id;
        int step;
        bool moves;
        std::vector<int> expected; // listed order afterwards
    } cases[] = {
        {first, -1, false, order},
        {last, 1, false, order},
        {internal, 1, false, order},
        {order[1], -1, true, {order[1], order[0], order[2]}},
        {first, 2, true, {order[1], order[2], order[0]}},
        {last, -100, true, {last, order[0], order[1]}},
    };
    // Each case starts from a fresh copy of the defaults, and the step counts listed columns only.
    // So moving first by 2 puts it after order[2], and -100 stops at the front. A move past either
    // edge, or of an internal column, returns false and changes nothing.
    for (const auto &c : cases) {
        ColumnLayout::Columns layout = before;
        EXPECT_EQ(ColumnLayout::move(parked, layout, c.id, c.step), c.moves) << c.id;
        const std::vector<int> after = listed(layout);
        // Only the first expected.size() listed ids are compared.
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), after.begin())) << c.id;
        // Internal columns must keep their exact indices while listed ones move around them.
        EXPECT_EQ(internalPlaces(layout), internalPlaces(before)) << c.id;
        EXPECT_EQ(layout.size(), before.size());
    }
}

TEST(ColumnLayout, ANewLayoutLeadsWithItsLeadingColumnsButASavedOneKeepsItsOrder)
{
    // the orders grid designs its account column far to the right
    const GridColumnSet &orders = GridCatalog::columns(GridId::WeiTuo);
    const int account = orders.indexOf(u"colOrderUserID");
    ASSERT_GT(account, 10);
    const ColumnLayout::Columns fresh = ColumnLayout::defaults(orders);
    ASSERT_EQ(fresh.size(), size_t(orders.count()));
    // A fresh layout puts the account column first; from position 1 on, the remaining columns are
    // in ascending id, as the loop starting at 2 checks.
    EXPECT_EQ(fresh[0].id, account);
    for (size_t i = 2; i < fresh.size(); ++i)
        EXPECT_LT(fresh[i - 1].id, fresh[i].id) << "the rest in design order";

    // a file written before, in design order, is shown as it was saved
    const ColumnLayout::Columns designOrder = inDesignOrder(fresh);
    // Leading columns are moved up only in a new layout; a saved list in plain design order
    // restores exactly as it was saved.
    const QList<Saved> saved = ColumnLayout::toSaved(orders, designOrder);
    const ColumnLayout::Columns restored = ColumnLayout::fromSaved(orders, saved);
    EXPECT_EQ(positionOf(restored, account), positionOf(designOrder, account));
    EXPECT_EQ(restored, designOrder);
}

} // namespace
