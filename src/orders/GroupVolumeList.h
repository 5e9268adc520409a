#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// The default volume per account group and instrument or product code, kept in
// "GroupVolume.ini" (section "GroupVolume", "Item" + position = "group|code|volume"). An
// ordered list; GUI thread only.
class GroupVolumeList
{
public:
    static constexpr qsizetype MaxTextLength = 100;
    static constexpr const char *FileName = "GroupVolume.ini";
    static constexpr const char *Section = "GroupVolume";

    struct Entry
    {
        QString group;
        QString code; // CanonicalCode spelling
        int volume = 0;
        bool operator==(const Entry &) const = default;
    };

    const QList<Entry> &entries() const { return m_entries; }
    // Group and code are cut to MaxTextLength characters.
    void setEntries(const QList<Entry> &entries);
    void append(const Entry &entry);
    void clear() { m_entries.clear(); }

    // LoadGroupVolume: the list is rebuilt from the file's items in file order; items that do
    // not parse are skipped.
    void Load(const QString &path);
    // SaveGroupVolume: erases the section and writes every entry with a group and a code
    // under its position in the list.
    bool Save(const QString &path) const;

    // A trimmed "group|code|volume" value (further pieces ignored); none when it is empty,
    // the group or the code is empty, or the volume is not an integer.
    static std::optional<Entry> ParseValue(const QString &value);

private:
    static Entry cut(Entry entry);

    QList<Entry> m_entries;
};

} // namespace velmora
