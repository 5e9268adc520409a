/*
 * Keeps the day's stop-loss and take-profit entries of all positions in one list, each stored as a
 * nine-field value under an Item key of one ini section. The dialog reads a position's rows
 * through rowsOf and writes them back through replace. loadFile and saveFile wrap load and save
 * around an IniFile read from disk, and loadFile writes back only when no unread items would be
 * lost.
 */
#include "orders/LossProfitList.h"

#include "config/IniFile.h"

#include <QLocale>
#include <QRegularExpression>

namespace velmora {

namespace {

QString priceText(double price)
{
    // Shortest text that reads back to the same double, so 3500.0 becomes "3500" and 0.5 stays
    // "0.5".
    return QString::number(price, 'g', QLocale::FloatingPointShortest);
}

// "Item" + decimal digits, any letter case.
bool isItemKey(const QString &key)
{
    // Matches "Item12" or "ITEM3" but not "Item" or "Item1a".
    static const QRegularExpression pattern(QStringLiteral("^item\\d+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(key).hasMatch();
}

} // namespace

QList<LossProfitRow> LossProfitList::rowsOf(const LossProfitPosition &position) const
{
    QList<LossProfitRow> rows;
    for (const LossProfitEntry &entry : m_entries) {
        if (entry.position == position)
            rows.append(entry.row);
    }
    return rows;
}

void LossProfitList::replace(const LossProfitPosition &position, const QList<LossProfitRow> &rows,
                             bool trailingOnlyKept)
{
    // The position's old entries are removed and the kept rows are appended at the end, so the
    // position moves to the back of the list. A row of 2 lots with only 5 trail points and no
    // prices is kept only when trailingOnlyKept is set.
    m_entries.removeIf([&](const LossProfitEntry &entry) { return entry.position == position; });
    for (const LossProfitRow &row : rows) {
        const bool trailing = trailingOnlyKept && row.trailPoints > 0;
        if (row.volume == 0 || (row.lossPrice == 0 && row.profitPrice == 0 && !trailing))
            continue;
        m_entries.append({position, row, false});
    }
}

QDate LossProfitList::dateOf(const QString &setTime)
{
    return QDate::fromString(setTime.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

QString LossProfitList::formatValue(const LossProfitEntry &entry)
{
    const LossProfitPosition &p = entry.position;
    const LossProfitRow &r = entry.row;
    return QStringList{r.setTime,
                       p.account,
                       p.instrument,
                       p.direction,
                       p.hedge,
                       QString::number(r.volume),
                       priceText(r.lossPrice),
                       QString::number(r.trailPoints),
                       priceText(r.profitPrice)}
        .join(QLatin1Char('|'));
}

std::optional<LossProfitEntry> LossProfitList::parseValue(const QString &value)
{
    const QStringList fields = value.split(QLatin1Char('|'));
    // Fields beyond the ninth are ignored. The five texts are taken untrimmed, while the four
    // numbers are trimmed before conversion.
    if (fields.size() < 9)
        return std::nullopt;
    LossProfitEntry entry;
    entry.row.setTime = fields[0];
    entry.position = {fields[1], fields[2], fields[3], fields[4]};
    bool ok[4] = {};
    entry.row.volume = fields[5].trimmed().toInt(&ok[0]);
    entry.row.lossPrice = fields[6].trimmed().toDouble(&ok[1]);
    entry.row.trailPoints = fields[7].trimmed().toInt(&ok[2]);
    entry.row.profitPrice = fields[8].trimmed().toDouble(&ok[3]);
    for (bool converted : ok) {
        if (!converted)
            return std::nullopt;
    }
    return entry;
}

LossProfitList::LoadResult LossProfitList::load(const IniFile &ini, const QDate &today)
{
    LoadResult result;
    const QString section = QString::fromLatin1(Section);
    // Entries are appended to those already held; nothing is cleared here.
    for (const QString &key : ini.keys(section)) {
        if (!isItemKey(key))
            continue;
        const QString value = ini.value(section, key);
        if (value.isEmpty()) {
            result.stoppedEarly = true;
            break;
        }
        const std::optional<LossProfitEntry> entry = parseValue(value);
        if (!entry) {
            result.stoppedEarly = true;
            break;
        }
        // A set time that does not read gives an invalid date, which never equals today, so such
        // an entry counts as dropped.
        if (dateOf(entry->row.setTime) != today) {
            ++result.dropped;
            continue;
        }
        m_entries.append(*entry);
    }
    return result;
}

void LossProfitList::save(IniFile &ini) const
{
    const QString section = QString::fromLatin1(Section);
    ini.eraseSection(section);
    ini.sectionForWrite(section);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const LossProfitPosition &p = m_entries[i].position;
        // An entry lacking any of the five texts is skipped, and its index stays unused among the
        // keys.
        if (m_entries[i].row.setTime.isEmpty() || p.account.isEmpty() || p.instrument.isEmpty() ||
            p.direction.isEmpty() || p.hedge.isEmpty())
            continue;
        ini.setValue(section, QStringLiteral("Item") + QString::number(i),
                     formatValue(m_entries[i]));
    }
}

LossProfitList::LoadResult LossProfitList::loadFile(const QString &path, const QDate &today)
{
    IniFile ini(path);
    ini.load();
    const LoadResult result = load(ini, today);
    // After a stop the unread items are still in the file; save erases the whole section, so
    // rewriting then would lose them.
    if (result.dropped > 0 && !result.stoppedEarly)
        saveFile(path);
    return result;
}

bool LossProfitList::saveFile(const QString &path) const
{
    IniFile ini(path);
    ini.load();
    save(ini);
    return ini.save();
}

} // namespace velmora
