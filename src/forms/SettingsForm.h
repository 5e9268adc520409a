#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace velmora {

struct Settings;

// What the settings dialog "参数设置" shows, as plain values: a check box is a bool, a group
// of radio buttons the index of the chosen button (-1: none), a combo box its item index, a
// spin box its number, a text field its text, a capture box its key code.
struct SettingsFormValues
{
    // --- 常规 ---
    bool confirmBeforeOrder = false;
    bool confirmBeforeCancelOrder = false;
    bool mouseDoubleClickCancelOrder = false;
    bool confirmUpdateOrder = false;
    int hedge = -1;
    int quoteDirection = -1;
    bool allowCtrlChangeDirection = false;
    int closeVolume = -1;
    int quoteFocus = -1;
    int quoteOffset = -1;
    int afterOrderFocus = -1;
    int fastKeyOffset = -1;
    bool fastNoOpen = false;
    bool fastClose = false;
    int clearPanel = -1;
    bool fastConfirmBeforeOrder = false;
    bool fastConfirmBeforeCancelOrder = false;
    bool boolSpecify = false;
    bool fundFilter = false;
    int tipsTrade = -1;
    int tipsOrder = -1;
    int tipsCancel = -1;
    int volumeLimit = 1;
    int orderDefaultVolume = 1;
    QString lockTime;
    bool changeOrder = false;
    bool checkVersion = false;
    bool writeLog = false;

    // --- 快捷键 --- (HotKey order)
    std::array<int, 23> keys = {};
    bool lockOrderWhenFast = false;

    // --- 高级配置 ---
    bool referHighLight = false;
    int referColour = 0; // BGR
    bool fillGroupByRefer = false;
    bool fillAccountByRefer = false;
    bool quoteDoubleClickOrder = false;
    bool confirmQuoteDoubleClick = false;
    int quoteDoubleClickDirection = -1;
    bool ctrlReversesQuoteDoubleClick = false;
    int quoteDoubleClickOffset = -1;
    bool marketNoOpen = false;
    bool marketClose = false;
    bool positionDoubleClickOrder = false;
    bool confirmPositionDoubleClick = false;
    int positionOrderPrice = -1;
    bool backHand = false;
    bool confirmBackHand = false;
    int backHandPrice = -1;
    bool clearAll = false;
    int clearWay = -1;
    int clearPrice = -1;

    // --- 其他设置 ---
    bool splitActive = false;
    int splitWay = -1;
    QString splitVolume;
    QString splitTimes;
    int volumeRounding = -1;
    bool orderBatchActive = false;
    bool marketPriceShow = false;
    bool cancelFilter = false;
    bool filterByGroup = false;
    bool filterByCtrl = false;
    bool filterByInstrument = false;
    int dataShown = -1; // 0 显示所有的数据, 1 自定义
    bool showOpen = false;
    bool showClose = false;
    int panelStyle = -1; // 0 横向下单板, 1 快速下单板, 2 快速下单板(竖)

    // --- 风控 ---
    bool riskMaxLots = false;
    int riskMaxLotsValue = 100;
    bool riskOrderRate = false;
    int riskOrderRateValue = 5;
    bool riskDuplicate = false;
    int riskDuplicateMs = 1000;
    bool riskPriceBand = false;
    int riskPriceBandTicks = 20;

    // --- 止损止盈 ---
    bool lossProfitActive = false;
    int lossType = 0;
    int lossFlag = 0;
    int profitType = 0;
    int profitFlag = 0;
    int lossPoint1 = 0, lossPoint2 = 0, lossPoint3 = 0, lossPoint4 = 0;
    int profitPoint1 = 0, profitPoint2 = 0, profitPoint3 = 0, profitPoint4 = 0;
    bool lossChk1 = false, lossChk2 = false, lossChk3 = false;
    bool profitChk1 = false, profitChk2 = false, profitChk3 = false;

    bool operator==(const SettingsFormValues &) const = default;
};

// The settings dialog's mapping between the settings in memory and its controls, with the
// dialog's own rules (codes and fallbacks of the radio groups, the capture boxes' designed
// keys, duplicate keys within a group, the lock time and split fields, the enabling rules).
// The control tables name every control as the dialog creates it.
class SettingsForm
{
public:
    enum class Page { General, HotKeys, LossProfit, Advanced, Other, Risk };

    // The capture boxes in SettingsFormValues::keys order.
    enum HotKey {
        SPriceBuy,
        BPriceBuy,
        BPriceSale,
        SPriceSale,
        NPriceBuy,
        NPriceSale,
        CancelSelected,
        CancelAll,
        CancelFirst,
        CancelLast,
        Buy,
        Sale,
        Open,
        Close,
        CloseToday,
        TabNotTrade,
        TabOrder,
        TabTrade,
        TabParked,
        TabPosition,
        TabAccount,
        TabInstrument,
        TabNotTradeProcess,
        HotKeyCount
    };
    enum class KeyGroup { QuickOrder, QuickCancel, Direction, Offset, Panels };
    struct KeyBox
    {
        const char *name;
        const char *label;
        KeyGroup group;
        int designed; // the key shown when the stored value is not a plain key
    };
    static const std::array<KeyBox, HotKeyCount> &keyBoxes();

    struct CheckBox
    {
        const char *name;
        const char *caption;
        Page page;
        bool SettingsFormValues::*value;
    };
    static const QList<CheckBox> &checkBoxes();

    struct RadioButton
    {
        const char *name;
        const char *caption;
        int code;
    };
    struct RadioGroup
    {
        const char *title;
        Page page;
        int SettingsFormValues::*choice;
        QList<RadioButton> buttons;
        // The button shown when the stored code matches none (-1: none is shown).
        int fallback = -1;
        // The code saved when no button is chosen; empty: the setting stays as it was.
        std::optional<int> codeWithoutChoice;
    };
    static const QList<RadioGroup> &radioGroups();
    static const RadioGroup &radioGroup(int SettingsFormValues::*choice);
    // The button index a stored code opens with.
    static int choiceOf(const RadioGroup &group, int code);
    // The code the chosen index saves; `stored` when nothing is chosen and the group keeps it.
    static int codeOf(const RadioGroup &group, int choice, int stored);

    struct Combo
    {
        const char *name;
        Page page;
        QList<const char *> items;
        int SettingsFormValues::*index;
    };
    static const QList<Combo> &combos();

    struct Spin
    {
        const char *name;
        Page page;
        int minimum;
        int maximum;
        int SettingsFormValues::*value;
    };
    static const QList<Spin> &spins();

    static SettingsFormValues load(const Settings &settings);
    // Copies the values into `settings`; settings the dialog does not show stay as they are.
    static void save(const SettingsFormValues &values, Settings &settings);

    // A capture box's value for a stored key: 0 none, a plain listed key itself, anything else
    // (modifier bits, an unknown code) the box's designed key.
    static int shownKey(int stored, int designed);
    // The other box of the same group holding `key` (a duplicate), or -1. 0 is never one.
    static int duplicateOf(const std::array<int, HotKeyCount> &keys, int box, int key);

    // The lock time field's text after an edit: not an integer → empty; above 9999 → its
    // first four characters.
    static QString lockTimeText(const QString &text);
    // A split field: a positive integer, else 1.
    static int splitValue(const QString &text);

    // The two batch boxes under an offset choice: {noOpen enabled, close enabled}.
    static std::pair<bool, bool> batchBoxesEnabled(bool autoOffset, bool noOpenTicked);
    // One stop chain (如果 → 并重新下单 → 价差): {second box and seconds, third box, ticks}.
    static std::array<bool, 3> stopChainEnabled(bool first, bool second, bool third);
    // A custom option of "数据的显示方式" after a click: unticking it while the other is unticked
    // ticks it again, so at least one stays ticked.
    static bool customOptionTicked(bool ticked, bool otherTicked) { return ticked || !otherTicked; }
};

} // namespace velmora
