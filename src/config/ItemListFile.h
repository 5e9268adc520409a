#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The frame of the item-list files: one section whose keys are "Item" followed by a decimal
// number, each value a list of fields joined by "|".
//
//   File                 Section          Number means
//   "ProductHotKey.ini"  "ProductHotKey"  slot of a 601-slot table (gaps allowed)
//   "ProductVolume.ini"  "ProductVolume"  slot of a 601-slot table (gaps allowed)
//   "GroupVolume.ini"    "GroupVolume"    position in the list
//   "OverPrice.ini"      "OverPrice"      position in the list
//   "LossProfit.ini"     "LossProfit"     position in the list
//
// The owner of each file gives the fields their meaning.
class ItemListFile
{
public:
    struct Item
    {
        int number = 0;
        QString value;

        // The value split at every "|".
        QStringList fields() const { return value.split(QLatin1Char('|')); }
        bool operator==(const Item &) const = default;
    };

    ItemListFile(QString path, QString section);

    // The items in file order; keys that are not "Item" + number and empty values are
    // skipped. A missing or unreadable file gives an empty list.
    QList<Item> load() const;
    // Erases the section and writes the items in the order given; other sections of the file
    // stay. False when the file cannot be written.
    bool save(const QList<Item> &items) const;
    // save() with the values numbered by their position from 0.
    bool saveValues(const QStringList &values) const;

    static QString joinFields(const QStringList &fields) { return fields.join(QLatin1Char('|')); }

private:
    QString m_path;
    QString m_section;
};

} // namespace velmora
