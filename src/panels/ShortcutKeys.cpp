/*
 * Turns a Qt key event into the stored shortcut number, and a stored number back into a readable
 * name. virtualKey maps the Qt key to the low-byte code and ValueOf adds the modifier bits.
 * keyName reverses the low byte for Text, so a value made by ValueOf reads back as the keys
 * pressed.
 */
#include "panels/ShortcutKeys.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace velmora {

namespace {

// Keys whose virtual key code is not their character.
constexpr std::array<std::pair<int, int>, 33> kSpecialKeys = {{
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},          {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Escape, 0x1B},       {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22},     {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},         {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},         {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},    {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, 0xBC},     {Qt::Key_Minus, 0xBD},        {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},     {Qt::Key_QuoteLeft, 0xC0},    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC}, {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_Plus, 0xBB},      {Qt::Key_Asterisk, 0x6A},     {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},  {Qt::Key_Print, 0x2C},        {Qt::Key_NumLock, 0x90},
}};

int virtualKey(int key, bool keypad)
{
    if (keypad) {
        // Keypad digits and operators get their own codes, so Num 1 and the top-row 1 are stored
        // as different shortcuts.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0x60 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk:
            return 0x6A;
        case Qt::Key_Plus:
            return 0x6B;
        case Qt::Key_Minus:
            return 0x6D;
        case Qt::Key_Period:
            return 0x6E;
        case Qt::Key_Slash:
            return 0x6F;
        default:
            break;
        }
    }
    // Qt's codes for A to Z and 0 to 9 are their ASCII characters, which are also the stored
    // codes.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    // F1 to F24 map to 0x70 to 0x87, the range that keyName turns back into F1 to F24.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    // Plus shares 0xBB with Equal, so both read back as "=".
    for (const auto &[qtKey, vk] : kSpecialKeys) {
        if (qtKey == key)
            return vk;
    }
    // 0 marks a key with no code; ValueOf then returns 0 and Text returns empty.
    return 0;
}

QString keyName(int vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return QString(QLatin1Char(char(vk)));
    if (vk >= 0x70 && vk <= 0x87)
        return QStringLiteral("F") + QString::number(vk - 0x70 + 1);
    if (vk >= 0x60 && vk <= 0x69)
        return QStringLiteral("Num ") + QString::number(vk - 0x60);
    switch (vk) {
    case 0x08:
        return QStringLiteral("BkSp");
    case 0x09:
        return QStringLiteral("Tab");
    case 0x0D:
        return QStringLiteral("Enter");
    case 0x1B:
        return QStringLiteral("Esc");
    case 0x20:
        return QStringLiteral("Space");
    case 0x21:
        return QStringLiteral("PgUp");
    case 0x22:
        return QStringLiteral("PgDn");
    case 0x23:
        return QStringLiteral("End");
    case 0x24:
        return QStringLiteral("Home");
    case 0x25:
        return QStringLiteral("Left");
    case 0x26:
        return QStringLiteral("Up");
    case 0x27:
        return QStringLiteral("Right");
    case 0x28:
        return QStringLiteral("Down");
    case 0x2D:
        return QStringLiteral("Ins");
    case 0x2E:
        return QStringLiteral("Del");
    case 0x6A:
        return QStringLiteral("Num *");
    case 0x6B:
        return QStringLiteral("Num +");
    case 0x6D:
        return QStringLiteral("Num -");
    case 0x6E:
        return QStringLiteral("Num Del");
    case 0x6F:
        return QStringLiteral("Num /");
    case 0xBA:
        return QStringLiteral(";");
    case 0xBB:
        return QStringLiteral("=");
    case 0xBC:
        return QStringLiteral(",");
    case 0xBD:
        return QStringLiteral("-");
    case 0xBE:
        return QStringLiteral(".");
    case 0xBF:
        return QStringLiteral("/");
    case 0xC0:
        return QStringLiteral("`");
    case 0xDB:
        return QStringLiteral("[");
    case 0xDC:
        return QStringLiteral("\\");
    case 0xDD:
        return QStringLiteral("]");
    case 0xDE:
        return QStringLiteral("'");
    default:
        // Codes without a name show as # and the decimal number, so Pause (0x13) reads "#19".
        return QStringLiteral("#") + QString::number(vk);
    }
}

} // namespace

int ShortcutKeys::ValueOf(const QKeyEvent *event)
{
    // The keypad flag only changes which code is chosen; it is not kept in the value.
    const int vk = virtualKey(event->key(), event->modifiers() & Qt::KeypadModifier);
    if (vk == 0)
        return 0;
    // Modifier bits sit above the low byte: Ctrl+Shift+B is 0x42 | 0x2000 | 0x4000 = 0x6042.
    int value = vk;
    if (event->modifiers() & Qt::ShiftModifier)
        value |= Shift;
    if (event->modifiers() & Qt::ControlModifier)
        value |= Ctrl;
    if (event->modifiers() & Qt::AltModifier)
        value |= Alt;
    return value;
}

QString ShortcutKeys::Text(int value)
{
    // Bits between the low byte and the modifier flags are ignored.
    const int vk = value & 0xFF;
    if (vk == 0)
        return {};
    QString text;
    // Prefixes always come in the order Ctrl, Shift, Alt, whatever order the keys were pressed in,
    // so 0x6042 reads "Ctrl+Shift+B".
    if (value & Ctrl)
        text += QStringLiteral("Ctrl+");
    if (value & Shift)
        text += QStringLiteral("Shift+");
    if (value & Alt)
        text += QStringLiteral("Alt+");
    return text + keyName(vk);
}

} // namespace velmora
