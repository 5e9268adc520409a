#pragma once

#include <QString>

class QKeyEvent;

namespace velmora {

// Stored shortcut values (a virtual key code in the low byte plus 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt) against Qt key events, and their names for the panel hints.
class ShortcutKeys
{
public:
    static constexpr int Shift = 0x2000;
    static constexpr int Ctrl = 0x4000;
    static constexpr int Alt = 0x8000;

    // The stored value of a key press; 0 when the key has no virtual key code.
    static int ValueOf(const QKeyEvent *event);
    // "A", "F5", "Num 1", "Ctrl+Shift+B"; empty for 0.
    static QString Text(int value);
};

} // namespace velmora
