#pragma once

#include "config/IniSection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// "InstrumentGroup.ini": one section "Group<n>" per group, in group order, with the keys "ID"
// (n), "Name" (the group name) and "Inst" (the members as code;name| pieces).
class InstrumentGroupFile
{
public:
    // The group lines of the file's "Group..." sections, in file order: "[" Name "]" Inst.
    // A missing file gives no lines (the quote board then makes the default group).
    static QStringList Load(const QString &path);
    // Replaces every "Group..." section by one section per line; other sections stay.
    static bool Save(const QString &path, const QStringList &groupLines);

    static QStringList LinesOf(const QList<IniSection> &sections);
    static QList<IniSection> SectionsOf(const QStringList &groupLines);
};

} // namespace velmora
