/*
 * Holds the product hot-key pairs in a list capped at Slots entries, finds a product from a hot
 * key, and stores the list through ItemListFile as one "product|hotkey" value per slot.
 */
#include "config/TInstrumentHotKeys.h"

#include "config/ItemListFile.h"

namespace velmora {

void TInstrumentHotKeys::setPairs(QList<Pair> pairs)
{
    // Only the first Slots (601) pairs are kept.
    if (pairs.size() > Slots)
        pairs.resize(Slots);
    m_pairs = std::move(pairs);
}

QString TInstrumentHotKeys::ProductOf(const QString &hotKey) const
{
    const QString key = hotKey.trimmed();
    if (key.isEmpty())
        return {};
    for (const Pair &pair : m_pairs) {
        // The input is trimmed but stored keys are compared as stored; with duplicate hot keys the
        // earliest pair wins.
        if (pair.hotKey.compare(key, Qt::CaseInsensitive) == 0)
            return pair.product;
    }
    return {};
}

void TInstrumentHotKeys::load(const QString &path)
{
    QList<Pair> pairs;
    for (const ItemListFile::Item &item : ItemListFile(path, QString::fromLatin1(Section)).load()) {
        const qsizetype bar = item.value.indexOf(QLatin1Char('|'));
        // Skipped values: "IF|" (bar is last), "|if" (bar at 0) and "IF" (no bar). Splitting is at
        // the first bar, so "a|b|c" gives product "a" and hot key "b|c".
        if (bar <= 0 || bar == item.value.size() - 1)
            continue; // an empty pair is an unused slot
        pairs.append({item.value.left(bar), item.value.mid(bar + 1)});
    }
    setPairs(std::move(pairs));
}

bool TInstrumentHotKeys::save(const QString &path) const
{
    QList<ItemListFile::Item> items;
    // Slots are renumbered from 0, so gaps in the file's numbering close on the next save.
    for (qsizetype slot = 0; slot < m_pairs.size(); ++slot)
        items.append({int(slot), m_pairs[slot].product + QLatin1Char('|') + m_pairs[slot].hotKey});
    return ItemListFile(path, QString::fromLatin1(Section)).save(items);
}

} // namespace velmora
