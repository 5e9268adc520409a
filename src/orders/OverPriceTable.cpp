/*
 * Holds the over-price entries, answers tick lookups, and reads and writes the entries through
 * ItemListFile in section "OverPrice". Ticks prefers the instrument's own entry over its
 * product's. Within one code, the first entry in list order whose direction matches or is
 * both-sided wins. Load drops malformed values, so every kept entry has a code, a direction of '
 * ', '0' or '1', non-zero ticks and a numeric range.
 */
#include "orders/OverPriceTable.h"

#include "config/ItemListFile.h"

namespace velmora {

namespace {

const char *const kRangeNames[OverPriceTable::RangeCount] = {
    "快速下单",           "双击行情下单",       "双击持仓下单",
    "点击行情填写下单板", "点击持仓填写下单板", "跟盘价下单",
};

} // namespace

int OverPriceTable::Ticks(const QString &instrument, const QString &product, char direction,
                          int range) const
{
    if (instrument.isEmpty() || range < 0 || range >= RangeCount)
        return 0;
    // A both-sided entry also matches. Example: a buy of rb2410 in range 0, with entries
    // "rb|1|3|0" and "rb2410| |2|0", gets 2 from the instrument's own entry before the product is
    // tried.
    const auto find = [&](const QString &code) -> const Entry * {
        for (const Entry &entry : m_entries) {
            if (entry.code == code && entry.range == range &&
                (entry.direction == direction || entry.direction == ' '))
                return &entry;
        }
        return nullptr;
    };
    if (const Entry *entry = find(instrument))
        return entry->ticks;
    if (!product.isEmpty()) {
        if (const Entry *entry = find(product))
            return entry->ticks;
    }
    return 0;
}

void OverPriceTable::Load(const QString &path)
{
    m_entries.clear();
    const QList<ItemListFile::Item> items = ItemListFile(path, QString::fromLatin1(Section)).load();
    for (const ItemListFile::Item &item : items) {
        const QStringList fields = item.fields();
        // The direction field must be exactly one character, so a both-sided entry needs a single
        // space there.
        if (fields.size() < 4 || fields.at(0).isEmpty() || fields.at(1).size() != 1)
            continue;
        Entry entry;
        entry.code = fields.at(0);
        entry.direction = fields.at(1).at(0).toLatin1();
        bool ticksOk = false;
        bool rangeOk = false;
        entry.ticks = fields.at(2).toInt(&ticksOk);
        entry.range = fields.at(3).toInt(&rangeOk);
        // A 0 would make an entry that matches but adds nothing, hiding the product's entry.
        if (!ticksOk || !rangeOk || entry.ticks == 0)
            continue;
        if (entry.direction != ' ' && entry.direction != '0' && entry.direction != '1')
            continue;
        m_entries.append(entry);
    }
}

bool OverPriceTable::Save(const QString &path) const
{
    QStringList values;
    for (const Entry &entry : m_entries) {
        values.append(
            ItemListFile::joinFields({entry.code, QString(QLatin1Char(entry.direction)),
                                      QString::number(entry.ticks), QString::number(entry.range)}));
    }
    return ItemListFile(path, QString::fromLatin1(Section)).saveValues(values);
}

QString OverPriceTable::RangeName(int range)
{
    // An out-of-range value gives an empty name instead of indexing past the six names.
    if (range < 0 || range >= RangeCount)
        return QString();
    return QString::fromUtf8(kRangeNames[range]);
}

QString OverPriceTable::DirectionText(char direction)
{
    if (direction == '0')
        return QStringLiteral("买");
    if (direction == '1')
        return QStringLiteral("卖");
    return QStringLiteral("全部");
}

} // namespace velmora
