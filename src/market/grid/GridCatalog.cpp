/*
 * Builds, once and on first use, the fixed column design of every grid and answers lookups into
 * it. Small helpers compose GridColumn values: makeColumn derives width from the caption and
 * alignment from the value type, and wrappers add the internal or always-visible tag, editability
 * and a display format. buildCatalog fills an array indexed by GridId, then sets each grid's panel
 * captions, layout-file section, footer flag and leading columns. catalog() keeps that array in a
 * function-local static, so every lookup returns references into the same read-only data. The
 * position of a column in its list is the id stored in saved layouts.
 */
#include "market/grid/GridCatalog.h"

#include <algorithm>

namespace velmora {

using namespace Qt::Literals::StringLiterals;

namespace {

using ValueType = GridColumn::ValueType;

// Room for the caption in the 12 px CJK font, never narrower than a price.
int defaultWidth(const QString &caption)
{
    // About 14 px per UTF-16 unit plus 20 px padding, with a 64 px floor. A four-character caption
    // gives 4*14+20 = 76. Two characters give 48, raised to 64. An empty caption, as internal
    // columns often have, also gives 64.
    return std::max(64, int(caption.size()) * 14 + 20);
}

GridColumn makeColumn(QString name, QString caption, ValueType type)
{
    GridColumn column;
    // Width is computed before the caption is moved into the column; moving first would measure a
    // moved-from string.
    column.width = defaultWidth(caption);
    column.name = std::move(name);
    column.caption = std::move(caption);
    column.type = type;
    // Only Text columns are left-aligned. Integer and Float columns are right-aligned, so a
    // numeric column declared with text() stays left-aligned.
    column.alignment =
        type == ValueType::Text ? GridColumn::Alignment::Left : GridColumn::Alignment::Right;
    return column;
}

GridColumn text(QString name, QString caption)
{
    // Plain text column, no display format, not editable.
    return makeColumn(std::move(name), std::move(caption), ValueType::Text);
}

GridColumn integer(QString name, QString caption)
{
    // Integer column, right-aligned, no display format.
    return makeColumn(std::move(name), std::move(caption), ValueType::Integer);
}

GridColumn number(QString name, QString caption, const QString &format)
{
    GridColumn column = makeColumn(std::move(name), std::move(caption), ValueType::Float);
    // The format string is handed to GridColumn unchanged; an empty one, as the parked-order stop
    // levels use, is passed through as is.
    column.setDisplayFormat(format);
    return column;
}

GridColumn internal(GridColumn column)
{
    // Internal columns carry TagInternal, which ColumnLayout never saves and always keeps hidden,
    // whatever a stored layout says.
    column.tag = GridColumn::TagInternal;
    // Hidden by default as well, so a fresh layout built from the design already agrees with the
    // tag rule.
    column.visibleByDefault = false;
    return column;
}

GridColumn alwaysVisible(GridColumn column)
{
    // Changes only the tag; the column stays visible by default, and ColumnLayout refuses to hide
    // it. In this catalog only the instrument column of the quote grid has it.
    column.tag = GridColumn::TagAlwaysVisible;
    return column;
}

GridColumn editable(GridColumn column, std::optional<double> minimum = std::nullopt)
{
    // The minimum is stored only for editable columns; the remaining-quantity columns pass 1.0,
    // and the price columns leave it unset.
    column.editable = true;
    column.minimum = minimum;
    return column;
}

// Each grid is a GridColumnSet built from its view name and its columns in design order. That
// order fixes the ids saved layouts refer to, so a new column belongs at the end of its list;
// inserting one earlier shifts the ids of every later column. Grids whose first panel caption is
// shared by several grids pass a second caption. The footer is off only for the quote and
// instrument grids.
std::array<GridColumnSet, GridCatalog::GridCount> buildCatalog()
{
    // Indexed by size_t(GridId), so each GridId must convert to a distinct index below GridCount.
    // Any grid not assigned below keeps a default-constructed set.
    std::array<GridColumnSet, GridCatalog::GridCount> sets;
    // Returns a reference into the array, so each set(...) = assignment and the chained setters
    // after it change the stored set in place.
    auto set = [&sets](GridId id) -> GridColumnSet & { return sets[size_t(id)]; };

    set(GridId::Info) =
        GridColumnSet(u"cxViewInfo"_s, {
                                           alwaysVisible(text(u"colInfoInstrument"_s, u"合约"_s)),
                                           text(u"colInfoNewPrice"_s, u"最新价"_s),
                                           text(u"colInfoBuyPrice"_s, u"买价"_s),
                                           text(u"colInfoBuyNumber"_s, u"买量"_s),
                                           text(u"colInfoSellPrice"_s, u"卖价"_s),
                                           text(u"colInfoSellNumber"_s, u"卖量"_s),
                                           text(u"colInstrumentUpDown"_s, u"涨跌"_s),
                                           text(u"cxViewInfoColumn9"_s, u"昨收盘"_s),
                                           text(u"cxViewInfoColumn8"_s, u"今开盘"_s),
                                           text(u"colInfoLimitUp"_s, u"涨停价"_s),
                                           text(u"colInfoLimitDown"_s, u"跌停价"_s),
                                           text(u"cxViewInfoColumn1"_s, u"成交量"_s),
                                           text(u"cxViewInfoColumn2"_s, u"持仓量"_s),
                                           text(u"cxViewInfoColumn12"_s, u"昨持仓量"_s),
                                           text(u"cxViewInfoColumn13"_s, u"最高价"_s),
                                           text(u"cxViewInfoColumn14"_s, u"最低价"_s),
                                           text(u"cxViewInfoColumn15"_s, u"昨结算"_s),
                                           text(u"cxViewInfoColumn16"_s, u"今收盘"_s),
                                           text(u"cxViewInfoColumn17"_s, u"结算价"_s),
                                           text(u"cxViewInfoColumn18"_s, u"成交额"_s),
                                           text(u"cxViewInfoColumn19"_s, u"当日均价"_s),
                                           text(u"colInfoPosDiff"_s, u"仓差"_s),
                                       });
    set(GridId::Info).setPanel(u"行情"_s).setSectionName(u"Quote"_s).setShowsFooter(false);

    set(GridId::GuaDan) = GridColumnSet(
        u"cxGridViewGuaDan"_s,
        {
            text(u"colNotTradeUserID"_s, u"账户"_s),
            text(u"colGuaDanInstrument"_s, u"合约"_s),
            text(u"ColGuaDanSysID"_s, u"报单编号"_s),
            text(u"colGuaDanSell"_s, u"买卖"_s),
            text(u"colGuaDanClose"_s, u"开平"_s),
            text(u"colGuaDanStatus"_s, u"状态"_s),
            integer(u"colGuaDanNumber"_s, u"委托数量"_s),
            editable(number(u"colGuaDanPrice"_s, u"委托价格"_s, u",0.000;-,0.000"_s)),
            integer(u"colNotTradeTradeNumber"_s, u"成交数量"_s),
            editable(integer(u"colGuanDanNumberTotal"_s, u"剩余数量"_s), 1.0),
            text(u"colNotTradeOrderTime"_s, u"委托时间"_s),
            text(u"colNotTradeCancelTime"_s, u"撤销时间"_s),
            integer(u"colGuaDanSequence"_s, u"序号"_s),
            text(u"colGuaDanHedge"_s, u"投保"_s),
            text(u"colGuaDanExchangeID"_s, u"交易所"_s),
            text(u"colNotTradePriceCondition"_s, u"价格条件"_s),
            text(u"colNotTradeValidType"_s, u"有效期类型"_s),
            text(u"colNotTradeTradeType"_s, u"成交量类型"_s),
            integer(u"colNotTradeTradeMin"_s, u"最小成交量"_s),
            text(u"colNotTradeForceCloseReason"_s, u"强平原因"_s),
            text(u"colNotTradeOrderType"_s, u"报单类型"_s),
            text(u"colNotTradeTriggerCondition"_s, u"触发条件"_s),
            text(u"colNotTradeTradeDate"_s, u"交易日"_s),
            text(u"colNotTradeOrderDate"_s, u"报单日期"_s),
            text(u"colNotTradeStopPrice"_s, u"止损价"_s),
            number(u"colNotTradeFreezeMargin"_s, u"冻结保证金"_s, u",0.00;-,0.00"_s),
            number(u"colNotTradeFreezeCommossion"_s, u"冻结手续费"_s, u",0.00;-,0.00"_s),
            text(u"colNotTradeStatusMsg"_s, u"状态信息"_s),
            internal(text(u"colGuaDanOrderSysIDOrg"_s, QString())),
            text(u"colNotTradeTradeAvgPrice"_s, u"成交均价"_s),
            text(u"colNotTradeProductID"_s, u"品种"_s),
            text(u"colNotTradeOperator"_s, u"操作员"_s),
            text(u"colNotTradeName"_s, u"投资者名称"_s),
        });
    set(GridId::GuaDan).setPanel(u"挂单"_s).setSectionName(u"NotTrade"_s).setShowsFooter(true);

    set(GridId::WeiTuo) = GridColumnSet(
        u"cxViewWeiTuo"_s,
        {
            text(u"colWeiTuoInstrument"_s, u"合约"_s),
            text(u"colWeiTuoSysID"_s, u"报单编号"_s),
            text(u"colWeiTuoSell"_s, u"买卖"_s),
            text(u"colWeiTuoClose"_s, u"开平"_s),
            text(u"colWeiTuoOrderStatus"_s, u"状态"_s),
            integer(u"colWeiTuoNumber"_s, u"委托数量"_s),
            editable(number(u"colWeiTuoPrice"_s, u"委托价格"_s, u",0.000;-,0.000"_s)),
            integer(u"cxViewWeiTuoColumn13"_s, u"成交数量"_s),
            editable(integer(u"colWeiTuoNumberTotal"_s, u"剩余数量"_s), 1.0),
            text(u"cxViewWeiTuoColumn3"_s, u"委托时间"_s),
            text(u"cxViewWeiTuoColumn4"_s, u"撤销时间"_s),
            integer(u"cxViewWeiTuoColumn5"_s, u"序号"_s),
            text(u"colWeiTuoHedge"_s, u"投保"_s),
            text(u"colWeiTuoExhcangeID"_s, u"交易所"_s),
            text(u"cxViewWeiTuoColumn8"_s, u"价格条件"_s),
            text(u"cxViewWeiTuoColumn9"_s, u"有效期类型"_s),
            text(u"cxViewWeiTuoColumn14"_s, u"成交量类型"_s),
            integer(u"cxViewWeiTuoColumn15"_s, u"最小成交量"_s),
            text(u"cxViewWeiTuoColumn16"_s, u"强平原因"_s),
            text(u"colOrderUserID"_s, u"账户"_s),
            text(u"cxViewWeiTuoColumn18"_s, u"报单类型"_s),
            text(u"cxViewWeiTuoColumn19"_s, u"触发条件"_s),
            text(u"cxViewWeiTuoColumn20"_s, u"交易日"_s),
            text(u"cxViewWeiTuoColumn21"_s, u"报单日期"_s),
            text(u"cxViewWeiTuoColumn22"_s, u"止损价"_s),
            number(u"colWeiTuoFrozenMargin"_s, u"冻结保证金"_s, u",0.00;-,0.00"_s),
            number(u"colWeiTuoFrozenCommission"_s, u"冻结手续费"_s, u",0.00;-,0.00"_s),
            text(u"colWeiTuoStatusMsg"_s, u"状态信息"_s),
            internal(text(u"colWeiTuoOrderSysIDOrg"_s, QString())),
            text(u"colOrderTradeAvgPrice"_s, u"成交均价"_s),
            text(u"colOrderProductID"_s, u"品种"_s),
            text(u"colOrderOperator"_s, u"操作员"_s),
            text(u"colOrderName"_s, u"投资者名称"_s),
        });
    set(GridId::WeiTuo).setPanel(u"委托"_s).setSectionName(u"Order"_s).setShowsFooter(true);

    set(GridId::ParkedOrder) =
        GridColumnSet(u"cxViewParkedOrder"_s,
                      {
                          text(u"colParkedOrderInstrument"_s, u"合约"_s),
                          text(u"colParkedOrderSell"_s, u"买卖"_s),
                          text(u"colParkedOrderClose"_s, u"开平"_s),
                          text(u"colParkedOrderStatus"_s, u"状态"_s),
                          text(u"colParkedOrderTrigger"_s, u"触发条件"_s),
                          text(u"colParkedOrderPrice"_s, u"下单价格"_s),
                          integer(u"colParkedOrderSuperPrice"_s, u"超价"_s),
                          integer(u"colParkedOrderVolume"_s, u"下单数量"_s),
                          internal(number(u"colParkedOrderStopLoss"_s, u"止损"_s, QString())),
                          internal(integer(u"colParkedOrderFloat"_s, u"浮动"_s)),
                          internal(number(u"colParkedOrderStopProfit"_s, u"止盈"_s, QString())),
                          text(u"colParkedOrderAutoWithdrawals"_s, u"自动撤单"_s),
                          text(u"colParkedOrderReOrder"_s, u"重新下单"_s),
                          text(u"colParkedOrderHedge"_s, u"投保"_s),
                          text(u"colParkedOrderTradeType"_s, u"类型"_s),
                          text(u"colParkedOrderExchange"_s, u"交易所"_s),
                          text(u"colParkedOrderAccountID"_s, u"账户"_s),
                          text(u"colParkedOrderCreateTime"_s, u"预埋时间"_s),
                          text(u"colParkedOrderTriggerTime"_s, u"触发时间"_s),
                          text(u"colParkedOrderAutoNumber"_s, u"编号"_s),
                          internal(integer(u"colParkedOrderHideOrderType"_s, QString())),
                          internal(integer(u"colParkedOrderHideConditionPriceType"_s, QString())),
                          internal(integer(u"colParkedOrderHideConditionRelation"_s, QString())),
                      });
    set(GridId::ParkedOrder)
        .setPanel(u"条件预埋"_s)
        .setSectionName(u"Parked"_s)
        .setShowsFooter(true);

    set(GridId::ChengJiaoDetail) =
        GridColumnSet(u"cxViewChengJiaoDetail"_s,
                      {
                          text(u"colTradeID"_s, u"成交编号"_s),
                          text(u"colTradeDetailInstrument"_s, u"合约"_s),
                          text(u"colChengJiaoSell"_s, u"买卖"_s),
                          text(u"colChengJiaoDetailClose"_s, u"开平"_s),
                          integer(u"colTradeDetailNumber"_s, u"数量"_s),
                          text(u"colTradeDetailPrice"_s, u"价格"_s),
                          text(u"colTradeExchange"_s, u"交易所"_s),
                          text(u"colTradeDetailTradeTime"_s, u"成交时间"_s),
                          integer(u"colTradeDetailSquence"_s, u"序号"_s),
                          text(u"colTradeDetailSysid"_s, u"报单编号"_s),
                          number(u"colTradeDetailCommission"_s, u"手续费"_s, u",0.00;-,0.00"_s),
                          text(u"colTradeDetailUserID"_s, u"账户"_s),
                          text(u"colTradeDetailHedge"_s, u"投保"_s),
                          text(u"colTradeDetailProductID"_s, u"品种"_s),
                          text(u"colTradeDetailOperator"_s, u"操作员"_s),
                          text(u"colTradeDetailName"_s, u"投资者名称"_s),
                      });
    set(GridId::ChengJiaoDetail)
        .setPanel(u"成交"_s, u"明 细  "_s)
        .setSectionName(u"TradeDetail"_s)
        .setShowsFooter(true);

    set(GridId::ChengJiaoCollect) = GridColumnSet(
        u"cxViewChengJiaoCollect"_s,
        {
            text(u"colChengJiaoCollectInstrumentID"_s, u"合约"_s),
            text(u"cxGridColumn5"_s, u"交易所"_s),
            text(u"colChengJiaoCollectSell"_s, u"买卖"_s),
            text(u"colChengJiaoCollectClose"_s, u"开平"_s),
            integer(u"cxViewChengJiaoCollectColumn2"_s, u"成交手数"_s),
            text(u"cxViewChengJiaoCollectColumn3"_s, u"成交均价"_s),
            number(u"cxViewChengJiaoCollectColumn4"_s, u"手续费"_s, u",0.00;-,0.00"_s),
            text(u"colTradeTotalUserID"_s, u"账户"_s),
            text(u"colTradeTotalHedge"_s, u"投保"_s),
            text(u"colTradeTotalProductID"_s, u"品种"_s),
            text(u"colTradeTotalName"_s, u"投资者名称"_s),
        });
    set(GridId::ChengJiaoCollect)
        .setPanel(u"成交"_s, u"汇 总 "_s)
        .setSectionName(u"TradeTotal"_s)
        .setShowsFooter(true);

    set(GridId::ChiCangCollect) = GridColumnSet(
        u"cxViewChiCangCollect"_s,
        {
            text(u"colChiCangCollectInstrument"_s, u"合约"_s),
            text(u"colPositionCollectProductID"_s, u"品种"_s),
            text(u"colChiCangSell"_s, u"买卖"_s),
            text(u"colChiCangHedge"_s, u"投保"_s),
            text(u"colChiCangExchange"_s, u"交易所"_s),
            integer(u"colChiCangTotalPosition"_s, u"总持仓"_s),
            integer(u"colChiCangTodayPosition"_s, u"今持仓"_s),
            integer(u"colPositonCollectCanClose"_s, u"可平量"_s),
            text(u"colChiCangLastPrice"_s, u"最新价"_s),
            number(u"colChiCangAveriagePrice"_s, u"持仓均价"_s, u",0.0000;-,0.0000"_s),
            number(u"colPositionOpenPrice"_s, u"开仓均价"_s, u",0.0000;-,0.0000"_s),
            number(u"colChiCangMargin"_s, u"保证金"_s, u",0.00;-,0.00"_s),
            number(u"colChiCangPositionProfit"_s, u"持仓盈亏"_s, u",0.00;-,0.00"_s),
            number(u"colChiCangCloseProfit"_s, u"平仓盈亏"_s, u",0.00;-,0.00"_s),
            number(u"colChiCangTotalProfit"_s, u"总盈亏"_s, u",0.00;-,0.00"_s),
            text(u"colChiCangLastSettlement"_s, u"昨结算价"_s),
            integer(u"colChiCangCloseVolume"_s, u"平仓量"_s),
            text(u"colChiCangUserID"_s, u"账户"_s),
            number(u"colPositionTotalExchangeMargin"_s, u"交易所保证金"_s, u",0.00;-,0.00"_s),
            text(u"colChiCangName"_s, u"投资者名称"_s),
            // the position's levels; at the end, so the ids of stored layouts stay valid
            text(u"colChiCangStopLoss"_s, u"止损"_s),
            text(u"colChiCangTakeProfit"_s, u"止盈"_s),
            text(u"colChiCangTrailingStop"_s, u"浮动止损"_s),
        });
    set(GridId::ChiCangCollect)
        .setPanel(u"持仓"_s, u"汇 总  "_s)
        .setSectionName(u"PositionTotal"_s)
        .setShowsFooter(true);

    set(GridId::ChiCangDetail) =
        GridColumnSet(u"cxViewChiCangDetail"_s,
                      {
                          text(u"colChiCangDetailTradeID"_s, u"成交编号"_s),
                          text(u"colChiCangDetailInstrument"_s, u"合约"_s),
                          text(u"colChiCangDetailSell"_s, u"买卖"_s),
                          text(u"colChiCangOpenDay"_s, u"开仓日期"_s),
                          internal(text(u"cxViewChiCangDetailColumn10"_s, u"最新价"_s)),
                          text(u"cxViewChiCangDetailColumn2"_s, u"开仓价"_s),
                          text(u"cxViewChiCangDetailColumn3"_s, u"昨结算价"_s),
                          integer(u"colChiCangDetailNumber"_s, u"数量"_s),
                          internal(text(u"cxViewChiCangDetailColumn5"_s, u"持仓盈亏"_s)),
                          internal(text(u"cxViewChiCangDetailColumn6"_s, u"保证金"_s)),
                          integer(u"cxViewChiCangDetailColumn7"_s, u"平仓量"_s),
                          number(u"cxViewChiCangDetailColumn8"_s, u"平仓盈亏"_s, u",0.00;-,0.00"_s),
                          text(u"cxViewChiCangDetailHedge"_s, u"投保"_s),
                          text(u"colChiCangDetailExchange"_s, u"交易所"_s),
                          text(u"cxViewChiCangDetailColumn12"_s, u"组合状态"_s),
                          text(u"cxViewChiCangDetailColumn13"_s, u"组合合约"_s),
                          text(u"colPositionDetailUserID"_s, u"账户"_s),
                          text(u"colPositionDetailProductID"_s, u"品种"_s),
                          text(u"colPositionDetailName"_s, u"投资者名称"_s),
                      });
    set(GridId::ChiCangDetail)
        .setPanel(u"持仓"_s, u"明 细  "_s)
        .setSectionName(u"PositionDetail"_s)
        .setShowsFooter(true);

    set(GridId::ChiCangGroup) =
        GridColumnSet(u"cxViewChiCangGroup"_s, {
                                                   text(u"ColCombInstrument"_s, u"合约"_s),
                                                   text(u"ColCombSell"_s, u"买卖"_s),
                                                   integer(u"ColCombNumber"_s, u"手数"_s),
                                                   text(u"ColCombComb"_s, u"投保"_s),
                                                   text(u"ColCombUserID"_s, u"账户"_s),
                                                   text(u"colCombCombID"_s, u"组合合约代码"_s),
                                                   text(u"colCombExchangeID"_s, u"交易所"_s),
                                                   internal(text(u"colCombTradeID"_s, QString())),
                                                   text(u"colCombTradeName"_s, u"投资者名称"_s),
                                               });
    set(GridId::ChiCangGroup)
        .setPanel(u"持仓"_s, u"组合持仓"_s)
        .setSectionName(u"PositionComb"_s)
        .setShowsFooter(true);

    set(GridId::Money) = GridColumnSet(
        u"viewMoney"_s,
        {
            text(u"colMoneyID"_s, u"账户"_s),
            number(u"colMoneyPreBalance"_s, u"上次结算准备金"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyPreCredit"_s, u"上次信用额度"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyPreMortgage"_s, u"上次质押金额"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyMortgage"_s, u"质押金额"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyWithdraw"_s, u"今日出金"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyDeposit"_s, u"今日入金"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyTotayStaticFund"_s, u"静态权益"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyCloseProfit"_s, u"平仓盈亏"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyPositionProfit"_s, u"持仓盈亏"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyCommission"_s, u"手续费"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyCurrMargin"_s, u"占用保证金"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyFrozenMargin"_s, u"冻结保证金"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyFrozenCommission"_s, u"冻结手续费"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyDeliveryMargin"_s, u"交割保证金"_s, u",0.00;-,0.00"_s),
            text(u"colMoneyCredit"_s, u"信用额度"_s),
            number(u"colMoneyAvailable"_s, u"可用资金"_s, u",0.00;-,0.00"_s),
            internal(number(u"colMoneyWithdrawQuota"_s, u"可取资金"_s, u",0.00;-,0.00"_s)),
            number(u"colMoneyRiskRate"_s, u"风险度(%)"_s, u",0.00;-,0.00"_s),
            number(u"colMoneyDynamicFund"_s, u"动态权益"_s, u",0.00;-,0.00"_s),
            text(u"colMoneyName"_s, u"投资者名称"_s),
            number(u"colMoneyExchangeRiskRate"_s, u"交易所风险度(%)"_s, u",0.00;-,0.00"_s),
        });
    set(GridId::Money).setPanel(u"资金"_s).setSectionName(u"Money"_s).setShowsFooter(true);

    set(GridId::HeYue) =
        GridColumnSet(u"cxViewHeYue"_s, {
                                            text(u"colHeYueProductID"_s, u"品种代码"_s),
                                            text(u"colHeYueInstrument"_s, u"合约"_s),
                                            text(u"cxGridColumn21"_s, u"品种类型"_s),
                                            text(u"colHeYueExchange"_s, u"交易所"_s),
                                            integer(u"cxViewHeYueColumn2"_s, u"合约乘数"_s),
                                            text(u"colHeYueMinChangePrice"_s, u"最小变动价位"_s),
                                            text(u"colHeYueName"_s, u"合约名称"_s),
                                            text(u"cxViewHeYueColumn5"_s, u"到期日"_s),
                                            text(u"cxViewHeYueColumn6"_s, u"上市日"_s),
                                            integer(u"cxViewHeYueColumn7"_s, u"交割月"_s),
                                            text(u"cxViewHeYueColumn8"_s, u"开始交割日"_s),
                                            text(u"cxViewHeYueColumn9"_s, u"结束交割日"_s),
                                        });
    set(GridId::HeYue).setPanel(u"合约"_s).setSectionName(u"Instrument"_s).setShowsFooter(false);

    // A new layout shows whose row it is first (an operator of many accounts would otherwise
    // find the account off-screen), and the funds grid its money next to it.
    for (GridId grid : GridCatalog::recordGrids()) {
        // accountColumn returns empty for the parked-order, instrument and quote grids, so those
        // are skipped here. The parked-order grid gets its account column right after the loop.
        // The funds grid's call below runs after the loop's call, so its longer list is the one
        // applied last.
        if (const QStringView account = GridCatalog::accountColumn(grid); !account.isEmpty())
            set(grid).setLeadingColumns({account});
    }
    set(GridId::ParkedOrder).setLeadingColumns({u"colParkedOrderAccountID"});
    set(GridId::Money)
        .setLeadingColumns({u"colMoneyID", u"colMoneyDynamicFund", u"colMoneyAvailable",
                            u"colMoneyCurrMargin", u"colMoneyRiskRate", u"colMoneyPositionProfit",
                            u"colMoneyCloseProfit", u"colMoneyCommission"});
    // Returned by value into the static in catalog(); this runs only once.
    return sets;
}

const std::array<GridColumnSet, GridCatalog::GridCount> &catalog()
{
    // A function-local static is built on the first call, and C++ guarantees that this
    // initialisation runs only once even under concurrent first calls. References handed out stay
    // valid for the rest of the program.
    static const std::array<GridColumnSet, GridCatalog::GridCount> sets = buildCatalog();
    return sets;
}

} // namespace

const GridColumnSet &GridCatalog::columns(GridId grid)
{
    // No bounds check: grid must be one of the enumerators the catalog covers.
    return catalog()[size_t(grid)];
}

const GridColumnSet *GridCatalog::findByViewName(QStringView viewName)
{
    // A linear scan over the catalog in GridId index order; the first set with an equal view name
    // wins. The view names given in buildCatalog are all distinct.
    for (const GridColumnSet &set : catalog()) {
        if (set.viewName() == viewName)
            return &set;
    }
    // An unknown view name gives nullptr, not a default set.
    return nullptr;
}

const std::array<GridId, GridCatalog::GridCount> &GridCatalog::allGrids()
{
    // Each grid once, quote grid first and funds grid second, which differs from the order
    // buildCatalog assigns them in.
    static const std::array<GridId, GridCount> grids = {
        GridId::Info,
        GridId::Money,
        GridId::GuaDan,
        GridId::WeiTuo,
        GridId::ParkedOrder,
        GridId::ChengJiaoDetail,
        GridId::ChengJiaoCollect,
        GridId::ChiCangCollect,
        GridId::ChiCangDetail,
        GridId::ChiCangGroup,
        GridId::HeYue,
    };
    return grids;
}

QStringView GridCatalog::accountColumn(GridId grid)
{
    // The returned names must match a column name in that grid's design exactly, case included,
    // since buildCatalog passes them straight to setLeadingColumns. There is no default label, so
    // a compiler can warn when a GridId is not handled.
    switch (grid) {
    case GridId::Money:
        return u"colMoneyID";
    case GridId::GuaDan:
        return u"colNotTradeUserID";
    case GridId::WeiTuo:
        return u"colOrderUserID";
    case GridId::ChengJiaoDetail:
        return u"colTradeDetailUserID";
    case GridId::ChengJiaoCollect:
        return u"colTradeTotalUserID";
    case GridId::ChiCangCollect:
        return u"colChiCangUserID";
    case GridId::ChiCangDetail:
        return u"colPositionDetailUserID";
    case GridId::ChiCangGroup:
        return u"ColCombUserID";
    case GridId::ParkedOrder:
    case GridId::HeYue:
    case GridId::Info:
        // These three grids have no account column named here, so they get an empty view.
        break;
    }
    // The returned view points at string literals, so it stays valid after the call.
    return {};
}

const std::array<GridId, GridCatalog::GridCount - 1> &GridCatalog::recordGrids()
{
    // Every grid except the quote grid; buildCatalog walks this list to give each grid its account
    // column as the leading column.
    static const std::array<GridId, GridCount - 1> grids = {
        GridId::Money,          GridId::GuaDan,          GridId::WeiTuo,
        GridId::ParkedOrder,    GridId::ChengJiaoDetail, GridId::ChengJiaoCollect,
        GridId::ChiCangCollect, GridId::ChiCangDetail,   GridId::ChiCangGroup,
        GridId::HeYue,
    };
    return grids;
}

} // namespace velmora
