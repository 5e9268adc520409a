#pragma once

#include "config/IniSection.h"

#include <QList>
#include <QString>

namespace velmora {

// The frame of the files with one section per group, named "Group" followed by a number
// from 0: "InstrumentGroup.ini" (keys "ID", "Name", "Inst") and "userGroup.ini" (keys
// "groupname", "groupRefer", "moneyRefer", "TotayStaticFund", "Available", "UserList").
// The owner of each file gives the keys their meaning; IniSection gives typed reads.
class GroupSectionFile
{
public:
    explicit GroupSectionFile(QString path);

    // Every section whose name begins with "Group" (any letter case), in file order. A
    // missing or unreadable file gives an empty list.
    QList<IniSection> load() const;
    // Removes every "Group..." section and writes one section per entry, named "Group" + its
    // position from 0 (the sections' own names are ignored); other sections stay.
    bool save(const QList<IniSection> &groups) const;

    // The number of a "Group<n>" section name; -1 when the rest is not a number.
    static int groupNumber(const QString &sectionName);
    static QString sectionName(int number);

private:
    QString m_path;
};

} // namespace velmora
