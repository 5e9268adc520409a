#pragma once

#include <QList>
#include <QString>

#include <array>

namespace velmora {

// The default volume per instrument or product code: 601 slots, numbered 0 to 600, kept in
// "ProductVolume.ini" (section "ProductVolume", "Item" + slot = "name|volume"). An empty name
// marks an unused slot. GUI thread only.
class ProductVolumeTable
{
public:
    static constexpr int SlotCount = 601;
    static constexpr const char *FileName = "ProductVolume.ini";
    static constexpr const char *Section = "ProductVolume";

    struct Slot
    {
        QString name; // CanonicalCode spelling
        int volume = 0;
        bool operator==(const Slot &) const = default;
    };

    const Slot &slot(int index) const { return m_slots.at(index); }
    void setSlot(int index, const Slot &slot) { m_slots.at(index) = slot; }
    void clear();

    // The first slot named exactly `name`, or -1 (an empty name finds nothing).
    int find(const QString &name) const;
    // The slots with a name, in slot order.
    QList<Slot> namedSlots() const;
    // Empties every slot and fills slot j with rows[j]. More rows than slots change nothing
    // and give false: no row is ever dropped quietly.
    bool assign(const QList<Slot> &rows);

    // LoadProductVolume: the k-th item of the file (in file order) fills slot k, whatever its
    // number. Returns the number of items beyond the last slot, which are not loaded.
    int Load(const QString &path);
    // SaveProductVolume: erases the section and writes every named slot under its number.
    bool Save(const QString &path) const;

    // "name|volume": the text before the first "|" (empty without one) and the integer after
    // it (1 when it is not an integer).
    static Slot ParseValue(const QString &value);

private:
    std::array<Slot, SlotCount> m_slots;
};

} // namespace velmora
