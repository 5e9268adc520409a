/*
 * Manages the sections of one INI file whose names start with "Group" in any case. load copies
 * them in file order. save, inside IniFile::update, erases every such section and writes the given
 * list back as Group0, Group1 and so on, leaving other sections in place.
 */
#include "config/GroupSectionFile.h"

#include "config/IniFile.h"

namespace velmora {

namespace {

const QString &groupPrefix()
{
    static const QString prefix = QStringLiteral("Group");
    return prefix;
}

bool isGroupSection(const QString &name)
{
    return name.startsWith(groupPrefix(), Qt::CaseInsensitive);
}

} // namespace

GroupSectionFile::GroupSectionFile(QString path) : m_path(std::move(path)) {}

QList<IniSection> GroupSectionFile::load() const
{
    IniFile ini(m_path);
    ini.load();
    QList<IniSection> groups;
    for (const IniSection &section : ini.sections()) {
        if (isGroupSection(section.name()))
            groups.append(section);
    }
    return groups;
}

bool GroupSectionFile::save(const QList<IniSection> &groups) const
{
    return IniFile::update(m_path, [&groups](IniFile &ini) {
        // The names are copied first, so erasing sections does not disturb the list being walked.
        const QStringList names = ini.sectionNames();
        for (const QString &name : names) {
            if (isGroupSection(name))
                ini.eraseSection(name);
        }
        for (qsizetype i = 0; i < groups.size(); ++i) {
            // Renumbering drops the old names: groups loaded from Group3 and Group7 are saved as
            // Group0 and Group1.
            IniSection &section = ini.sectionForWrite(sectionName(static_cast<int>(i)));
            for (const IniSection::Entry &entry : groups.at(i).entries())
                section.setValue(entry.first, entry.second);
        }
    });
}

int GroupSectionFile::groupNumber(const QString &name)
{
    // A bare "Group" has no digits and gives -1.
    if (!isGroupSection(name) || name.size() == groupPrefix().size())
        return -1;
    const QStringView digits = QStringView(name).sliced(groupPrefix().size());
    // Only ASCII digits pass, so signs and spaces are refused before toInt. For example, "group12"
    // gives 12 and "Group1a" gives -1.
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    // ok is false when the digits overflow int, which also gives -1.
    return ok ? number : -1;
}

QString GroupSectionFile::sectionName(int number)
{
    return groupPrefix() + QString::number(number);
}

} // namespace velmora
