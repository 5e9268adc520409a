/*
 * Tests GridCatalog, the fixed description of every grid. For each grid it checks the view name,
 * ini section, column count and footer flag. For each GridColumn it checks name, caption, value
 * type, tag, width, default visibility and editing limits. The Shapes table gives the expected
 * values per grid, and the loops walk allGrids and recordGrids. One test also uses
 * ColumnLayout::defaults to check which columns a new layout puts first.
 */
#include "market/grid/GridCatalog.h"
#include "market/grid/ColumnLayout.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

using namespace velmora;

namespace {

// Expected name, ini section, column count and footer flag for one grid.
struct GridShape
{
    GridId id;
    const char *viewName;
    const char *section;
    int columns;
    bool footer;
};

// The stores write the wide grids by column number, so the design order is checked at both
// ends and at the columns other windows read.
const GridShape Shapes[] = {
    {GridId::Info, "cxViewInfo", "Quote", 22, false},
    {GridId::Money, "viewMoney", "Money", 22, true},
    {GridId::GuaDan, "cxGridViewGuaDan", "NotTrade", 33, true},
    {GridId::WeiTuo, "cxViewWeiTuo", "Order", 33, true},
    {GridId::ParkedOrder, "cxViewParkedOrder", "Parked", 23, true},
    {GridId::ChengJiaoDetail, "cxViewChengJiaoDetail", "TradeDetail", 16, true},
    {GridId::ChengJiaoCollect, "cxViewChengJiaoCollect", "TradeTotal", 11, true},
    {GridId::ChiCangCollect, "cxViewChiCangCollect", "PositionTotal", 23, true},
    {GridId::ChiCangDetail, "cxViewChiCangDetail", "PositionDetail", 19, true},
    {GridId::ChiCangGroup, "cxViewChiCangGroup", "PositionComb", 9, true},
    {GridId::HeYue, "cxViewHeYue", "Instrument", 12, false},
};

TEST(GridCatalog, EveryGridHasItsViewSectionColumnsAndFooter)
{
    QSet<QString> sections;
    for (const GridShape &shape : Shapes) {
        const GridColumnSet &set = GridCatalog::columns(shape.id);
        SCOPED_TRACE(shape.viewName);
        EXPECT_EQ(set.viewName(), QString::fromLatin1(shape.viewName));
        EXPECT_EQ(set.sectionName(), QString::fromLatin1(shape.section));
        EXPECT_EQ(set.count(), shape.columns);
        EXPECT_EQ(set.showsFooter(), shape.footer);
        // findByViewName returns the same set object that columns gives for the grid, not a copy.
        EXPECT_EQ(GridCatalog::findByViewName(set.viewName()), &set);
        sections.insert(set.sectionName());
    }
    // This passes only if all eleven sections are distinct and GridCount is eleven.
    EXPECT_EQ(sections.size(), GridCatalog::GridCount);
    EXPECT_EQ(GridCatalog::findByViewName(u"cxViewNothing"), nullptr);
}

TEST(GridCatalog, NamesAreUniqueAndFoundAtTheirDesignPosition)
{
    for (GridId id : GridCatalog::allGrids()) {
        const GridColumnSet &set = GridCatalog::columns(id);
        QSet<QString> names;
        for (int i = 0; i < set.count(); ++i) {
            const GridColumn &column = set.at(i);
            SCOPED_TRACE((set.viewName() + u' ' + column.name).toStdString());
            EXPECT_FALSE(column.name.isEmpty());
            EXPECT_FALSE(names.contains(column.name));
            names.insert(column.name);
            // indexOf returns the design position, which is the id a column carries in a layout.
            EXPECT_EQ(set.indexOf(column.name), i);
            // Internal columns are hidden; every other column starts visible with a width.
            EXPECT_EQ(column.visibleByDefault, !column.isInternal());
            EXPECT_GT(column.width, 0);
            if (!column.isInternal()) {
                EXPECT_FALSE(column.caption.isEmpty());
            }
        }
        EXPECT_EQ(set.indexOf(u"colNoSuchColumn"), -1);
    }
}

TEST(GridCatalog, ANewLayoutShowsWhoseRowItIsFirst)
{
    for (GridId id : GridCatalog::recordGrids()) {
        // The instruments grid is skipped because it has no account column.
        if (id == GridId::HeYue)
            continue; // instruments belong to no account
        const GridColumnSet &set = GridCatalog::columns(id);
        SCOPED_TRACE(set.viewName().toStdString());
        const ColumnLayout::Columns fresh = ColumnLayout::defaults(set);
        ASSERT_FALSE(fresh.empty());
        // Every other record grid leads a new layout with its account column, shown.
        EXPECT_EQ(set.at(fresh[0].id).caption, QStringLiteral("账户"));
        EXPECT_TRUE(fresh[0].visible);
    }
    // the funds grid: its money beside the account
    const GridColumnSet &funds = GridCatalog::columns(GridId::Money);
    const ColumnLayout::Columns fresh = ColumnLayout::defaults(funds);
    // The money grid follows its account with dynamic fund in position 1 and available funds in
    // position 2.
    EXPECT_EQ(fresh[1].id, funds.indexOf(u"colMoneyDynamicFund"));
    EXPECT_EQ(fresh[2].id, funds.indexOf(u"colMoneyAvailable"));
}

TEST(GridCatalog, DesignOrderTagsAndTypesOfKeyColumns)
{
    struct Expect
    {
        GridId grid;
        const char16_t *name;
        int position;
        const char16_t *caption;
        GridColumn::ValueType type;
        int tag;
    };
    using T = GridColumn::ValueType;
    // The 888 tag sits on columns that the layout tests treat as internal, and 999 on the quote
    // board's instrument column, which the layout keeps visible. The positions pinned here, such
    // as 28 in the orders grid, are the ones other tests rely on.
    const Expect cases[] = {
        {GridId::Info, u"colInfoInstrument", 0, u"合约", T::Text, 999},
        {GridId::Info, u"colInfoPosDiff", 21, u"仓差", T::Text, 0},
        {GridId::WeiTuo, u"colWeiTuoOrderStatus", 4, u"状态", T::Text, 0},
        {GridId::WeiTuo, u"colWeiTuoPrice", 6, u"委托价格", T::Float, 0},
        {GridId::WeiTuo, u"colWeiTuoOrderSysIDOrg", 28, u"", T::Text, 888},
        {GridId::WeiTuo, u"colOrderName", 32, u"投资者名称", T::Text, 0},
        {GridId::GuaDan, u"colNotTradeUserID", 0, u"账户", T::Text, 0},
        {GridId::GuaDan, u"colGuanDanNumberTotal", 9, u"剩余数量", T::Integer, 0},
        {GridId::GuaDan, u"colGuaDanOrderSysIDOrg", 28, u"", T::Text, 888},
        {GridId::ParkedOrder, u"colParkedOrderStopLoss", 8, u"止损", T::Float, 888},
        {GridId::ParkedOrder, u"colParkedOrderHideConditionRelation", 22, u"", T::Integer, 888},
        {GridId::ChiCangCollect, u"colChiCangAveriagePrice", 9, u"持仓均价", T::Float, 0},
        {GridId::ChiCangDetail, u"cxViewChiCangDetailColumn10", 4, u"最新价", T::Text, 888},
        {GridId::ChiCangGroup, u"colCombTradeID", 7, u"", T::Text, 888},
        {GridId::Money, u"colMoneyWithdrawQuota", 17, u"可取资金", T::Float, 888},
        {GridId::Money, u"colMoneyExchangeRiskRate", 21, u"交易所风险度(%)", T::Float, 0},
        {GridId::HeYue, u"cxViewHeYueColumn7", 9, u"交割月", T::Integer, 0},
    };
    for (const Expect &e : cases) {
        const GridColumnSet &set = GridCatalog::columns(e.grid);
        SCOPED_TRACE(QString::fromUtf16(e.name).toStdString());
        // ASSERT, so a wrong position stops the case before at reads a column.
        ASSERT_EQ(set.indexOf(QStringView(e.name)), e.position);
        const GridColumn &column = set.at(e.position);
        EXPECT_EQ(column.caption, QString::fromUtf16(e.caption));
        EXPECT_EQ(column.type, e.type);
        EXPECT_EQ(column.tag, e.tag);
    }
}

TEST(GridCatalog, EditableOrderCellsAndPanels)
{
    const GridColumnSet &pending = GridCatalog::columns(GridId::GuaDan);
    const GridColumn &price = pending.at(pending.indexOf(u"colGuaDanPrice"));
    EXPECT_TRUE(price.editable);
    // The pending-order price is edited with three decimals, and the remaining volume cannot be
    // edited below 1.
    EXPECT_EQ(price.decimals, 3);
    const GridColumn &remaining = pending.at(pending.indexOf(u"colGuanDanNumberTotal"));
    EXPECT_TRUE(remaining.editable);
    ASSERT_TRUE(remaining.minimum.has_value());
    EXPECT_EQ(*remaining.minimum, 1.0);
    EXPECT_FALSE(pending.at(pending.indexOf(u"colGuaDanNumber")).editable);

    // The trailing spaces are part of the expected captions, and the two grids differ by one
    // space.
    EXPECT_EQ(GridCatalog::columns(GridId::ChengJiaoCollect).pageCaption(), u"汇 总 ");
    EXPECT_EQ(GridCatalog::columns(GridId::ChiCangCollect).pageCaption(), u"汇 总  ");
    EXPECT_EQ(GridCatalog::columns(GridId::ChiCangDetail).panelCaption(), u"持仓");

    const auto &records = GridCatalog::recordGrids();
    // recordGrids starts with the money grid, ends with the instruments grid and leaves out the
    // quote board.
    EXPECT_EQ(records.front(), GridId::Money);
    EXPECT_EQ(records.back(), GridId::HeYue);
    EXPECT_EQ(std::count(records.begin(), records.end(), GridId::Info), 0);
}

} // namespace
