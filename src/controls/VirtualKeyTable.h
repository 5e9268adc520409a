#pragma once

#include <QString>

namespace velmora {

// The key codes a hot key may hold (Windows virtual-key codes, kept so the settings files keep
// their meaning) with the names the capture control and the panel captions show, and the way
// from a Qt key to such a code.
class VirtualKeyTable
{
public:
    static constexpr int Count = 119;
    static constexpr int Shift = 0x2000;
    static constexpr int Ctrl = 0x4000;
    static constexpr int Alt = 0x8000;

    struct Entry
    {
        int code;
        const char *name;
    };

    static const Entry *entries();
    // The first entry with this code; null when the table has none.
    static const Entry *Find(int code);
    static bool Contains(int code) { return Find(code) != nullptr; }
    // The table's name of a plain code; empty when not listed.
    static QString Name(int code);
    // "Ctrl+Shift+A": the table's name behind the modifier names; empty for 0 or an unlisted
    // key.
    static QString ShortcutText(int value);

    // The code of a Qt key (`keypad`: the key came from the numeric keypad); 0 when the key
    // has no code of its own.
    static int FromQtKey(int qtKey, bool keypad);
    // Numeric-keypad digits (96-105) as the main digits (48-57); other codes unchanged.
    static int MainDigit(int code);
};

} // namespace velmora
