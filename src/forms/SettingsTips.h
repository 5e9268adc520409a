#pragma once

#include <QList>
#include <QString>

namespace velmora {

// The tips of the settings dialog: one or two lines per control, shown while the pointer is
// over the control.
class SettingsTips
{
public:
    struct Tip
    {
        const char *control; // object name of the control (or of its label)
        const char *first;
        const char *second; // empty when the tip has one line
    };
    // In the order the controls are tested.
    static const QList<Tip> &tips();
    // Null when the control has no tip.
    static const Tip *find(const QString &control);
    // The line shown on a page change: on "快捷键" the clearing hint, else empty.
    static QString pageHint(bool hotKeyPage);
};

} // namespace velmora
