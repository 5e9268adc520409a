/*
 * Converts between the stored Settings and the flat SettingsFormValues that the settings window
 * edits. Static tables describe each hot-key capture box, check box, radio group, combo and spin
 * box by widget name, page and the SettingsFormValues member it binds, so the window can be built
 * from them. load reads Settings into values, turning stored codes into button positions through
 * choiceOf and clamping spins; save writes them back through codeOf, keeping a stored value
 * wherever the form holds no choice. The remaining helpers check hot-key clashes, the lock-time
 * text, split counts and which dependent boxes are enabled.
 */
#include "forms/SettingsForm.h"

#include "config/Settings.h"
#include "controls/VirtualKeyTable.h"

#include <stdexcept>

namespace velmora {

namespace {

using V = SettingsFormValues;
using Page = SettingsForm::Page;

// The first panel key: the panel boxes default to F2 through F2 + 7 in box order.
constexpr int F2 = 113;

int comboIndex(int value, int count)
{
    // The index when it names one of count items, else -1, which the form treats as no selection;
    // e.g. value 3 with count 3 gives -1.
    return value >= 0 && value < count ? value : -1;
}

int boundedValue(int value, int minimum, int maximum)
{
    // Clamps into the closed range; e.g. 0 with 1 to 1000000 gives 1 and 2000000 gives 1000000.
    return std::min(std::max(value, minimum), maximum);
}

const SettingsForm::Spin &spin(int SettingsFormValues::*value)
{
    // Linear search by member pointer; a member with no entry in spins() throws logic_error, so
    // every caller must name a listed member.
    for (const SettingsForm::Spin &entry : SettingsForm::spins()) {
        if (entry.value == value)
            return entry;
    }
    throw std::logic_error("settings form: no such spin box");
}

int spinValue(int SettingsFormValues::*value, int stored)
{
    const SettingsForm::Spin &entry = spin(value);
    // load passes every spin value through this, so the window always receives a value inside the
    // box's range.
    return boundedValue(stored, entry.minimum, entry.maximum);
}

// The capture boxes' slots in the settings, in HotKey order.
int &keySlot(HotKeyConfig &keys, int box)
{
    // The returned reference lets load read and save write through the same mapping; box numbers
    // must follow the order of keyBoxes.
    switch (box) {
    case SettingsForm::SPriceBuy:
        return keys.orderKeys.sPriceBuy;
    case SettingsForm::BPriceBuy:
        return keys.orderKeys.bPriceBuy;
    case SettingsForm::BPriceSale:
        return keys.orderKeys.bPriceSale;
    case SettingsForm::SPriceSale:
        return keys.orderKeys.sPriceSale;
    case SettingsForm::NPriceBuy:
        return keys.orderKeys.nPriceBuy;
    case SettingsForm::NPriceSale:
        return keys.orderKeys.nPriceSale;
    case SettingsForm::CancelSelected:
        return keys.cancelKeys.selKeyCode;
    case SettingsForm::CancelAll:
        return keys.cancelKeys.allKeyCode;
    case SettingsForm::CancelFirst:
        return keys.cancelKeys.firstKeyCode;
    case SettingsForm::CancelLast:
        return keys.cancelKeys.lastKeyCode;
    case SettingsForm::Buy:
        return keys.directionKeys.buyKeyCode;
    case SettingsForm::Sale:
        return keys.directionKeys.saleKeyCode;
    case SettingsForm::Open:
        return keys.directionKeys.kKeyCode;
    case SettingsForm::Close:
        return keys.directionKeys.pKeyCode;
    case SettingsForm::CloseToday:
        return keys.directionKeys.jKeyCode;
    case SettingsForm::TabNotTrade:
        return keys.tabKeys.notTrade;
    case SettingsForm::TabOrder:
        return keys.tabKeys.order;
    case SettingsForm::TabTrade:
        return keys.tabKeys.trade;
    case SettingsForm::TabParked:
        return keys.tabKeys.parked;
    case SettingsForm::TabPosition:
        return keys.tabKeys.position;
    case SettingsForm::TabAccount:
        return keys.tabKeys.account;
    case SettingsForm::TabInstrument:
        return keys.tabKeys.instrument;
    default:
        // The last box and any number not matched above land here.
        return keys.tabKeys.notTradeProcess;
    }
}

} // namespace

const std::array<SettingsForm::KeyBox, SettingsForm::HotKeyCount> &SettingsForm::keyBoxes()
{
    // One entry per capture box, in the order keySlot expects: widget name, label, the group
    // within which a key must be unique, and the designed key that shownKey falls back to.
    static const std::array<KeyBox, HotKeyCount> boxes = {{
        {"HKSPriceBuy", "卖价买入", KeyGroup::QuickOrder, '1'},
        {"HKBPriceBuy", "买价买入", KeyGroup::QuickOrder, '2'},
        {"HKBPriceSale", "买价卖出", KeyGroup::QuickOrder, '3'},
        {"HKSPriceSale", "卖价卖出", KeyGroup::QuickOrder, '4'},
        {"HKNPriceBuy", "最新价买", KeyGroup::QuickOrder, '5'},
        {"HKNPriceSale", "最新价卖", KeyGroup::QuickOrder, '6'},
        {"HKCancelSel", "撤选中单", KeyGroup::QuickCancel, 'A'},
        {"HKCancelAll", "全部撤单", KeyGroup::QuickCancel, 'S'},
        {"HKCancelFirst", "撤最早单", KeyGroup::QuickCancel, 'D'},
        {"HKCancelLast", "撤最后单", KeyGroup::QuickCancel, 'F'},
        {"HKBuyKeyCode", "买  进", KeyGroup::Direction, '1'},
        {"HKSaleKeyCode", "卖  出", KeyGroup::Direction, '2'},
        {"HKKKeyCode", "开  仓", KeyGroup::Offset, '1'},
        {"HKpKeyCode", "平  仓", KeyGroup::Offset, '2'},
        {"HKJKeyCode", "平  今", KeyGroup::Offset, '3'},
        {"htlkyNotTrade", "挂  单", KeyGroup::Panels, F2},
        {"htlkyorder", "委  托", KeyGroup::Panels, F2 + 1},
        {"htlkyTrade", "成  交", KeyGroup::Panels, F2 + 2},
        {"htlkyParked", "条件预埋", KeyGroup::Panels, F2 + 3},
        {"htlkyPostion", "持  仓", KeyGroup::Panels, F2 + 4},
        {"htlkyAccount", "资  金", KeyGroup::Panels, F2 + 5},
        {"htlkyInstrument", "合  约", KeyGroup::Panels, F2 + 6},
        {"htlkyNotTradeProcess", "挂单处理", KeyGroup::Panels, F2 + 7},
    }};
    return boxes;
}

const QList<SettingsForm::CheckBox> &SettingsForm::checkBoxes()
{
    // Each entry ties a widget, its label and page to one bool member; labels repeat between the
    // General and Advanced pages because each copy binds its own member.
    static const QList<CheckBox> boxes = {
        {"chckbxOrdcheckBefor", "下单前确认", Page::General, &V::confirmBeforeOrder},
        {"chckbxCheckBefore", "撤单前确认", Page::General, &V::confirmBeforeCancelOrder},
        {"chckbxcancel", "双击撤单", Page::General, &V::mouseDoubleClickCancelOrder},
        {"chckbxConfirmUpdateOrder", "改单前确认", Page::General, &V::confirmUpdateOrder},
        {"chckbxctrl", "按Ctrl临时取反向", Page::General, &V::allowCtrlChangeDirection},
        {"chkNoOpen", "有平仓时不进行开仓操作", Page::General, &V::fastNoOpen},
        {"chkClose", "有平今时不进行其它操作", Page::General, &V::fastClose},
        {"chckbxConfirmBeforeOrder", "快速下单需确认", Page::General, &V::fastConfirmBeforeOrder},
        {"chckbxCancelOrderFastkeys", "快速撤单需确认", Page::General,
         &V::fastConfirmBeforeCancelOrder},
        {"chkSpecify", "下单完成后，下单板中价格类型恢复指定价", Page::General, &V::boolSpecify},
        {"chkFundFilter", "双击资金列表中账户，所有表格数据根据该账户过滤", Page::General,
         &V::fundFilter},
        {"chkbxIschangeOrder", "是否支持改单", Page::General, &V::changeOrder},
        {"chckbxCheckVersion", "自动升级", Page::General, &V::checkVersion},
        {"chckbxWrirtLogFile", "写入日志文件", Page::General, &V::writeLog},
        {"chkLockOrderWhenFast", "快速下单时，锁定下单板。", Page::HotKeys, &V::lockOrderWhenFast},
        {"chbReferHighLight", "资金及持仓汇总中高亮显示参照户", Page::Advanced, &V::referHighLight},
        {"chbFillGroupByRefer", "持仓汇总中点参照户，下单板中填写对应组号", Page::Advanced,
         &V::fillGroupByRefer},
        {"chbFillAccountByRefer", "按CTRL键，下单板中填写参照户", Page::Advanced,
         &V::fillAccountByRefer},
        {"CkBxIsSupportMouseDbQuoteOrder", "鼠标双击行情下单", Page::Advanced,
         &V::quoteDoubleClickOrder},
        {"chkbxConfirmBeforeMouseDbQuoteOrder", "双击行情下单前确认", Page::Advanced,
         &V::confirmQuoteDoubleClick},
        {"chkbxCtrl", "按CTRL键临时取反", Page::Advanced, &V::ctrlReversesQuoteDoubleClick},
        {"chkMarketNoOpen", "有平仓时不进行开仓操作", Page::Advanced, &V::marketNoOpen},
        {"chkMarketClose", "有平今时不进行其它操作", Page::Advanced, &V::marketClose},
        {"chkxIsSupportMouseDbPosOrder", "鼠标双击持仓下单", Page::Advanced,
         &V::positionDoubleClickOrder},
        {"chkbConfirmBeforeMouseDbPosOrder", "双击持仓下单前确认", Page::Advanced,
         &V::confirmPositionDoubleClick},
        {"chkBackHand", "快速反手", Page::Advanced, &V::backHand},
        {"chkConfirmBackHand", "快速反手前确认", Page::Advanced, &V::confirmBackHand},
        {"chbCleanAll", "清仓功能", Page::Advanced, &V::clearAll},
        {"chkOrderSplit", "批量委托拆分方式", Page::Other, &V::splitActive},
        {"chkpriceTick", "委托下单时，未成交单追单处理", Page::Other, &V::orderBatchActive},
        {"chkmarketPrice", "下单版中价格类型显示市价", Page::Other, &V::marketPriceShow},
        {"chkCancelFilter", "单击持仓汇总时，未成交单过滤处理", Page::Other, &V::cancelFilter},
        {"chkRate", "单击持仓汇总时，参照户按组过滤", Page::Other, &V::filterByGroup},
        {"chkCtrl", "按CTRL键，按参照户过滤", Page::Other, &V::filterByCtrl},
        {"chkInstrument", "按合约过滤", Page::Other, &V::filterByInstrument},
        {"chkShowOpen", "显示同方向的开仓", Page::Other, &V::showOpen},
        {"chkShowClose", "显示反方向的平仓", Page::Other, &V::showClose},
        {"chkLossProfitActive", "止损止盈生效", Page::LossProfit, &V::lossProfitActive},
        {"chKLoss1", "如果", Page::LossProfit, &V::lossChk1},
        {"chKLoss2", "并重新下单", Page::LossProfit, &V::lossChk2},
        {"chKLoss3", "重新下单价格与首次下单价格之差不得超过", Page::LossProfit, &V::lossChk3},
        {"chKProfit1", "如果", Page::LossProfit, &V::profitChk1},
        {"chKProfit2", "并重新下单", Page::LossProfit, &V::profitChk2},
        {"chKProfit3", "重新下单价格与首次下单价格之差不得超过", Page::LossProfit, &V::profitChk3},
        {"chkRiskMaxLots", "限制单笔最大手数", Page::Risk, &V::riskMaxLots},
        {"chkRiskOrderRate", "限制每秒委托笔数", Page::Risk, &V::riskOrderRate},
        {"chkRiskDuplicate", "重复委托需确认", Page::Risk, &V::riskDuplicate},
        {"chkRiskPriceBand", "委托价偏离最新价需确认", Page::Risk, &V::riskPriceBand},
    };
    return boxes;
}

const QList<SettingsForm::RadioGroup> &SettingsForm::radioGroups()
{
    // Each group gives its title, page, the int member holding the chosen button position, the
    // buttons with the code each stores, the position shown when a stored code matches no button,
    // and an optional code saved when no button is chosen. Button order need not follow code
    // order: in the close-volume group position 0 stores code 1.
    static const QList<RadioGroup> groups = {
        {"投保(仅适用于横向风格)",
         Page::General,
         &V::hedge,
         {{"RdoBtntouji", "投机", 1}, {"RdoAgiotage", "套利", 2}, {"RdoBtnbaozhi", "保值", 3}},
         0,
         std::nullopt},
        {"单击行情买卖方向",
         Page::General,
         &V::quoteDirection,
         {{"RdoBtnfanxiang", "反向: 点买价/买量下卖单  点卖价/卖量下买单", 0},
          {"RdoBtntongxiang", "同向: 点买价/买量下买单  点卖价/卖量下卖单", 1}},
         1,
         std::nullopt},
        {"平仓默认量",
         Page::General,
         &V::closeVolume,
         {{"RdoBtnaspingchuang", "可平仓数量", 1}, {"RdoBtnaskanchuang", "开仓默认量", 0}},
         0,
         std::nullopt},
        {"单击行情鼠标焦点位置",
         Page::General,
         &V::quoteFocus,
         {{"rbFocusInvestor", "账号", 6},
          {"RdoBtnHeYue", "合约", 0},
          {"RdoBtnbuySell", "买卖", 1},
          {"RdoBtnPingkai", "开平", 2},
          {"RdoBtnShuliang", "数量", 3},
          {"RdoBtnPrice", "价格", 4},
          {"RdoBtnNotFcs", "不处理", 5}},
         6,
         std::nullopt},
        {"单击行情开平方向",
         Page::General,
         &V::quoteOffset,
         {{"RdoAlwayspingkai", "总是开仓", 1}, {"RdoAutoPingkai", "自动开平", 0}},
         -1,
         1},
        {"下单后鼠标焦点位置",
         Page::General,
         &V::afterOrderFocus,
         {{"rbOrderFocusInvestor", "账号", 6},
          {"RdoAfterOrderHeYue", "合约", 0},
          {"RdoAfterOrderBuySell", "买卖", 1},
          {"RdoAfterOrderKaiPing", "开平", 2},
          {"RdoAfterOrderCount", "数量", 3},
          {"RdoAfterOrderPrice", "价格", 4},
          {"RdoAfterOrderNotFcs", "不处理", 5}},
         6,
         std::nullopt},
        {"快捷键下单开平方向",
         Page::General,
         &V::fastKeyOffset,
         {{"RdoFastAlwayskaichuang", "总是开仓", 1}, {"RdoFastAutoPK", "自动开平", 0}},
         -1,
         std::nullopt},
        {"下单完成后清空下单板",
         Page::General,
         &V::clearPanel,
         {{"RdoBtnnotclear", "不清空", 0},
          {"RdoBtnclearall", "清空所有", 1},
          {"RdoBtnclrPrcCnt", "清空价格和手数", 2},
          {"RdoBtnCnt", "清空手数", 3},
          {"RdoBtnPric", "清空价格", 4}},
         -1,
         std::nullopt},
        {"下单时买卖方向",
         Page::Advanced,
         &V::quoteDoubleClickDirection,
         {{"RdoDBfanxiang", "反向：点买价/买量下卖单  点卖价/卖量下买单", 1},
          {"RdoDBTongxiang", "同向：点买价/买量下买单  点卖价/卖量下卖单", 0}},
         1,
         std::nullopt},
        {"双击行情下单时开平方向",
         Page::Advanced,
         &V::quoteDoubleClickOffset,
         {{"RdoDBAlwayspingkai", "总是开仓", 1}, {"RdoDBAutoPingkai", "自动开平", 0}},
         1,
         std::nullopt},
        {"下单价格",
         Page::Advanced,
         &V::positionOrderPrice,
         {{"RdobuysellPrc", "买/卖对手价", 0}, {"RdoNewPrc", "涨跌停价格", 1}},
         -1,
         0},
        {"反手价格",
         Page::Advanced,
         &V::backHandPrice,
         {{"RdoBuySellBackHand", "买/卖对手价", 0}, {"RdoLimitBackHand", "涨跌停价格", 1}},
         -1,
         1},
        {"清仓处理方式",
         Page::Advanced,
         &V::clearWay,
         {{"RdoCancelFirst", "先撤未成交平仓单", 0},
          {"RdoCurrentCloseOrder", "当前所有可平仓持仓", 1}},
         -1,
         1},
        {"清仓价格",
         Page::Advanced,
         &V::clearPrice,
         {{"RdoBuySellPrice", "买/卖对手价", 0}, {"RdoChangePriece", "涨跌停价格", 1}},
         -1,
         1},
        {"批量委托拆分方式",
         Page::Other,
         &V::splitWay,
         {{"rbStroke", "以", 0}, {"rbFrequency", "分", 1}},
         -1,
         std::nullopt},
        {"批量委托时，非参照户手数比率计算结果的处理方式",
         Page::Other,
         &V::volumeRounding,
         {{"rbMod", "取整", 0}, {"rbRound", "四舍五入", 1}},
         -1,
         1},
        {"下单板类型",
         Page::Other,
         &V::panelStyle,
         {{"rbPanelHorizontal", "横向下单板", 0},
          {"rbPanelFast", "快速下单板", 1},
          {"rbPanelFastVertical", "快速下单板(竖)", 2}},
         0,
         std::nullopt},
        // two settings of their own ("radio state"), mapped by hand in load() and save()
        {"数据的显示方式",
         Page::Other,
         &V::dataShown,
         {{"rbShowAll", "显示所有的数据", 0}, {"rbCustom", "自定义", 1}},
         -1,
         std::nullopt},
    };
    return groups;
}

const SettingsForm::RadioGroup &SettingsForm::radioGroup(int SettingsFormValues::*choice)
{
    // A member missing from this table throws logic_error, so load and save throw on a member with
    // no group.
    for (const RadioGroup &group : radioGroups()) {
        if (group.choice == choice)
            return group;
    }
    throw std::logic_error("settings form: no such radio group");
}

// Turns a stored code into a button position; e.g. in the quote focus group code 6 gives position
// 0, code 0 gives position 1, and an unknown code 9 gives the fallback position 6, which saves
// back as code 5.
int SettingsForm::choiceOf(const RadioGroup &group, int code)
{
    // With repeated codes the first button wins.
    for (int i = 0; i < group.buttons.size(); ++i) {
        if (group.buttons.at(i).code == code)
            return i;
    }
    // A fallback of -1 leaves the group with no button checked.
    return group.fallback;
}

// Turns a button position back into a code; e.g. quote offset with position -1 saves code 1, while
// fast key offset with -1 keeps whatever code was stored.
int SettingsForm::codeOf(const RadioGroup &group, int choice, int stored)
{
    if (choice >= 0 && choice < group.buttons.size())
        return group.buttons.at(choice).code;
    return group.codeWithoutChoice.value_or(stored);
}

const QList<SettingsForm::Combo> &SettingsForm::combos()
{
    // The three message combos share one item list, as the loss and profit type combos share
    // another.
    static const QList<const char *> tips = {"不提示", "窗体提示", "声音提示"};
    static const QList<const char *> watched = {"最新价", "买卖价"};
    static const QList<Combo> list = {
        {"cbbtradeMsg", Page::General, tips, &V::tipsTrade},
        {"cbbOrderMsg", Page::General, tips, &V::tipsOrder},
        {"cbbCancelMsg", Page::General, tips, &V::tipsCancel},
        {"cmbLossType", Page::LossProfit, watched, &V::lossType},
        {"cmbLossFlag", Page::LossProfit, {"对手价", "挂单价", "涨跌停价", "止损价"}, &V::lossFlag},
        {"cmbProfitType", Page::LossProfit, watched, &V::profitType},
        {"cmbProfitFlag",
         Page::LossProfit,
         {"对手价", "挂单价", "涨跌停价", "止盈价"},
         &V::profitFlag},
    };
    return list;
}

const QList<SettingsForm::Spin> &SettingsForm::spins()
{
    // Each spin gives its minimum and maximum, which load uses to clamp what it reads.
    static const QList<Spin> list = {
        {"SpinEditmaxvol", Page::General, 1, 1000000, &V::volumeLimit},
        {"OrderDefaultVolume", Page::General, 1, 1000000, &V::orderDefaultVolume},
        {"SedtLossPoint1", Page::LossProfit, 0, 1000000, &V::lossPoint1},
        {"SedtLossPoint2", Page::LossProfit, 0, 1000000, &V::lossPoint2},
        {"SedtLossPoint3", Page::LossProfit, 0, 1000000, &V::lossPoint3},
        {"SedtLossPoint4", Page::LossProfit, 0, 1000000, &V::lossPoint4},
        {"SedtProfitPoint1", Page::LossProfit, 0, 1000000, &V::profitPoint1},
        {"SedtProfitPoint2", Page::LossProfit, 0, 1000000, &V::profitPoint2},
        {"SedtProfitPoint3", Page::LossProfit, 0, 1000000, &V::profitPoint3},
        {"SedtProfitPoint4", Page::LossProfit, 0, 1000000, &V::profitPoint4},
        {"spnRiskMaxLots", Page::Risk, 1, 1000000, &V::riskMaxLotsValue},
        {"spnRiskOrderRate", Page::Risk, 1, 10000, &V::riskOrderRateValue},
        {"spnRiskDuplicateMs", Page::Risk, 0, 3600000, &V::riskDuplicateMs},
        {"spnRiskPriceBand", Page::Risk, 0, 1000000, &V::riskPriceBandTicks},
    };
    return list;
}

// Builds the values page by page; every radio member goes through choice, which finds the member's
// group and turns the stored code into a position.
SettingsFormValues SettingsForm::load(const Settings &settings)
{
    const BaseConfig &base = settings.base;
    const OperConfig &oper = settings.oper;
    const HotKeyConfig::MouseDbQuoteOrder &quoteMouse = settings.hotKeys.mouseDbQuoteOrder;
    const HotKeyConfig::MouseDbPosOrder &positionMouse = settings.hotKeys.mouseDbPosOrder;
    const LossProfitConfig &stops = settings.lossProfit;
    const auto choice = [](int V::*member, int code) { return choiceOf(radioGroup(member), code); };
    V v;

    v.confirmBeforeOrder = base.confirmBeforeOrder;
    v.confirmBeforeCancelOrder = base.confirmBeforeCancelOrder;
    v.mouseDoubleClickCancelOrder = base.mouseDoubleClickCancelOrder;
    v.confirmUpdateOrder = base.confirmUpdateOrder;
    // The hedge flag is stored as text: it is normalized and read as a number before the lookup.
    v.hedge = choice(&V::hedge, BaseConfig::normalizedHedgeFlag(base.hedgeFlag).toInt());
    // The bool becomes code 1 or 0; with buttons listed as code 0 then 1, true shows position 1.
    v.quoteDirection = choice(&V::quoteDirection, base.mouseQuoteActionDirection ? 1 : 0);
    v.allowCtrlChangeDirection = base.allowCtrlChangeDirection;
    v.closeVolume = choice(&V::closeVolume, base.pOffsetVolumeFlag);
    v.quoteFocus = choice(&V::quoteFocus, base.doubleClickMarketFocs);
    v.quoteOffset = choice(&V::quoteOffset, base.mouseQuoteActionOffsetSelect);
    v.afterOrderFocus = choice(&V::afterOrderFocus, base.afterOrderFocs);
    v.fastKeyOffset = choice(&V::fastKeyOffset, base.fastKeyOrder);
    v.fastNoOpen = base.fastNoOpen;
    v.fastClose = base.fastClose;
    v.clearPanel = choice(&V::clearPanel, base.clearOrderPanelSelector);
    v.fastConfirmBeforeOrder = base.fastConfirmBeforeOrder;
    v.fastConfirmBeforeCancelOrder = base.fastConfirmBeforeCancelOrder;
    v.boolSpecify = base.boolSpecify;
    v.fundFilter = base.fundFilter;
    // A stored message type outside 0 to 2 shows no selection; save then keeps the stored value.
    v.tipsTrade = comboIndex(settings.messageTypes.tipsTypeTrade, 3);
    v.tipsOrder = comboIndex(settings.messageTypes.tipsTypeOrder, 3);
    v.tipsCancel = comboIndex(settings.messageTypes.tipsTypeCancel, 3);
    v.volumeLimit = spinValue(&V::volumeLimit, base.volumeLimit);
    v.orderDefaultVolume = spinValue(&V::orderDefaultVolume, base.orderDefaultVolume);
    // An over-long time shows cut to four characters, e.g. 123456 shows as "1234".
    v.lockTime = lockTimeText(QString::number(base.lockScreenTime));
    v.changeOrder = base.changeOrder;
    v.checkVersion = base.checkVersion;
    v.writeLog = base.writeLog;

    // A copy, since keySlot needs a non-const reference and settings is const here.
    HotKeyConfig keys = settings.hotKeys;
    for (int box = 0; box < HotKeyCount; ++box)
        v.keys[box] = shownKey(keySlot(keys, box), keyBoxes()[box].designed);
    v.lockOrderWhenFast = base.lockOrderWhenFast;

    v.referHighLight = base.isColorHighLightReferOnTable;
    v.referColour = base.colorRefer;
    v.fillGroupByRefer = base.isWriteGroup;
    v.fillAccountByRefer = base.isAllowGetUserByCtrl;
    v.quoteDoubleClickOrder = quoteMouse.isSupportMouseDbQuoteOrder != 0;
    v.confirmQuoteDoubleClick = quoteMouse.confirmBeforeMouseDbQuoteOrder != 0;
    v.quoteDoubleClickDirection =
        choice(&V::quoteDoubleClickDirection, quoteMouse.mouseDbQuoteOrderDirection);
    v.ctrlReversesQuoteDoubleClick = quoteMouse.allowCtrlChangeDirectionByMouseDbQuote != 0;
    v.quoteDoubleClickOffset =
        choice(&V::quoteDoubleClickOffset, quoteMouse.mouseDbQuoteOrderOffset);
    v.marketNoOpen = base.marketNoOpen;
    v.marketClose = base.marketClose;
    v.positionDoubleClickOrder = positionMouse.isSupportMouseDbPosOrder != 0;
    v.confirmPositionDoubleClick = positionMouse.confirmBeforeMouseDbPosOrder != 0;
    v.positionOrderPrice = choice(&V::positionOrderPrice, positionMouse.orderPriceType);
    v.backHand = base.isBackHand;
    v.confirmBackHand = base.isConfirmBackHand;
    v.backHandPrice = choice(&V::backHandPrice, base.isBackHandPrice);
    v.clearAll = base.isClearAll;
    v.clearWay = choice(&V::clearWay, base.isCancelFirst);
    v.clearPrice = choice(&V::clearPrice, base.isClearPrice);

    v.splitActive = oper.splitActive;
    v.splitWay = choice(&V::splitWay, oper.tSplit);
    v.splitVolume = QString::number(oper.intVolume);
    v.splitTimes = QString::number(oper.intTimes);
    v.volumeRounding = choice(&V::volumeRounding, oper.calcVolumeDecimal);
    v.orderBatchActive = oper.orderBatchActive;
    v.marketPriceShow = oper.marketPriceShow;
    v.cancelFilter = base.isCancelFilter;
    v.filterByGroup = base.isFilter;
    v.filterByCtrl = base.isCtrl;
    v.filterByInstrument = base.isInstrument;
    // When both flags are set, "show all" wins; with neither, no button is checked.
    v.dataShown = base.isShowAll ? 0 : base.isCustom ? 1 : -1;
    v.showOpen = base.isShowOpen;
    v.showClose = base.isShowClose;
    // The stored style is normalized before the lookup.
    v.panelStyle =
        choice(&V::panelStyle, OrderPanelSeq::normalizedStyle(settings.orderPanelSeq.defStyle));

    // a combo box of the hidden page left without a selection takes its first item
    v.lossType = std::max(comboIndex(stops.lossType, 2), 0);
    // The flag combos have four items against two for the type combos.
    v.lossFlag = std::max(comboIndex(stops.lossFlag, 4), 0);
    v.profitType = std::max(comboIndex(stops.profitType, 2), 0);
    v.profitFlag = std::max(comboIndex(stops.profitFlag, 4), 0);
    // The point arrays are read at 0 to 3, each clamped into its own spin range.
    v.lossPoint1 = spinValue(&V::lossPoint1, stops.lossPoint[0]);
    v.lossPoint2 = spinValue(&V::lossPoint2, stops.lossPoint[1]);
    v.lossPoint3 = spinValue(&V::lossPoint3, stops.lossPoint[2]);
    v.lossPoint4 = spinValue(&V::lossPoint4, stops.lossPoint[3]);
    v.profitPoint1 = spinValue(&V::profitPoint1, stops.profitPoint[0]);
    v.profitPoint2 = spinValue(&V::profitPoint2, stops.profitPoint[1]);
    v.profitPoint3 = spinValue(&V::profitPoint3, stops.profitPoint[2]);
    v.profitPoint4 = spinValue(&V::profitPoint4, stops.profitPoint[3]);
    v.lossProfitActive = stops.active;
    v.lossChk1 = stops.lossChk[0];
    v.lossChk2 = stops.lossChk[1];
    v.lossChk3 = stops.lossChk[2];
    v.profitChk1 = stops.profitChk[0];
    v.profitChk2 = stops.profitChk[1];
    v.profitChk3 = stops.profitChk[2];

    // The risk limits are clamped into their spin ranges like the other spins.
    const RiskConfig &risk = settings.risk;
    v.riskMaxLots = risk.maxLotsActive;
    v.riskMaxLotsValue = spinValue(&V::riskMaxLotsValue, risk.maxLots);
    v.riskOrderRate = risk.orderRateActive;
    v.riskOrderRateValue = spinValue(&V::riskOrderRateValue, risk.maxOrdersPerSecond);
    v.riskDuplicate = risk.duplicateGuardActive;
    v.riskDuplicateMs = spinValue(&V::riskDuplicateMs, risk.duplicateGuardMs);
    v.riskPriceBand = risk.priceBandActive;
    v.riskPriceBandTicks = spinValue(&V::riskPriceBandTicks, risk.priceBandTicks);
    return v;
}

// Writes the values into settings in place; fields the form does not cover are left as they are.
void SettingsForm::save(const SettingsFormValues &v, Settings &settings)
{
    BaseConfig &base = settings.base;
    OperConfig &oper = settings.oper;
    HotKeyConfig::MouseDbQuoteOrder &quoteMouse = settings.hotKeys.mouseDbQuoteOrder;
    HotKeyConfig::MouseDbPosOrder &positionMouse = settings.hotKeys.mouseDbPosOrder;
    LossProfitConfig &stops = settings.lossProfit;
    // With no position chosen, code keeps the code already stored unless the group names its own
    // code for that case.
    const auto code = [&v](int V::*member, int stored) {
        return codeOf(radioGroup(member), v.*member, stored);
    };
    // Used for the message combos: -1 keeps the stored index.
    const auto index = [](int chosen, int stored) { return chosen >= 0 ? chosen : stored; };

    RiskConfig &risk = settings.risk;
    // The risk values are copied as they come, without clamping.
    risk.maxLotsActive = v.riskMaxLots;
    risk.maxLots = v.riskMaxLotsValue;
    risk.orderRateActive = v.riskOrderRate;
    risk.maxOrdersPerSecond = v.riskOrderRateValue;
    risk.duplicateGuardActive = v.riskDuplicate;
    risk.duplicateGuardMs = v.riskDuplicateMs;
    risk.priceBandActive = v.riskPriceBand;
    risk.priceBandTicks = v.riskPriceBandTicks;

    // the hot keys and the position double-click settings first
    for (int box = 0; box < HotKeyCount; ++box)
        keySlot(settings.hotKeys, box) = v.keys[box];
    // The double-click flags are stored as 1 or 0.
    positionMouse.isSupportMouseDbPosOrder = v.positionDoubleClickOrder ? 1 : 0;
    positionMouse.confirmBeforeMouseDbPosOrder = v.confirmPositionDoubleClick ? 1 : 0;
    positionMouse.orderPriceType = code(&V::positionOrderPrice, positionMouse.orderPriceType);

    base.confirmBeforeOrder = v.confirmBeforeOrder;
    base.confirmBeforeCancelOrder = v.confirmBeforeCancelOrder;
    base.mouseDoubleClickCancelOrder = v.mouseDoubleClickCancelOrder;
    base.confirmUpdateOrder = v.confirmUpdateOrder;
    // The hedge code is written back as text.
    base.hedgeFlag = QString::number(code(&V::hedge, base.hedgeFlag.toInt()));
    // Position 0 stores code 0 (false) and position 1 code 1 (true); with no choice the current
    // bool is kept.
    base.mouseQuoteActionDirection =
        code(&V::quoteDirection, base.mouseQuoteActionDirection ? 1 : 0) != 0;
    base.allowCtrlChangeDirection = v.allowCtrlChangeDirection;
    base.pOffsetVolumeFlag = code(&V::closeVolume, base.pOffsetVolumeFlag);
    base.doubleClickMarketFocs = code(&V::quoteFocus, base.doubleClickMarketFocs);
    base.mouseQuoteActionOffsetSelect = code(&V::quoteOffset, base.mouseQuoteActionOffsetSelect);
    base.afterOrderFocs = code(&V::afterOrderFocus, base.afterOrderFocs);
    base.fastKeyOrder = code(&V::fastKeyOffset, base.fastKeyOrder);
    base.fastNoOpen = v.fastNoOpen;
    base.fastClose = v.fastClose;
    base.clearOrderPanelSelector = code(&V::clearPanel, base.clearOrderPanelSelector);
    base.fastConfirmBeforeOrder = v.fastConfirmBeforeOrder;
    base.fastConfirmBeforeCancelOrder = v.fastConfirmBeforeCancelOrder;
    base.boolSpecify = v.boolSpecify;
    base.fundFilter = v.fundFilter;
    MessageTypes &tips = settings.messageTypes;
    tips.tipsTypeTrade = index(v.tipsTrade, tips.tipsTypeTrade);
    tips.tipsTypeOrder = index(v.tipsOrder, tips.tipsTypeOrder);
    tips.tipsTypeCancel = index(v.tipsCancel, tips.tipsTypeCancel);
    // The volume spins are clamped again on the way out.
    base.volumeLimit = spinValue(&V::volumeLimit, v.volumeLimit);
    base.orderDefaultVolume = spinValue(&V::orderDefaultVolume, v.orderDefaultVolume);
    bool lockTimeOk = false;
    // Text that is not a whole number becomes empty and fails toInt; "12345" is cut to "1234" and
    // saved as 1234.
    const int lockTime = lockTimeText(v.lockTime).toInt(&lockTimeOk);
    // A negative time such as "-5" passes lockTimeText but is refused here, keeping the stored
    // time.
    if (lockTimeOk && lockTime >= 0) // an emptied field keeps the time it had
        base.lockScreenTime = lockTime;
    base.changeOrder = v.changeOrder;
    base.checkVersion = v.checkVersion;
    base.writeLog = v.writeLog;
    base.lockOrderWhenFast = v.lockOrderWhenFast;

    base.isColorHighLightReferOnTable = v.referHighLight;
    base.colorRefer = v.referColour;
    base.isWriteGroup = v.fillGroupByRefer;
    base.isAllowGetUserByCtrl = v.fillAccountByRefer;
    quoteMouse.isSupportMouseDbQuoteOrder = v.quoteDoubleClickOrder ? 1 : 0;
    quoteMouse.confirmBeforeMouseDbQuoteOrder = v.confirmQuoteDoubleClick ? 1 : 0;
    quoteMouse.mouseDbQuoteOrderDirection =
        code(&V::quoteDoubleClickDirection, quoteMouse.mouseDbQuoteOrderDirection);
    quoteMouse.allowCtrlChangeDirectionByMouseDbQuote = v.ctrlReversesQuoteDoubleClick ? 1 : 0;
    quoteMouse.mouseDbQuoteOrderOffset =
        code(&V::quoteDoubleClickOffset, quoteMouse.mouseDbQuoteOrderOffset);
    base.marketNoOpen = v.marketNoOpen;
    base.marketClose = v.marketClose;
    base.isBackHand = v.backHand;
    base.isConfirmBackHand = v.confirmBackHand;
    base.isBackHandPrice = code(&V::backHandPrice, base.isBackHandPrice);
    base.isClearAll = v.clearAll;
    base.isCancelFirst = code(&V::clearWay, base.isCancelFirst);
    base.isClearPrice = code(&V::clearPrice, base.isClearPrice);

    oper.splitActive = v.splitActive;
    oper.tSplit = code(&V::splitWay, oper.tSplit);
    // Blank, non-numeric or non-positive counts save as 1.
    oper.intVolume = splitValue(v.splitVolume);
    oper.intTimes = splitValue(v.splitTimes);
    oper.calcVolumeDecimal = code(&V::volumeRounding, oper.calcVolumeDecimal);
    oper.orderBatchActive = v.orderBatchActive;
    oper.marketPriceShow = v.marketPriceShow;
    base.isCancelFilter = v.cancelFilter;
    base.isFilter = v.filterByGroup;
    base.isCtrl = v.filterByCtrl;
    base.isInstrument = v.filterByInstrument;
    // A data-shown value of -1 clears both flags.
    base.isShowAll = v.dataShown == 0;
    base.isCustom = v.dataShown == 1;
    base.isShowOpen = v.showOpen;
    base.isShowClose = v.showClose;
    settings.orderPanelSeq.defStyle = code(&V::panelStyle, settings.orderPanelSeq.defStyle);

    stops.active = v.lossProfitActive;
    // A combo with no selection stores its first item.
    stops.lossType = std::max(v.lossType, 0);
    stops.lossFlag = std::max(v.lossFlag, 0);
    stops.profitType = std::max(v.profitType, 0);
    stops.profitFlag = std::max(v.profitFlag, 0);
    // The points are copied without clamping.
    stops.lossPoint = {v.lossPoint1, v.lossPoint2, v.lossPoint3, v.lossPoint4};
    stops.profitPoint = {v.profitPoint1, v.profitPoint2, v.profitPoint3, v.profitPoint4};
    stops.lossChk = {v.lossChk1, v.lossChk2, v.lossChk3};
    stops.profitChk = {v.profitChk1, v.profitChk2, v.profitChk3};
}

int SettingsForm::shownKey(int stored, int designed)
{
    // 0 means no key and is shown as none, not replaced.
    if (stored == 0)
        return 0;
    return VirtualKeyTable::Contains(stored) ? stored : designed;
}

int SettingsForm::duplicateOf(const std::array<int, HotKeyCount> &keys, int box, int key)
{
    // No key and a box out of range never clash.
    if (key == 0 || box < 0 || box >= HotKeyCount)
        return -1;
    const KeyGroup group = keyBoxes()[box].group;
    // Only boxes of the same group clash, so the quick order '1' and the direction '1' defaults
    // can coexist.
    for (int other = 0; other < HotKeyCount; ++other) {
        if (other != box && keyBoxes()[other].group == group && keys[other] == key)
            return other;
    }
    return -1;
}

// Empty text stays empty, and text that is not a whole number becomes empty; a number above 9999
// keeps its first four characters, e.g. "20000" gives "2000".
QString SettingsForm::lockTimeText(const QString &text)
{
    if (text.isEmpty())
        return text;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok)
        return {};
    return value > 9999 ? text.left(4) : text;
}

int SettingsForm::splitValue(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are dropped first, so " 3 " gives 3, while "0", "-2" and "abc" give 1.
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 1;
}

std::pair<bool, bool> SettingsForm::batchBoxesEnabled(bool autoOffset, bool noOpenTicked)
{
    // The first box follows the auto open-close choice and the second also needs the no-open box
    // ticked; e.g. (true, false) gives (true, false).
    return {autoOffset, autoOffset && noOpenTicked};
}

std::array<bool, 3> SettingsForm::stopChainEnabled(bool first, bool second, bool third)
{
    // Each box is enabled only when every box before it is ticked; e.g. (true, true, false) gives
    // (true, true, false), and an unticked first box disables all three.
    const bool secondOn = first;
    const bool thirdOn = secondOn && second;
    return {secondOn, thirdOn, thirdOn && third};
}

} // namespace velmora
