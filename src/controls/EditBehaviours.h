#pragma once

#include <functional>

class QDateTimeEdit;
class QLineEdit;

namespace velmora {

// Behaviours attached to ordinary edit boxes. Each installs one handler on the edit and
// replaces the one an earlier call of the same function installed.
class EditBehaviours
{
public:
    // Kind 1 accepts only the digits, "-" and backspace; kind 2 also "."; any other kind
    // removes the filter. A refused character is swallowed; keys that type nothing (arrows,
    // Enter, shortcuts) pass. Neither the place of "-" nor the count of "." is checked.
    static void SetNumericFilter(QLineEdit *edit, int kind);
    static void SetRightAligned(QLineEdit *edit);
    // A left-button release over the edit with nothing selected runs `enter` again (the
    // order panels' volume fields select their whole text that way).
    static void SetEnterOnClick(QLineEdit *edit, std::function<void()> enter);
    // A click into a time or date box selects the section under the pointer, so digits typed
    // next replace it (Qt leaves the caret inside the full section, where a digit is refused);
    // a separator typed right after a section filled itself is taken as read, so "14:35:20"
    // typed whole gives 14:35:20.
    static void SetSelectSectionOnClick(QDateTimeEdit *edit);
};

} // namespace velmora
