#pragma once

#include <QString>

namespace velmora {

class IniFile;

// Section "BaseConfig" of "BaseConfig.ini": order entry, confirmation, clearing and display
// options. The notice types live in MessageTypes and the quote double-click settings in
// HotKeyConfig::MouseDbQuoteOrder, though they are stored in the same section.
struct BaseConfig
{
    static constexpr const char *Section = "BaseConfig";

    QString version = QStringLiteral("1.7.1");
    bool checkVersion = true;
    bool fastConfirmBeforeOrder = false;
    bool fastConfirmBeforeCancelOrder = false;
    bool confirmBeforeOrder = true;
    bool confirmBeforeCancelOrder = true;
    bool confirmUpdateOrder = true;
    bool lockOrderWhenFast = true;
    bool windowsTop = false;
    bool isColorHighLightReferOnTable = false;
    int colorRefer = 0; // BGR
    bool isWriteGroup = false;
    bool isAllowGetUserByCtrl = false;
    bool isClearAll = false;
    int isCancelFirst = 0;
    int isClearPrice = 0;
    bool isBackHand = false;
    bool isConfirmBackHand = false;
    int isBackHandPrice = 0;
    bool changeOrder = false;
    bool fundFilter = false;
    bool boolSpecify = false;
    int fastKeyOrder = 0;
    bool fastNoOpen = false;
    bool fastClose = false;
    bool marketNoOpen = false;
    bool marketClose = false;
    QString volumeText = QStringLiteral("1,2,3,4,5,6,7,8,9,0");
    bool mouseDoubleClickCancelOrder = false;
    int clearOrderPanelSelector = 0;
    int doubleClickMarketFocs = 0;
    int afterOrderFocs = 0;
    int volumeLimit = 50;
    int orderDefaultVolume = 1;
    // Always "1", "2" or "3" (speculation, arbitrage, hedge); see normalizedHedgeFlag().
    QString hedgeFlag = QStringLiteral("1");
    bool writeLog = false;
    bool mouseQuoteActionDirection = false;
    bool allowCtrlChangeDirection = false;
    int mouseQuoteActionOffsetSelect = 0;
    int lockScreenTime = 30;
    int pOffsetVolumeFlag = 0;
    int showMenu = 0;
    // Switches of the order grids' filter.
    bool isCancelFilter = false;
    bool isFilter = false;
    bool isCtrl = false;
    bool isInstrument = false;
    bool isShowAll = false;
    bool isCustom = false;
    bool isShowOpen = false;
    bool isShowClose = false;

    void load(const IniFile &ini);
    void save(IniFile &ini) const;

    // Only the first character counts; anything but '1', '2' or '3' is '1'.
    static QString normalizedHedgeFlag(const QString &text);

    bool operator==(const BaseConfig &) const = default;
};

} // namespace velmora
