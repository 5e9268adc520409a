/*
 * Reads and writes the window geometry keys, keeping an absent key apart from a present one so the
 * window can choose its own placement.
 */
#include "config/MainFormPos.h"

#include "config/IniFile.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr const char *KeyX = "MainformPositionX";
constexpr const char *KeyY = "MainformPositionY";
constexpr const char *KeyWidth = "MainformPositionWidth";
constexpr const char *KeyHeight = "MainformPositionHeight";

std::optional<int> read(const IniFile &ini, const char *key)
{
    const QString section = QString::fromLatin1(MainFormPos::Section);
    // contains() is checked first so a missing key gives nullopt; a present but unreadable value
    // also gives nullopt through parseInt.
    if (!ini.contains(section, QString::fromLatin1(key)))
        return std::nullopt;
    return IniSection::parseInt(ini.value(section, QString::fromLatin1(key)));
}

void write(IniFile &ini, const char *key, const std::optional<int> &value)
{
    // An unset value is skipped, so a key already in the file is left as it is rather than
    // removed.
    if (value)
        ini.setInt(QString::fromLatin1(MainFormPos::Section), QString::fromLatin1(key), *value);
}

} // namespace

void MainFormPos::load(const IniFile &ini)
{
    x = read(ini, KeyX);
    y = read(ini, KeyY);
    width = read(ini, KeyWidth);
    height = read(ini, KeyHeight);
    // Only the position is clamped: x = -20 becomes 0, while width = -20 stays -20.
    if (x)
        x = std::max(*x, 0);
    if (y)
        y = std::max(*y, 0);
}

void MainFormPos::save(IniFile &ini) const
{
    write(ini, KeyX, x);
    write(ini, KeyY, y);
    write(ini, KeyWidth, width);
    write(ini, KeyHeight, height);
}

} // namespace velmora
