#pragma once

#include <optional>

namespace velmora {

class IniFile;

// Section "MainFormPos" of "BaseConfig.ini": the main window's place and size. A value not
// in the file stays empty: the window then takes its first-run size, or is centred on the
// screen. Negative positions read as 0.
struct MainFormPos
{
    static constexpr const char *Section = "MainFormPos";

    std::optional<int> x;      // "MainformPositionX"
    std::optional<int> y;      // "MainformPositionY"
    std::optional<int> width;  // "MainformPositionWidth"
    std::optional<int> height; // "MainformPositionHeight"

    void load(const IniFile &ini);
    // Writes the values that are set.
    void save(IniFile &ini) const;

    bool operator==(const MainFormPos &) const = default;
};

} // namespace velmora
