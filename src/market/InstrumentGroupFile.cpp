/*
 * Converts between group lines of the form "[Name]Inst" and the ini sections that GroupSectionFile
 * reads and writes, with Load and Save as the two directions.
 */
#include "market/InstrumentGroupFile.h"

#include "config/GroupSectionFile.h"

namespace velmora {

QStringList InstrumentGroupFile::LinesOf(const QList<IniSection> &sections)
{
    QStringList lines;
    for (const IniSection &section : sections) {
        lines.append(QLatin1Char('[') + section.value(QStringLiteral("Name")) + QLatin1Char(']') +
                     section.value(QStringLiteral("Inst")));
    }
    return lines;
}

QList<IniSection> InstrumentGroupFile::SectionsOf(const QStringList &groupLines)
{
    QList<IniSection> sections;
    for (qsizetype i = 0; i < groupLines.size(); ++i) {
        const QString &line = groupLines.at(i);
        // For example, "x[G1]ab" gives Name "G1" and Inst "ab", and text before '[' is dropped. A
        // line lacking '[' or a later ']' still gives a section, with empty Name and Inst, so
        // sections match lines one to one and ID equals the line index.
        const qsizetype open = line.indexOf(QLatin1Char('['));
        const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char(']'), open + 1);
        IniSection section(GroupSectionFile::sectionName(int(i)));
        section.setInt(QStringLiteral("ID"), int(i));
        section.setValue(QStringLiteral("Name"),
                         close < 0 ? QString() : line.mid(open + 1, close - open - 1));
        section.setValue(QStringLiteral("Inst"), close < 0 ? QString() : line.mid(close + 1));
        sections.append(section);
    }
    return sections;
}

QStringList InstrumentGroupFile::Load(const QString &path)
{
    return LinesOf(GroupSectionFile(path).load());
}

bool InstrumentGroupFile::Save(const QString &path, const QStringList &groupLines)
{
    return GroupSectionFile(path).save(SectionsOf(groupLines));
}

} // namespace velmora
