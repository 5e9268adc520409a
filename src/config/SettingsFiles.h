#pragma once

namespace velmora {

// File names of the settings and data files. All live in the home folder's "ini", except
// Caption.ini, which lives in "oem" (see HomeFolder).
struct SettingsFiles
{
    static constexpr const char *BaseConfig = "BaseConfig.ini";
    static constexpr const char *HotKey = "HotKey.ini";
    static constexpr const char *MarketStyle = "MarketStyle.ini";
    static constexpr const char *AllListStyle = "AllListStyle.ini";
    static constexpr const char *DataShowList = "DataShowList.ini";
    static constexpr const char *Dock = "Dock.ini";
    static constexpr const char *InstrumentGroup = "InstrumentGroup.ini";
    static constexpr const char *UserGroup = "userGroup.ini";
    static constexpr const char *ProductVolume = "ProductVolume.ini";
    static constexpr const char *GroupVolume = "GroupVolume.ini";
    static constexpr const char *ProductHotKey = "ProductHotKey.ini";
    static constexpr const char *OverPrice = "OverPrice.ini";
    static constexpr const char *LossProfit = "LossProfit.ini";
    static constexpr const char *LocalParkedCondition = "LocalParkedCondition.ini";
    static constexpr const char *Caption = "Caption.ini"; // in "oem"

    // Encrypted data files.
    static constexpr const char *AddressBook = "Server.dat";
    static constexpr const char *AccountList = "velmora.dat";
};

} // namespace velmora
