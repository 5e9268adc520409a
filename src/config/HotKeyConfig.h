#pragma once

namespace velmora {

class IniFile;

// "HotKey.ini": shortcut keys and mouse quick-order settings. A shortcut value is a virtual
// key code in the low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt; 0 means
// no key. Every shortcut is read on its own: a missing, non-numeric or out-of-range value
// leaves the key as it was.
//
// The file is loaded and saved in four steps (see SettingsStore): keys and mouse settings,
// tab keys, conditional-order keys, filter keys.
struct HotKeyConfig
{
    // "OrderFastkeys": quick orders.
    struct OrderKeys
    {
        int sPriceBuy = 0;
        int bPriceBuy = 0;
        int bPriceSale = 0;
        int sPriceSale = 0;
        int nPriceBuy = 0;
        int nPriceSale = 0;
        bool operator==(const OrderKeys &) const = default;
    };
    // "CancelOrderFastkeys": quick cancels.
    struct CancelKeys
    {
        int selKeyCode = 0;
        int firstKeyCode = 0;
        int allKeyCode = 0;
        int lastKeyCode = 0;
        bool operator==(const CancelKeys &) const = default;
    };
    // Direction and offset keys: "BSFastkeys" and "OffsetFastkeys", and the same five values
    // again in "CondituonsOrderHotKey" ("Buy", "Sell", "pKeyCode", "KKeyCode", "JKeyCode"),
    // which is read later and wins, with Ctrl+A to Ctrl+E when absent.
    struct DirectionKeys
    {
        int buyKeyCode = 0;
        int saleKeyCode = 0;
        int kKeyCode = 0; // open
        int pKeyCode = 0; // close
        int jKeyCode = 0; // close today
        bool operator==(const DirectionKeys &) const = default;
    };
    // "TabFastkeys": bring a dock panel to the front.
    struct TabKeys
    {
        int position = 0;
        int trade = 0;
        int order = 0;
        int notTrade = 0;
        int instrument = 0;
        int account = 0;
        int parked = 0;
        int notTradeProcess = 0;
        bool operator==(const TabKeys &) const = default;
    };
    // "MouseDbQuoteOrder": double click on the quote grid. Also stored under the same keys in
    // section "BaseConfig" of "BaseConfig.ini", read after HotKey.ini (those values win, 0 when
    // absent) and written to both files.
    struct MouseDbQuoteOrder
    {
        int isSupportMouseDbQuoteOrder = 0;
        int confirmBeforeMouseDbQuoteOrder = 0;
        int mouseDbQuoteOrderDirection = 0;
        int allowCtrlChangeDirectionByMouseDbQuote = 0;
        int mouseDbQuoteOrderOffset = 0;

        // Reads with the value held as default (HotKey.ini).
        void loadKeepingValues(const IniFile &ini, const char *section);
        // Reads with 0 as default (BaseConfig.ini).
        void loadWithZeroDefaults(const IniFile &ini, const char *section);
        void save(IniFile &ini, const char *section) const;
        bool operator==(const MouseDbQuoteOrder &) const = default;
    };
    // "MouseDbPosOrder": double click on the position summary.
    struct MouseDbPosOrder
    {
        int isSupportMouseDbPosOrder = 0;
        int confirmBeforeMouseDbPosOrder = 0;
        int orderPriceType = 0; // 0 opposite best price, 1 limit price
        bool operator==(const MouseDbPosOrder &) const = default;
    };
    // "FilterFastkeys" and "ReferPriceFastkeys": kept and written back; no action uses them.
    struct FilterKeys
    {
        int greaterThan = 0;
        int greaterEqual = 0;
        int lesserThan = 0;
        int lesserEqual = 0;
        int buyPrice = 0;
        int salePrice = 0;
        int lastPrice = 0; // "ReferPriceFastkeys"
        bool operator==(const FilterKeys &) const = default;
    };

    static constexpr int CtrlA = 0x4000 + 'A'; // 16449

    OrderKeys orderKeys;
    CancelKeys cancelKeys;
    DirectionKeys directionKeys;
    TabKeys tabKeys;
    MouseDbQuoteOrder mouseDbQuoteOrder;
    MouseDbPosOrder mouseDbPosOrder;
    FilterKeys filterKeys;

    // Step "HotKey.ini shortcut keys and mouse settings": order, cancel, direction and offset
    // keys, and both mouse sections.
    void loadKeysAndMouse(const IniFile &ini);
    void saveKeysAndMouse(IniFile &ini) const;
    void loadTabKeys(const IniFile &ini);
    void saveTabKeys(IniFile &ini) const;
    void loadConditionKeys(const IniFile &ini);
    void saveConditionKeys(IniFile &ini) const;
    void loadFilterKeys(const IniFile &ini);
    void saveFilterKeys(IniFile &ini) const;

    bool operator==(const HotKeyConfig &) const = default;
};

} // namespace velmora
