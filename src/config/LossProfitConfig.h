#pragma once

#include <array>

namespace velmora {

class IniFile;

// Section "LossProfit" of "BaseConfig.ini": the stop-loss and take-profit settings. Index 0
// of each array is key number 1 ("LossPoint1", "LossChk1", ...).
struct LossProfitConfig
{
    static constexpr const char *Section = "LossProfit";

    int lossType = 0;
    int lossFlag = 0;
    std::array<int, 4> lossPoint = {};
    int profitType = 0;
    int profitFlag = 0;
    std::array<int, 4> profitPoint = {};
    std::array<bool, 3> lossChk = {};
    std::array<bool, 3> profitChk = {};
    // "LossProfitActive": the levels act (off: they are only recorded, as before the switch)
    bool active = false;

    void load(const IniFile &ini);
    // Writes every key of the section.
    void save(IniFile &ini) const;

    bool operator==(const LossProfitConfig &) const = default;
};

} // namespace velmora
