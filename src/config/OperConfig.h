#pragma once

namespace velmora {

class IniFile;

// Section "OperConfig" of "BaseConfig.ini": order splitting and batch options.
struct OperConfig
{
    static constexpr const char *Section = "OperConfig";

    bool splitActive = false;
    int tSplit = 0;
    int intVolume = 1;
    int intTimes = 1;
    int calcVolumeDecimal = 0;
    bool marketPriceShow = false;
    bool orderBatchActive = false;

    void load(const IniFile &ini);
    void save(IniFile &ini) const;

    bool operator==(const OperConfig &) const = default;
};

} // namespace velmora
