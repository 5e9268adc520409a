/*
 * Checks GridColourRules::colours, which turns a cell (row, focus flag, column name, text) into an
 * optional foreground and a background. The first test drives the foreground from the column name
 * and the trimmed text, where std::nullopt means the style's own colour is kept. The second test
 * sets line colours and a reference-account highlight, then checks backgrounds by row parity,
 * focus and account column. The last test shows that row-colours-only mode keeps the focused-row
 * background but gives no text colour.
 */
#include "forms/GridColourRules.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);
const QColor Purple(128, 0, 128);
const QColor Fuchsia(255, 0, 255);

// One foreground expectation: an empty colour means the rules leave the cell's own colour alone.
struct TextCase
{
    const char *column;
    const char *text;
    std::optional<QColor> colour;
};

TEST(GridColourRulesTest, TextColoursFollowTheTrimmedCellText)
{
    // In the status group the first matching phrase decides, so a text that holds both a fill
    // phrase and a cancel phrase comes out Green. In the direction and offset groups, only an
    // exact match after trimming gives Red, so "买入", "开仓1" and empty text all give Green.
    const TextCase cases[] = {
        // order status: containment, first match wins
        {"colGuaDanStatus", "撤单成功", Purple},
        {"colWeiTuoOrderStatus", "全部成交(已撤余单)", Green}, // 全部成交 is tested before 撤
        {"colGuaDanStatus", "报单错误", Red},
        {"colGuaDanStatus", "撤单错误", Purple},
        {"colWeiTuoOrderStatus", "未成交", Blue},
        {"colWeiTuoOrderStatus", "", Blue},
        // direction: equality after trimming
        {"colGuaDanSell", "买   ", Red},
        {"colChiCangSell", " 买 ", Red},
        {"colWeiTuoSell", "买入", Green},
        {"ColCombSell", "   卖", Green},
        {"colParkedOrderSell", "", Green},
        // offset
        {"colChengJiaoDetailClose", "开仓", Red},
        {"colGuaDanClose", " 开仓 ", Red},
        {"colWeiTuoClose", "平今", Green},
        {"colParkedOrderClose", "开仓1", Green},
        // parked status: equality; other texts keep the style's colour
        {"colParkedOrderStatus", "未触发", Blue},
        {"colParkedOrderStatus", "已触发", Green},
        {"colParkedOrderStatus", "已删除", Red},
        {"colParkedOrderStatus", "已失效", Fuchsia},
        {"colParkedOrderStatus", "已触发过", std::nullopt},
        // other columns keep the style's colour
        {"colGuaDanInstrument", "买", std::nullopt},
        {"colChiCangUserID", "开仓", std::nullopt},
    };
    // Default rules with no line colours set, so only the foreground is compared here.
    GridColourRules rules;
    for (const TextCase &c : cases) {
        GridColourRules::Cell cell;
        cell.columnName = QString::fromLatin1(c.column);
        cell.text = QString::fromUtf8(c.text);
        EXPECT_EQ(rules.colours(cell).foreground, c.colour) << c.column << " " << c.text;
    }
}

TEST(GridColourRulesTest, BackgroundsByParityFocusAndReferenceAccount)
{
    // Three distinct colours, so every case can tell which rule chose the background.
    const QColor single(0xC0, 0xDC, 0xC0), dbl(0xF0, 0xF0, 0xF0), refer(255, 255, 0);
    GridColourRules rules;
    rules.setLineColours(single, dbl);
    // Only id 8001 counts as a reference account. The " 8001 " case matches it, so the predicate
    // sees trimmed text.
    rules.setReferenceHighlight(true, refer, [](const QString &id) { return id == "8001"; });

    const struct
    {
        int row;
        bool focused;
        const char *column;
        const char *text;
        QColor background;
    } cases[] = {
        {0, false, "colGuaDanInstrument", "cu2605", dbl}, // even positions: DoubleLineColor
        {1, false, "colGuaDanInstrument", "cu2605", single},
        {2, false, "colGuaDanInstrument", "cu2605", dbl},
        {3, true, "colGuaDanInstrument", "cu2605", GridColourRules::focusedRowColour()},
        {1, false, "colChiCangUserID", " 8001 ", refer},
        {2, true, "colMoneyID", "8001", refer}, // drawn after the focused-row colour
        {1, false, "colMoneyID", "8002", single},
        {1, false, "colNotTradeUserID", "8001", single}, // only the two account columns
    };
    for (const auto &c : cases) {
        GridColourRules::Cell cell{c.row, c.focused, QString::fromLatin1(c.column),
                                   QString::fromUtf8(c.text)};
        EXPECT_EQ(rules.colours(cell).background, c.background) << c.row << " " << c.column;
    }
    EXPECT_EQ(GridColourRules::focusedRowColour(), QColor(0x68, 0xAB, 0xB7));

    rules.setReferenceHighlight(false, refer, [](const QString &) { return true; });
    // Turning the highlight off wins even though this predicate accepts every id.
    EXPECT_EQ(rules.colours({1, false, "colMoneyID", "8001"}).background, single);
}

TEST(GridColourRulesTest, TheInstrumentsGridOnlyGetsRowColours)
{
    GridColourRules rules;
    // Row-colours-only mode is set before the highlight is switched on with a predicate that
    // accepts every id.
    rules.setRowColoursOnly(true);
    rules.setReferenceHighlight(true, Qt::yellow, [](const QString &) { return true; });
    // The focused row still gets the focused colour, but a direction cell that would otherwise be
    // coloured gets no foreground.
    const auto colours = rules.colours({0, true, "colGuaDanSell", "买"});
    EXPECT_EQ(colours.background, GridColourRules::focusedRowColour());
    EXPECT_FALSE(colours.foreground.has_value());
}

} // namespace
