/*
 * Reads and writes a list of text rows kept as "row"-prefixed keys of one INI section, and turns
 * each row into its "|"-terminated fields and back. load() and save() each build their own IniFile
 * from the stored path, so no state is shared between calls.
 */
#include "config/RowListFile.h"

#include "config/IniFile.h"

namespace velmora {

RowListFile::RowListFile(QString path) : m_path(std::move(path)) {}

QStringList RowListFile::load() const
{
    IniFile ini(m_path);
    ini.load();
    QStringList rows;
    const IniSection *section = ini.section(QString::fromLatin1(Section));
    if (!section)
        return rows;
    for (const IniSection::Entry &entry : section->entries()) {
        // Keys not starting with "row" in any case are skipped; rows come in file order, not in
        // the order of the number after "row".
        if (!entry.first.startsWith(QStringLiteral("row"), Qt::CaseInsensitive))
            continue;
        // An empty value ends the list, so any rows after it are dropped.
        if (entry.second.isEmpty())
            break;
        rows.append(entry.second);
    }
    return rows;
}

bool RowListFile::save(const QStringList &rows) const
{
    // A new file rather than an update: the file holds nothing but the rows.
    IniFile ini(m_path);
    IniSection &section = ini.sectionForWrite(QString::fromLatin1(Section));
    for (qsizetype i = 0; i < rows.size(); ++i)
        section.setValue(QStringLiteral("row") + QString::number(i), rows.at(i));
    return ini.save();
}

QStringList RowListFile::splitFields(const QString &value)
{
    QStringList fields = value.split(QLatin1Char('|'));
    // The trailing "|" leaves an empty last piece: "a|b|" splits into {"a", "b", ""} and becomes
    // {"a", "b"}; an empty value gives an empty list.
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

QString RowListFile::joinFields(const QStringList &fields)
{
    QString value;
    // An empty list gives an empty string, which load() then takes as the end of the rows.
    for (const QString &field : fields)
        value += field + QLatin1Char('|');
    return value;
}

} // namespace velmora
