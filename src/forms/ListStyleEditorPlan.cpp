/*
 * Supplies the list-style editor with its data. It maps a grid to the style table it edits, gives
 * a dialog title per table, builds five preset styles that differ only in row colours, and stores
 * an edited style into one table or into all of them.
 */
#include "forms/ListStyleEditorPlan.h"

#include "market/grid/GridCatalog.h"

namespace velmora {

// HeYue and Info share the instrument table; any grid not matched here falls to it too.
ListStyles::Table ListStyleEditorPlan::tableOf(GridId grid)
{
    switch (grid) {
    case GridId::Money:
        return ListStyles::Money;
    case GridId::GuaDan:
        return ListStyles::NotTrade;
    case GridId::WeiTuo:
        return ListStyles::Order;
    case GridId::ParkedOrder:
        return ListStyles::Parked;
    case GridId::ChengJiaoDetail:
        return ListStyles::TradeDetail;
    case GridId::ChengJiaoCollect:
        return ListStyles::TradeTotal;
    case GridId::ChiCangCollect:
        return ListStyles::PositionTotal;
    case GridId::ChiCangDetail:
        return ListStyles::PositionDetail;
    case GridId::ChiCangGroup:
        return ListStyles::PositionComb;
    case GridId::HeYue:
    case GridId::Info:
        break;
    }
    return ListStyles::Instrument;
}

QString ListStyleEditorPlan::title(ListStyles::Table table)
{
    // ParkedCancel and the TableCount bound have no title of their own and get the generic one
    // below.
    switch (table) {
    case ListStyles::Order:
        return QStringLiteral("委托表风格设置");
    case ListStyles::NotTrade:
        return QStringLiteral("挂单列表风格设置");
    case ListStyles::TradeDetail:
        return QStringLiteral("成交明细列表风格设置");
    case ListStyles::TradeTotal:
        return QStringLiteral("成交汇总列表风格设置");
    case ListStyles::PositionDetail:
        return QStringLiteral("持仓明细列表风格设置");
    case ListStyles::PositionTotal:
        return QStringLiteral("持仓汇总列表风格设置");
    case ListStyles::PositionComb:
        return QStringLiteral("持仓列表风格设置");
    case ListStyles::Instrument:
        return QStringLiteral("合约列表风格设置");
    case ListStyles::Parked:
        return QStringLiteral("预埋下单表风格设置");
    case ListStyles::All:
        return QStringLiteral("所有查询列表风格设置");
    case ListStyles::Money:
    case ListStyles::OrderProcess: // the batch table shares the funds table's title
        return QStringLiteral("资金账户风格设置");
    case ListStyles::ParkedCancel:
    case ListStyles::TableCount:
        break;
    }
    return QStringLiteral("列表风格设置");
}

QStringList ListStyleEditorPlan::presetNames()
{
    return {QStringLiteral("标准风格"), QStringLiteral("默认一"), QStringLiteral("默认二"),
            QStringLiteral("默认三"), QStringLiteral("默认四")};
}

ListStyles::Style ListStyleEditorPlan::preset(int index)
{
    // Every preset: 新宋体 9 regular in black on the button face, header and content alike,
    // grid lines on in green; they differ in the row colours.
    struct Rows
    {
        // Named single here but described as the even rows, as the settings key labels them.
        int single;  // the 2nd, 4th, ... row ("偶行颜色")
        int double_; // the 1st, 3rd, ... row ("奇行颜色")
    };
    // Five entries, as many as presetNames lists; only the first uses a named colour for its odd
    // rows.
    static constexpr Rows Presets[] = {
        {0xF2F2F2, ListStyles::HighlightText},
        {0xFFFFFF, 0xFFFFFF},
        {0xECFFEC, 0xFFFFFF},
        {0xE8E8FF, 0xFFFFFF},
        {0xFFDAB5, 0xFFFFFF},
    };
    // An out-of-range index falls back to the first preset: preset(7) or preset(-1) gives the
    // standard style.
    const Rows rows = Presets[index >= 0 && index < int(std::size(Presets)) ? index : 0];
    ListStyles::Style style;
    style.headerFontstyle = 5;
    style.headerFontName = QStringLiteral("新宋体");
    style.headerFontSize = 9;
    style.headerBackColor = ListStyles::ButtonFace;
    style.headerFrontColor = 0;
    style.fontstyle = 5;
    style.fontName = QStringLiteral("新宋体");
    style.fontSize = 9;
    style.backColor = ListStyles::ButtonFace;
    style.frontColor = 0;
    style.singleLineColor = rows.single;
    style.doubleLineColor = rows.double_;
    style.isShowLine = true;
    style.frameColor = 0x8000;
    return style;
}

void ListStyleEditorPlan::store(ListStyles &styles, ListStyles::Table table,
                                const ListStyles::Style &style)
{
    // Any single table is overwritten alone. All writes the same style into every entry of
    // styles.styles.
    if (table != ListStyles::All) {
        styles.style(table) = style;
        return;
    }
    for (ListStyles::Style &each : styles.styles)
        each = style;
}

} // namespace velmora
