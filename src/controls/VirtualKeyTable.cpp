/*
 * Holds the fixed table of key codes and names, and the translation from Qt key values to those
 * codes. Lookups by code scan the table in order, so where a code repeats the first entry wins.
 * FromQtKey tries in turn the keypad codes (for keypad keys only), letters and digits whose Qt
 * value is already the code, the function keys and then two pair tables; the first match wins and
 * 0 means no code. ShortcutText and MainDigit work on codes alone.
 */
#include "controls/VirtualKeyTable.h"

#include <Qt>

#include <array>
#include <utility>

namespace velmora {

namespace {

// Unsorted, with 44 listed twice: Find returns the first, so Name(44) is "Snapshot". Code 0 has an
// empty name, so Contains(0) is true.
constexpr VirtualKeyTable::Entry kEntries[VirtualKeyTable::Count] = {
    {0, ""},          {3, "Cancel"},     {8, "Back"},      {9, "Tab"},         {12, "Clear"},
    {13, "Return"},   {19, "Pause"},     {20, "Capital"},  {27, "Escape"},     {32, "Space"},
    {33, "Prior"},    {34, "Next"},      {35, "End"},      {36, "Home"},       {37, "Left"},
    {38, "Up"},       {39, "Right"},     {40, "Down"},     {41, "Select"},     {43, "Execute"},
    {44, "Snapshot"}, {45, "Insert"},    {46, "Delete"},   {47, "Help"},       {48, "0"},
    {49, "1"},        {50, "2"},         {51, "3"},        {52, "4"},          {53, "5"},
    {54, "6"},        {55, "7"},         {56, "8"},        {57, "9"},          {65, "A"},
    {66, "B"},        {67, "C"},         {68, "D"},        {69, "E"},          {70, "F"},
    {71, "G"},        {72, "H"},         {73, "I"},        {74, "J"},          {75, "K"},
    {76, "L"},        {77, "M"},         {78, "N"},        {79, "O"},          {80, "P"},
    {81, "Q"},        {82, "R"},         {83, "S"},        {84, "T"},          {85, "U"},
    {86, "V"},        {87, "W"},         {88, "X"},        {89, "Y"},          {90, "Z"},
    {91, "win"},      {96, "Numpad0"},   {97, "Numpad1"},  {98, "Numpad2"},    {99, "Numpad3"},
    {100, "Numpad4"}, {101, "Numpad5"},  {102, "Numpad6"}, {103, "Numpad7"},   {104, "Numpad8"},
    {105, "Numpad9"}, {106, "Multiply"}, {107, "Add"},     {108, "Separator"}, {109, "Subtract"},
    {110, "Decimal"}, {111, "Divide"},   {112, "F1"},      {113, "F2"},        {114, "F3"},
    {115, "F4"},      {116, "F5"},       {117, "F6"},      {118, "F7"},        {119, "F8"},
    {120, "F9"},      {121, "F10"},      {122, "F11"},     {123, "F12"},       {124, "F13"},
    {125, "F14"},     {126, "F15"},      {127, "F16"},     {128, "F17"},       {129, "F18"},
    {130, "F19"},     {131, "F20"},      {132, "F21"},     {133, "F22"},       {134, "F23"},
    {135, "F24"},     {144, "Numlock"},  {145, "Scroll"},  {93, "Apps"},       {192, "~"},
    {187, "="},       {189, "-"},        {219, "["},       {221, "]"},         {220, "\\"},
    {186, ";"},       {222, "'"},        {188, ","},       {190, "."},         {191, "/"},
    {17, "Ctrl"},     {16, "Shift"},     {18, "Alt"},      {44, "Print"},
};

// Qt keys whose code is not their own character. Shifted characters of the main keys name the
// key under them, as the code of a key does not depend on Shift.
constexpr std::array<std::pair<int, int>, 60> kQtKeys = {{
    {Qt::Key_Cancel, 3},        {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},       {Qt::Key_Clear, 12},       {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},        {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},       {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},     {Qt::Key_End, 35},         {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},         {Qt::Key_Up, 38},          {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},         {Qt::Key_Select, 41},      {Qt::Key_Execute, 43},
    {Qt::Key_Print, 44},        {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},         {Qt::Key_Meta, 91},        {Qt::Key_Super_L, 91},
    {Qt::Key_Menu, 93},         {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Shift, 16},        {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},
    {Qt::Key_QuoteLeft, 192},   {Qt::Key_AsciiTilde, 192}, {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},        {Qt::Key_Minus, 189},      {Qt::Key_Underscore, 189},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},  {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},  {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},
    {Qt::Key_Semicolon, 186},   {Qt::Key_Colon, 186},      {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},    {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},
    {Qt::Key_Period, 190},      {Qt::Key_Greater, 190},    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},    {Qt::Key_Exclam, '1'},     {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},  {Qt::Key_Dollar, '4'},     {Qt::Key_Percent, '5'},
}};

// The rest of the shifted digits.
constexpr std::array<std::pair<int, int>, 5> kShiftedDigits = {{
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
}};

// Keypad digits arrive as the main digit keys with the keypad flag, so Qt::Key_7 maps to 103
// (Numpad7). Keypad Enter maps to 13, the code Return has; 0 means a key this list does not know.
int keypadCode(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 96 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Period:
    case Qt::Key_Delete: // the keypad's "." with Num Lock off
        return 110;
    case Qt::Key_Slash:
        return 111;
    case Qt::Key_Enter:
        return 13;
    default:
        return 0;
    }
}

} // namespace

const VirtualKeyTable::Entry *VirtualKeyTable::entries()
{
    // Points to Count entries.
    return kEntries;
}

const VirtualKeyTable::Entry *VirtualKeyTable::Find(int code)
{
    // A linear scan, since the table is unsorted.
    for (const Entry &entry : kEntries) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

QString VirtualKeyTable::Name(int code)
{
    const Entry *entry = Find(code);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

QString VirtualKeyTable::ShortcutText(int value)
{
    // The low 8 bits are the key and 0x2000, 0x4000 and 0x8000 the modifiers, so 0x6041 gives
    // "Ctrl+Shift+A"; bits 0x100 to 0x1FFF are ignored.
    const int code = value & 0xFF;
    // Code 0 is refused explicitly, as the table lists it.
    if (code == 0 || !Contains(code))
        return {};
    QString text;
    // The names always come in the order Ctrl, Shift, Alt, whatever the bits' order.
    if (value & Ctrl)
        text += QStringLiteral("Ctrl+");
    if (value & Shift)
        text += QStringLiteral("Shift+");
    if (value & Alt)
        text += QStringLiteral("Alt+");
    return text + Name(code);
}

int VirtualKeyTable::FromQtKey(int qtKey, bool keypad)
{
    if (keypad) {
        // A keypad key keypadCode does not know falls through to the main mapping below.
        if (const int code = keypadCode(qtKey))
            return code;
    }
    // Qt's letter and digit key values are the character codes 65-90 and 48-57, the same as the
    // table's codes.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    // Qt::Key_Plus off the keypad gives 187 here; from the keypad it was taken above as 107.
    for (const auto &[key, code] : kQtKeys) {
        if (key == qtKey)
            return code;
    }
    // Shift+0's ")" gives '0' (48).
    for (const auto &[key, code] : kShiftedDigits) {
        if (key == qtKey)
            return code;
    }
    // THotAllKey::capture drops a 0.
    return 0;
}

int VirtualKeyTable::MainDigit(int code)
{
    // Subtracting 48 maps 96-105 onto 48-57: Numpad4 (100) gives 52, "4".
    return code >= 96 && code <= 105 ? code - 48 : code;
}

} // namespace velmora
