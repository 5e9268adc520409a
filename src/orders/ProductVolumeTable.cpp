/*
 * Keeps 601 fixed slots and moves them between the file and editors. Load fills slots by file
 * position, and Save writes only named slots under their slot number. namedSlots packs the named
 * slots for editing, and assign unpacks them from slot 0, so gaps disappear after an edit. clear
 * resets every slot to an empty name and volume 0.
 */
#include "orders/ProductVolumeTable.h"

#include "config/ItemListFile.h"

namespace velmora {

void ProductVolumeTable::clear()
{
    m_slots.fill(Slot{});
}

int ProductVolumeTable::find(const QString &name) const
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < SlotCount; ++i) {
        if (m_slots[i].name == name)
            return i;
    }
    return -1;
}

QList<ProductVolumeTable::Slot> ProductVolumeTable::namedSlots() const
{
    QList<Slot> rows;
    for (const Slot &slot : m_slots) {
        if (!slot.name.isEmpty())
            rows.append(slot);
    }
    return rows;
}

bool ProductVolumeTable::assign(const QList<Slot> &rows)
{
    if (rows.size() > SlotCount)
        return false;
    clear();
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_slots[i] = rows[i];
    return true;
}

ProductVolumeTable::Slot ProductVolumeTable::ParseValue(const QString &value)
{
    Slot slot;
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        // A value without a bar becomes an unused slot with volume 1. Examples: "rb|5" gives rb/5,
        // "rb|x" gives rb/1, and "rb" gives an empty name with 1.
        slot.volume = 1;
        return slot;
    }
    slot.name = value.left(bar);
    bool ok = false;
    const int volume = value.mid(bar + 1).trimmed().toInt(&ok);
    slot.volume = ok ? volume : 1;
    return slot;
}

int ProductVolumeTable::Load(const QString &path)
{
    clear();
    const QList<ItemListFile::Item> items = ItemListFile(path, QString::fromLatin1(Section)).load();
    const int loaded = int(std::min<qsizetype>(items.size(), SlotCount));
    for (int k = 0; k < loaded; ++k)
        m_slots[k] = ParseValue(items[k].value);
    // For example, 605 items fill all 601 slots and return 4.
    return int(items.size()) - loaded;
}

bool ProductVolumeTable::Save(const QString &path) const
{
    QList<ItemListFile::Item> items;
    for (int i = 0; i < SlotCount; ++i) {
        if (!m_slots[i].name.isEmpty())
            items.append(
                {i, m_slots[i].name + QLatin1Char('|') + QString::number(m_slots[i].volume)});
    }
    return ItemListFile(path, QString::fromLatin1(Section)).save(items);
}

} // namespace velmora
