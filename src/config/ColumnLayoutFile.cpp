/*
 * Reads and writes one grid's column layout in an INI file. load picks the grid section's keys
 * that start with "Col" and parses each value with parse. save rebuilds the section from format
 * output inside IniFile::update.
 */
#include "config/ColumnLayoutFile.h"

#include "config/IniFile.h"

namespace velmora {

namespace {

// Accepts whatever IniSection::parseBool accepts first, then the words true and false in any case,
// after trimming spaces. Anything else yields no value.
std::optional<bool> parseBooleanText(const QString &text)
{
    if (const std::optional<bool> number = IniSection::parseBool(text))
        return number;
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace

ColumnLayoutFile::ColumnLayoutFile(QString path) : m_path(std::move(path)) {}

bool ColumnLayoutFile::parse(const QString &value, Column *column)
{
    // The caption comes first and may hold "|" itself: take the four numbers from the end.
    const QStringList fields = value.split(QLatin1Char('|'));
    // Four numeric fields plus at least one caption field are needed. A caption that holds bars
    // produces more than five fields.
    if (fields.size() < 5)
        return false;
    const qsizetype n = fields.size();
    const std::optional<int> id = IniSection::parseInt(fields.at(n - 4));
    const std::optional<int> width = IniSection::parseInt(fields.at(n - 3));
    const std::optional<bool> visible = parseBooleanText(fields.at(n - 2));
    const std::optional<int> alignment = IniSection::parseInt(fields.at(n - 1));
    if (!id || !width || !visible || !alignment)
        return false;
    // Example: "A|B|3|80|-1|1" gives caption "A|B", id 3, width 80, visible true and alignment 1.
    column->caption = fields.mid(0, n - 4).join(QLatin1Char('|'));
    column->id = *id;
    column->width = *width;
    column->visible = *visible;
    column->alignment = *alignment;
    return true;
}

QString ColumnLayoutFile::format(const Column &column)
{
    // Concatenation, not arg(): a caption may itself hold "%1".
    const QChar bar = QLatin1Char('|');
    // Visible is written as -1 or 0, which parse reads back through the integer rule.
    return column.caption + bar + QString::number(column.id) + bar + QString::number(column.width) +
           bar + QString::number(column.visible ? -1 : 0) + bar + QString::number(column.alignment);
}

QList<ColumnLayoutFile::Column> ColumnLayoutFile::load(const QString &grid) const
{
    IniFile ini(m_path);
    ini.load();
    QList<Column> columns;
    const IniSection *section = ini.section(grid);
    if (!section)
        return columns;
    for (const IniSection::Entry &entry : section->entries()) {
        // Keys are matched by prefix, not by number, so columns come in the section's entry order.
        // Entries that do not parse are dropped silently.
        if (!entry.first.startsWith(QStringLiteral("Col"), Qt::CaseInsensitive))
            continue;
        Column column;
        if (parse(entry.second, &column))
            columns.append(column);
    }
    return columns;
}

bool ColumnLayoutFile::save(const QString &grid, const QList<Column> &columns) const
{
    return IniFile::update(m_path, [&grid, &columns](IniFile &ini) {
        // Erasing first removes Col keys beyond the new count that a longer earlier layout left
        // behind.
        ini.eraseSection(grid);
        IniSection &section = ini.sectionForWrite(grid);
        for (qsizetype i = 0; i < columns.size(); ++i)
            section.setValue(QStringLiteral("Col") + QString::number(i), format(columns.at(i)));
    });
}

} // namespace velmora
