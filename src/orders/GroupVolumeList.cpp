/*
 * Holds the group volume entries in order and converts them to and from the item values of one ini
 * section. Every path that adds an entry goes through cut (setEntries, append, and Load via
 * ParseValue), so group and code never exceed MaxTextLength.
 */
#include "orders/GroupVolumeList.h"

#include "config/ItemListFile.h"

namespace velmora {

GroupVolumeList::Entry GroupVolumeList::cut(Entry entry)
{
    entry.group.truncate(MaxTextLength);
    entry.code.truncate(MaxTextLength);
    return entry;
}

void GroupVolumeList::setEntries(const QList<Entry> &entries)
{
    m_entries.clear();
    for (const Entry &entry : entries)
        m_entries.append(cut(entry));
}

void GroupVolumeList::append(const Entry &entry)
{
    m_entries.append(cut(entry));
}

std::optional<GroupVolumeList::Entry> GroupVolumeList::ParseValue(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QStringList pieces = text.split(QLatin1Char('|'));
    // Only the whole value is trimmed, so group and code keep any spaces next to the bars, while
    // the volume piece is trimmed again: " G|IF| 5 |x" gives group G, code IF, volume 5.
    if (pieces.size() < 3 || pieces[0].isEmpty() || pieces[1].isEmpty())
        return std::nullopt;
    bool ok = false;
    const int volume = pieces[2].trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return cut(Entry{pieces[0], pieces[1], volume});
}

void GroupVolumeList::Load(const QString &path)
{
    m_entries.clear();
    const QList<ItemListFile::Item> items = ItemListFile(path, QString::fromLatin1(Section)).load();
    for (const ItemListFile::Item &item : items) {
        if (const std::optional<Entry> entry = ParseValue(item.value))
            m_entries.append(*entry);
    }
}

bool GroupVolumeList::Save(const QString &path) const
{
    QList<ItemListFile::Item> items;
    // The item's position is the list index, so a skipped entry leaves a gap in the numbering.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        if (entry.group.isEmpty() || entry.code.isEmpty())
            continue;
        items.append({int(i), entry.group + QLatin1Char('|') + entry.code + QLatin1Char('|') +
                                  QString::number(entry.volume)});
    }
    return ItemListFile(path, QString::fromLatin1(Section)).save(items);
}

} // namespace velmora
