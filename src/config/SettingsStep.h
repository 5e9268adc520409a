#pragma once

#include <QString>

namespace velmora {

// The named steps in which the settings files are loaded and saved. SettingsStore runs them
// in the loading order and the saving order; each subsystem that owns a file's content
// registers the loader and saver of its step there.
enum class SettingsStep {
    MessageTypes,         // BaseConfig.ini: notice types                 (built in)
    MainFormPos,          // BaseConfig.ini [MainFormPos]                 (built in)
    OrderPanelSeq,        // BaseConfig.ini [OrderPanelSeq]               (built in)
    HotKeys,              // HotKey.ini keys and mouse settings           (built in)
    InstrumentGroup,      // InstrumentGroup.ini                          (instrument groups)
    DataShowList,         // DataShowList.ini                             (main window)
    MarketStyle,          // MarketStyle.ini                              (built in)
    AllListStyle,         // AllListStyle.ini                             (built in)
    TabShortcuts,         // HotKey.ini [TabFastkeys]                     (built in)
    ProductVolume,        // ProductVolume.ini                            (default volumes)
    ProductHotKey,        // ProductHotKey.ini                            (hot keys)
    ConditionShortcuts,   // HotKey.ini [CondituonsOrderHotKey]           (built in)
    OperConfig,           // BaseConfig.ini [OperConfig]                  (built in)
    BaseConfig,           // BaseConfig.ini [BaseConfig] [Risk]           (built in)
    LossProfitSection,    // BaseConfig.ini [LossProfit]                  (built in)
    FilterShortcuts,      // HotKey.ini [FilterFastkeys] [ReferPriceFastkeys] (built in)
    UserGroup,            // userGroup.ini                                (account groups)
    OverPrice,            // OverPrice.ini                                (re-order)
    GroupVolume,          // GroupVolume.ini                              (default volumes)
    LossProfitFile,       // LossProfit.ini                               (stop levels)
    Other,                // BaseConfig.ini [Other]: loaded only          (built in)
    Dock,                 // Dock.ini                                     (main window)
    LocalParkedCondition, // LocalParkedCondition.ini                   (conditional orders)
};

QString settingsStepName(SettingsStep step);

} // namespace velmora
