/*
 * Holds a fixed table of tooltip texts for the settings controls, keyed by each control's object
 * name, plus a lookup by name and the hint text shown for the hot-key page. tips() builds the
 * table once and find() scans it, returning pointers into that same static list, so a returned Tip
 * stays valid for the rest of the program. pageHint() is independent of the table and depends only
 * on which page is shown.
 */
#include "forms/SettingsTips.h"

namespace velmora {

const QList<SettingsTips::Tip> &SettingsTips::tips()
{
    // Built once on first call as a function-local static, whose initialisation C++ makes
    // thread-safe. Each entry holds a control name, the tip text, and a second text part that is
    // empty unless the tip runs on past the first string. Long tips are split into two parts, for
    // example after "仅限制" in the "lblMaxVol" entry.
    static const QList<Tip> list = {
        {"chckbxOrdcheckBefor", "下单前弹出确认窗口，确认后才发出委托", ""},
        {"chckbxCheckBefore", "撤单前弹出确认窗口，确认后才撤单", ""},
        {"chckbxcancel", "在委托或挂单列表中双击一笔未成交单即撤销该单", ""},
        {"chckbxConfirmUpdateOrder", "改单前弹出确认窗口，确认后才改单", ""},
        {"RdoBtntouji", "横向下单板默认的投保类型为投机", ""},
        {"RdoBtnbaozhi", "横向下单板默认的投保类型为保值", ""},
        {"RdoBtnfanxiang", "单击行情的买价或买量时下卖单，单击卖价或卖量时下买单", ""},
        {"RdoBtntongxiang", "单击行情的买价或买量时下买单，单击卖价或卖量时下卖单", ""},
        {"chckbxctrl", "单击行情时按住Ctrl键，买卖方向与上面的设置相反", ""},
        {"rbFocusInvestor", "单击行情后，鼠标焦点停在下单板的账号输入框", ""},
        {"RdoBtnHeYue", "单击行情后，鼠标焦点停在下单板的合约输入框", ""},
        {"RdoBtnbuySell", "单击行情后，鼠标焦点停在下单板的买卖方向", ""},
        {"RdoBtnPingkai", "单击行情后，鼠标焦点停在下单板的开平方向", ""},
        {"RdoBtnShuliang", "单击行情后，鼠标焦点停在下单板的手数输入框", ""},
        {"RdoBtnPrice", "单击行情后，鼠标焦点停在下单板的价格输入框", ""},
        {"RdoBtnNotFcs", "单击行情后，不移动鼠标焦点", ""},
        {"rbOrderFocusInvestor", "下单完成后，鼠标焦点回到下单板的账号输入框", ""},
        {"RdoAfterOrderHeYue", "下单完成后，鼠标焦点回到下单板的合约输入框", ""},
        {"RdoAfterOrderBuySell", "下单完成后，鼠标焦点回到下单板的买卖方向", ""},
        {"RdoAfterOrderKaiPing", "下单完成后，鼠标焦点回到下单板的开平方向", ""},
        {"RdoAfterOrderCount", "下单完成后，鼠标焦点回到下单板的手数输入框", ""},
        {"RdoAfterOrderPrice", "下单完成后，鼠标焦点回到下单板的价格输入框", ""},
        {"RdoAfterOrderNotFcs", "下单完成后，不移动鼠标焦点", ""},
        {"RdoBtnclearall", "下单完成后，清空下单板中的所有内容", ""},
        {"RdoBtnclrPrcCnt", "下单完成后，清空下单板中的价格和手数", ""},
        {"RdoBtnPric", "下单完成后，只清空下单板中的价格", ""},
        {"RdoBtnnotclear", "下单完成后，保留下单板中的内容", ""},
        {"RdoBtnCnt", "下单完成后，只清空下单板中的手数", ""},
        {"RdoAlwayspingkai", "单击行情时，下单板中开平方向总是开仓", ""},
        {"RdoAutoPingkai", "单击行情时，下单板中开平方向根据账户的持仓来判断是开仓还是平",
         "仓（上期所先平今再平仓）"},
        {"RdoFastAlwayskaichuang", "快捷键下单时，总是下开仓单", ""},
        {"RdoFastAutoPK", "快捷键下单时，根据账户的持仓自动判断开仓还是平仓", ""},
        {"chckbxConfirmBeforeOrder", "快速下单板或快捷键下单前弹出确认窗口", ""},
        {"chckbxCancelOrderFastkeys", "快捷键撤单前弹出确认窗口", ""},
        {"chkbxIschangeOrder", "允许在委托或挂单列表中修改未成交单的价格和手数", ""},
        {"chckbxCheckVersion", "启动时检查是否有新版本", ""},
        {"chckbxWrirtLogFile", "系统正常退出后，会自动保存所有日志记录", ""},
        {"lblTradeMsg", "有成交时的提示方式：不提示、弹出窗体或播放声音", ""},
        {"lblOrderMsg", "委托被接受时的提示方式：不提示、弹出窗体或播放声音", ""},
        {"lblCancelMsg", "撤单成功时的提示方式：不提示、弹出窗体或播放声音", ""},
        {"lblMaxVol", "最大量：系统下单时，在下单板手数输入框填写的最大数量，仅限制",
         "开仓数量，不限制平仓数量"},
        {"lblDefaultVolume", "默认数量：系统下单时，开仓方向下单板中填写的下单数量，如果品",
         "种已设置默认下单数量，以设置的默认量为准，此处的默认量无效"},
        {"lblLockTime", "锁屏时间：系统默认为0，不锁屏，锁屏时间以分钟为单位，超过设",
         "定的时间不操作此系统，系统将自动锁屏"},
        {"RdoBtnaspingchuang", "委托下平仓单或填写下单板时，平仓数量是当前持仓汇总中可平仓数",
         "量的值"},
        {"RdoBtnaskanchuang", "委托下平仓单或填写下单板时，平仓数量是当前开仓默认量的值", ""},
        {"chbReferHighLight", "在资金列表和持仓汇总中用下面的颜色标出各组的参照户", ""},
        {"lblReferColour", "参照户在资金列表和持仓汇总中的高亮颜色", ""},
        {"chbFillGroupByRefer", "在持仓汇总中单击参照户的持仓，下单板中填写该参照户所在的组号", ""},
        {"chbFillAccountByRefer", "单击参照户的持仓时按住CTRL键，下单板中填写参照户本身", ""},
        {"CkBxIsSupportMouseDbQuoteOrder",
         "在行情中双击鼠标快速下单，下单对应的账户是根据下单板中的设", "置决定"},
        {"chkbxConfirmBeforeMouseDbQuoteOrder", "双击行情下单前弹出确认窗口", ""},
        {"RdoDBfanxiang", "双击行情的买价或买量时下卖单，双击卖价或卖量时下买单", ""},
        {"RdoDBTongxiang", "双击行情的买价或买量时下买单，双击卖价或卖量时下卖单", ""},
        {"chkbxCtrl", "双击行情时按住CTRL键，买卖方向与上面的设置相反", ""},
        {"RdoDBAlwayspingkai", "双击行情下单时，总是下开仓单", ""},
        {"RdoDBAutoPingkai", "双击行情下单时，根据账户的持仓自动判断开仓还是平仓", ""},
        {"chkxIsSupportMouseDbPosOrder", "在持仓汇总列表中双击持仓快速平仓，只针对账户进行平仓",
         ""},
        {"chkbConfirmBeforeMouseDbPosOrder", "双击持仓平仓前弹出确认窗口", ""},
        {"RdobuysellPrc", "双击持仓平仓时，以买/卖对手价下单", ""},
        {"RdoNewPrc", "双击持仓平仓时，以涨停价或跌停价下单", ""},
        {"chkBackHand", "在持仓汇总的右键菜单中使用快速反手：先平掉持仓，再反向开仓", ""},
        {"chkConfirmBackHand", "快速反手前弹出确认窗口", ""},
        {"RdoBuySellBackHand", "快速反手时，以买/卖对手价下单", ""},
        {"RdoLimitBackHand", "快速反手时，以涨停价或跌停价下单", ""},
        {"chbCleanAll", "在持仓汇总的右键菜单中显示清仓(全部)和清仓(账户)", ""},
        {"RdoCancelFirst", "清仓前先撤掉未成交的平仓单，再平掉所有持仓", ""},
        {"RdoCurrentCloseOrder", "只平掉当前所有可平仓的持仓，不撤未成交单", ""},
        {"RdoBuySellPrice", "清仓时，以买/卖对手价下单", ""},
        {"RdoChangePriece", "清仓时，以涨停价或跌停价下单", ""},
        {"chkFundFilter", "双击资金列表中账户，所有表格数据根据该账户过滤，如果要显示所",
         "有数据，右击资金列表弹出快捷菜单，执行【显示所有列表信息】"},
        {"chkSpecify", "下单完成后，下单板中的价格类型回到指定价", ""},
        {"chkLockOrderWhenFast", "快速下单时,锁定下单板,不允许输入", ""},
        {"chkOrderSplit", "批量委托时，把每个账户的委托拆成多笔下单", ""},
        {"rbStroke", "按固定手数拆分：每笔委托下右边填写的手数", ""},
        {"edtStroke", "每笔委托的手数，须为正整数", ""},
        {"lblVolume", "按固定手数拆分：每笔委托下左边填写的手数", ""},
        {"rbFrequency", "按次数拆分：把委托平均分成右边填写的次数下单", ""},
        {"edtFrequency", "下单的次数，须为正整数", ""},
        {"lblFrequency", "按次数拆分：把委托平均分成左边填写的次数下单", ""},
        {"rbMod", "非参照户按比率算出的手数舍去小数部分", ""},
        {"rbRound", "非参照户按比率算出的手数四舍五入", ""},
        {"chkpriceTick", "批量委托的未成交单，按品种超价设置自动撤单追单", ""},
        {"chkmarketPrice", "下单板的价格类型中显示市价", ""},
        {"chkNoOpen", "快捷键批量快速下单时，选择自动开平，如果有平仓单，只",
         "对有平仓单的账户下平仓单，其他账户不进行开仓处理。"},
        {"chkClose", "快捷键批量快速下单时，选择自动开平，如果有平今单，只",
         "对有平今单的账户下平今单，其他账户不进行任何处理。"},
        {"chkMarketNoOpen", "双击行情批量快速下单时，选择自动开平，如果有平仓单，",
         "只对有平仓单的账户下平仓单，其他账户不进行开仓处理。"},
        {"chkRate", "单击持仓汇总中的参照户时，只显示该组各账户的未成交单", ""},
        {"chkCtrl", "单击持仓汇总时按住CTRL键，只显示参照户的未成交单", ""},
        {"chkInstrument", "单击持仓汇总时，只显示该合约的未成交单", ""},
        {"rbShowAll", "单击持仓汇总时，显示该持仓所有的未成交单", ""},
        {"rbCustom", "选中自定义，自定义选项至少需要选择一项，系统默认的选",
         "择显示同方向的开仓。"},
        {"chkShowOpen", "只显示与持仓同方向的开仓未成交单", ""},
        {"chkShowClose", "只显示与持仓反方向的平仓未成交单", ""},
        {"chkCancelFilter", "单击持仓汇总时，未成交单列表只显示与该持仓相关的单子", ""},
    };
    // A reference to the static list is returned, so callers never copy it, and pointers taken
    // from it by find() remain valid.
    return list;
}

// A linear search over roughly a hundred entries. If two entries shared a name, the first one in
// table order would win, because the loop returns on the first match.
const SettingsTips::Tip *SettingsTips::find(const QString &control)
{
    for (const Tip &tip : tips()) {
        // QString compared with QLatin1String is exact and case-sensitive. So "chckbxctrl" on the
        // general page, "chkbxCtrl" for the quote double-click option and "chkCtrl" for the filter
        // are three separate keys, each reaching its own tip. Renaming a control by case alone
        // would therefore stop its tip from being found.
        if (control == QLatin1String(tip.control))
            return &tip;
    }
    // An unknown name, or an empty one, gives nullptr, so every caller has to check the result
    // before dereferencing it.
    return nullptr;
}

QString SettingsTips::pageHint(bool hotKeyPage)
{
    // Pages other than the hot-key page get an empty QString, which lets a caller use isEmpty() to
    // decide whether any hint should be shown at all.
    return hotKeyPage ? QStringLiteral("快捷键设定中, 按 Ctrl+D 键清空") : QString();
}

} // namespace velmora
