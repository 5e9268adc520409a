#pragma once

#include "config/BaseConfig.h"
#include "config/CaptionConfig.h"
#include "config/HotKeyConfig.h"
#include "config/ListStyles.h"
#include "config/LossProfitConfig.h"
#include "config/MainFormPos.h"
#include "config/MarketStyle.h"
#include "config/MessageTypes.h"
#include "config/OperConfig.h"
#include "config/OrderPanelSeq.h"
#include "config/OtherConfig.h"
#include "config/ProxyConfig.h"
#include "config/RiskConfig.h"
#include "config/TInstrumentHotKeys.h"

namespace velmora {

// Every setting the configuration owns, in memory for the whole run: loaded at start-up,
// edited by the windows, written back at the normal exit (see SettingsStore). A freshly
// constructed Settings holds the defaults of a new installation.
//
// Files whose content belongs to another part of the program (account groups, instrument
// groups, default volumes, over-price, stop levels, conditional orders, column layout, dock
// layout) are not here: their owners keep them and register load/save steps with
// SettingsStore, using the frames ItemListFile, GroupSectionFile, RowListFile and
// ColumnLayoutFile.
struct Settings
{
    // "BaseConfig.ini"
    BaseConfig base;
    MessageTypes messageTypes;
    OperConfig oper;
    OtherConfig other;
    ProxyConfig proxy;
    MainFormPos mainFormPos;
    OrderPanelSeq orderPanelSeq;
    LossProfitConfig lossProfit;
    RiskConfig risk;
    // "HotKey.ini" (its MouseDbQuoteOrder values are also in BaseConfig.ini)
    HotKeyConfig hotKeys;
    // "ProductHotKey.ini"
    TInstrumentHotKeys productHotKeys;
    // "MarketStyle.ini", "AllListStyle.ini"
    MarketStyle marketStyle;
    ListStyles listStyles;
    // "Caption.ini" in "oem"
    CaptionConfig caption;

    bool operator==(const Settings &) const = default;
};

} // namespace velmora
