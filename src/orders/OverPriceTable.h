#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace velmora {

// The over-price table: extra ticks per product or instrument, direction and situation, added
// to a buy (taken from a sell) whenever an order price comes from the market. Kept in
// "OverPrice.ini", section [OverPrice], values "code|direction|ticks|range".
//
// Read on the GUI thread and by the order engine; replaced only by the dialog's 确定, also on
// the GUI thread.
class OverPriceTable
{
public:
    static constexpr const char *FileName = "OverPrice.ini";
    static constexpr const char *Section = "OverPrice";
    static constexpr int RangeCount = 6;

    struct Entry
    {
        QString code;
        char direction = ' '; // ' ' both ("全部"), '0' buy ("买"), '1' sell ("卖")
        int ticks = 0;        // never 0
        int range = 0;        // 0..5

        bool operator==(const Entry &) const = default;
    };

    const QList<Entry> &entries() const { return m_entries; }
    void setEntries(QList<Entry> entries) { m_entries = std::move(entries); }

    // The first entry for the instrument itself, else for its product; 0 without one, for an
    // empty instrument or a range outside 0..5.
    int Ticks(const QString &instrument, const QString &product, char direction, int range) const;

    // A missing file leaves the table empty; values with a missing code or direction or with
    // numbers that do not convert are skipped.
    void Load(const QString &path);
    bool Save(const QString &path) const;

    // The dialog's texts.
    static QString RangeName(int range);
    static QString DirectionText(char direction);

private:
    QList<Entry> m_entries;
};

} // namespace velmora
