#pragma once

#include <QList>
#include <QString>

namespace velmora {

// The product hot keys: up to 601 pairs (product code, hot key), a short text the operator
// types into an instrument box in place of the product code. Kept in "ProductHotKey.ini",
// section "ProductHotKey", one key "Item<slot>" = "code|hotkey" per used pair.
class TInstrumentHotKeys
{
public:
    static constexpr int Slots = 601;
    static constexpr const char *Section = "ProductHotKey";

    struct Pair
    {
        QString product;
        QString hotKey;
        bool operator==(const Pair &) const = default;
    };

    // The used pairs in slot order.
    const QList<Pair> &pairs() const { return m_pairs; }
    // Replaces the table (slots 0, 1, 2, ...); pairs beyond the last slot are dropped.
    void setPairs(QList<Pair> pairs);
    // The product of a hot key, compared without regard to case; empty when none.
    QString ProductOf(const QString &hotKey) const;

    // Every key of the section in file order into consecutive slots, each value split at its
    // first "|"; a value without "|" or with an empty half is skipped. A missing file: empty.
    void load(const QString &path);
    // Erases the section and writes the table.
    bool save(const QString &path) const;

    bool operator==(const TInstrumentHotKeys &) const = default;

private:
    QList<Pair> m_pairs;
};

} // namespace velmora
