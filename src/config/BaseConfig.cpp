/*
 * Loads and saves the BaseConfig section through one shared field list, so reading and writing
 * always use the same keys in the same order. The hedge flag is normalized after every load but
 * not before a save.
 */
#include "config/BaseConfig.h"

#include "config/SettingsFields.h"

namespace velmora {

namespace {

// The single key-to-member list for both directions. On save, c is const and v is a SectionWriter;
// on load, c is mutable and v is a SectionReader. Adding a line here makes a field both read and
// written. The quoted keys are the stored names and must stay exactly as they are.
void visitBaseConfig(auto &c, const auto &v)
{
    v.text("Version", c.version);
    v.flag("CheckVersion", c.checkVersion);
    v.flag("FastConfirmBeforeOrder", c.fastConfirmBeforeOrder);
    v.flag("FastConfirmBeforeCancelOrder", c.fastConfirmBeforeCancelOrder);
    v.flag("ConfirmBeforeOrder", c.confirmBeforeOrder);
    v.flag("ConfirmBeforeCancelOrder", c.confirmBeforeCancelOrder);
    v.flag("ConfirmUpdateOrder", c.confirmUpdateOrder);
    v.flag("LockOrderWhenFast", c.lockOrderWhenFast);
    v.flag("WindowsTop", c.windowsTop);
    v.flag("isColorHighLightReferOnTable", c.isColorHighLightReferOnTable);
    v.number("colorRefer", c.colorRefer);
    v.flag("isWriteGroup", c.isWriteGroup);
    v.flag("isAllowGetUserByCtrl", c.isAllowGetUserByCtrl);
    v.flag("isClearAll", c.isClearAll);
    // isCancelFirst, isClearPrice and isBackHandPrice go through number, not flag, so they hold
    // integers rather than true or false.
    v.number("isCancelFirst", c.isCancelFirst);
    v.number("isClearPrice", c.isClearPrice);
    v.flag("isBackHand", c.isBackHand);
    v.flag("isConfirmBackHand", c.isConfirmBackHand);
    v.number("isBackHandPrice", c.isBackHandPrice);
    v.flag("ChangeOrder", c.changeOrder);
    v.flag("FundFilter", c.fundFilter);
    v.flag("BoolSpecify", c.boolSpecify);
    v.number("FastKeyOrder", c.fastKeyOrder);
    v.flag("FastNoOpen", c.fastNoOpen);
    v.flag("FastClose", c.fastClose);
    v.flag("MarketNoOpen", c.marketNoOpen);
    v.flag("MarketClose", c.marketClose);
    v.text("VolumeText", c.volumeText);
    v.flag("MouseDoubleClickCancelOrder", c.mouseDoubleClickCancelOrder);
    v.number("ClearOrderPanelSelector", c.clearOrderPanelSelector);
    v.number("DoubleClickMarketFocs", c.doubleClickMarketFocs);
    v.number("AfterOrderFocs", c.afterOrderFocs);
    v.number("VolumeLimit", c.volumeLimit);
    v.number("OrderDefaultVolume", c.orderDefaultVolume);
    v.text("HedgeFlag", c.hedgeFlag);
    v.flag("WriteLog", c.writeLog);
    v.flag("MouseQuoteActionDirection", c.mouseQuoteActionDirection);
    v.flag("AllowCtrlChangeDirection", c.allowCtrlChangeDirection);
    v.number("MouseQuoteActionOffsetSelect", c.mouseQuoteActionOffsetSelect);
    v.number("LockScreenTime", c.lockScreenTime);
    v.number("POffsetVolumeFlag", c.pOffsetVolumeFlag);
    v.number("ShowMenu", c.showMenu);
    v.flag("isCancelFilter", c.isCancelFilter);
    v.flag("isFilter", c.isFilter);
    v.flag("isCtrl", c.isCtrl);
    v.flag("isInstrument", c.isInstrument);
    v.flag("isShowAll", c.isShowAll);
    v.flag("isCustom", c.isCustom);
    v.flag("isShowOpen", c.isShowOpen);
    v.flag("isShowClose", c.isShowClose);
}

} // namespace

void BaseConfig::load(const IniFile &ini)
{
    // Normalization runs after the visit, so a stored "3x" becomes "3" in memory and an empty
    // value becomes "1".
    visitBaseConfig(*this, detail::SectionReader(ini, QString::fromLatin1(Section)));
    hedgeFlag = normalizedHedgeFlag(hedgeFlag);
}

void BaseConfig::save(IniFile &ini) const
{
    // Saving writes whatever hedgeFlag holds; only load normalizes it.
    visitBaseConfig(*this, detail::SectionWriter(ini, QString::fromLatin1(Section)));
}

QString BaseConfig::normalizedHedgeFlag(const QString &text)
{
    // An empty text has no first character, so a null QChar is compared instead and falls through
    // to "1".
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    // Example: "2abc" gives "2", "4" gives "1", and "1" also reaches "1" through the fallback.
    if (first == QLatin1Char('2') || first == QLatin1Char('3'))
        return QString(first);
    return QStringLiteral("1");
}

} // namespace velmora
