#pragma once

#include <array>

namespace velmora {

class IniFile;

// Section "OrderPanelSeq" of "BaseConfig.ini": the order panel style and, per style, the
// order of the six fields of the main panel (field numbers 0 to 5).
struct OrderPanelSeq
{
    static constexpr const char *Section = "OrderPanelSeq";
    static constexpr int StyleCount = 3;
    static constexpr int FieldCount = 6;
    using FieldOrder = std::array<int, FieldCount>;

    // 0 the main order panel, 1 and 2 the fast order window; anything else reads as 0.
    int defStyle = 0;
    // Per style: "YS_OrderPanel" + digit, "JSD_OrderPanel" + digit, "WL_OrderPanel" + digit.
    std::array<FieldOrder, StyleCount> fieldOrder = {
        FieldOrder{0, 1, 2, 3, 4, 5}, FieldOrder{0, 1, 2, 3, 4, 5}, FieldOrder{0, 1, 2, 3, 4, 5}};

    void load(const IniFile &ini);
    void save(IniFile &ini) const;

    static int normalizedStyle(int style);

    bool operator==(const OrderPanelSeq &) const = default;
};

} // namespace velmora
