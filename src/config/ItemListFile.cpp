/*
 * Reads and writes one section of numbered "Item" keys through IniFile. load() reads the whole
 * file and keeps, in file order, each entry whose key is "Item" plus digits and whose value is
 * non-empty. save() works inside IniFile::update and returns its result: it erases the section and
 * writes the items afresh, so numbers dropped from the list vanish from the file. saveValues()
 * numbers a plain list by position and hands it to save().
 */
#include "config/ItemListFile.h"

#include "config/IniFile.h"

namespace velmora {

namespace {

// "Item" + decimal digits, in any letter case.
std::optional<int> itemNumber(const QString &key)
{
    static const QString prefix = QStringLiteral("Item");
    if (key.size() <= prefix.size() || !key.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    // The digits are checked one by one so that a sign, as in "Item-1" or "Item+1", is refused
    // even though toInt would accept it.
    const QStringView digits = QStringView(key).sliced(prefix.size());
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    // toInt fails on overflow, so "Item99999999999" gives no number and the entry is skipped.
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

ItemListFile::ItemListFile(QString path, QString section)
    : m_path(std::move(path)), m_section(std::move(section))
{}

QList<ItemListFile::Item> ItemListFile::load() const
{
    IniFile ini(m_path);
    ini.load();
    QList<Item> items;
    const IniSection *section = ini.section(m_section);
    if (!section)
        return items;
    for (const IniSection::Entry &entry : section->entries()) {
        const std::optional<int> number = itemNumber(entry.first);
        if (!number || entry.second.isEmpty())
            continue;
        items.append({*number, entry.second});
    }
    return items;
}

bool ItemListFile::save(const QList<Item> &items) const
{
    return IniFile::update(m_path, [this, &items](IniFile &ini) {
        // Erasing first means an item missing from the new list does not survive from the old
        // section.
        ini.eraseSection(m_section);
        IniSection &section = ini.sectionForWrite(m_section);
        for (const Item &item : items)
            section.setValue(QStringLiteral("Item") + QString::number(item.number), item.value);
    });
}

bool ItemListFile::saveValues(const QStringList &values) const
{
    QList<Item> items;
    items.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        items.append({static_cast<int>(i), values.at(i)});
    return save(items);
}

} // namespace velmora
