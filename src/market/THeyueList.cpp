/*
 * Converts instrument groups to and from their text lines. parseLine reads one line into a name
 * and its members, and ToGroupLine writes one group back. ParseGroupLines and BuildGroupLines
 * apply these to whole lists, so that neither side is ever left with zero groups.
 */
#include "market/THeyueList.h"

namespace velmora {

namespace {

THeyueList parseLine(const QString &line)
{
    const qsizetype open = line.indexOf(QLatin1Char('['));
    // Without a "[" or a matching "]", rest stays empty, so the line yields an empty group with
    // the default name.
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char(']'), open + 1);
    QString name;
    QString rest;
    if (close >= 0) {
        name = line.mid(open + 1, close - open - 1).trimmed();
        rest = line.mid(close + 1);
    }
    if (name.isEmpty())
        name = THeyueList::kDefaultGroupName;

    QList<TheyueItem> items;
    // Every piece before a "|" is one member; what follows the last "|" is not.
    const QStringList pieces = rest.split(QLatin1Char('|'));
    // The loop stops before the last piece. For "[a]x;X|y;Y|", the pieces are "x;X", "y;Y" and "",
    // giving two members.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        const qsizetype semicolon = piece.indexOf(QLatin1Char(';'));
        if (semicolon < 0)
            continue;
        TheyueItem item;
        item.code = piece.left(semicolon).trimmed();
        // The name takes everything after the first ";" in the piece.
        item.name = piece.mid(semicolon + 1).trimmed();
        if (!item.code.isEmpty() && !item.name.isEmpty())
            items.append(std::move(item));
    }
    return THeyueList(name, std::move(items));
}

} // namespace

qsizetype THeyueList::indexOf(const QString &code) const
{
    // The comparison is exact and case-sensitive, and the first match is returned.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).code == code)
            return i;
    }
    return -1;
}

QString THeyueList::ToGroupLine() const
{
    // A group with no members writes just "[name]", which parses back to an empty group of that
    // name.
    QString line = QLatin1Char('[') + m_name + QLatin1Char(']');
    for (const TheyueItem &item : m_items) {
        if (!item.code.isEmpty() && !item.name.isEmpty())
            line += item.code + QLatin1Char(';') + item.name + QLatin1Char('|');
    }
    return line;
}

QList<THeyueList> THeyueList::ParseGroupLines(QStringList &lines)
{
    QList<THeyueList> groups;
    if (lines.isEmpty()) {
        groups.append(THeyueList(kDefaultGroupName));
        // The caller's list gets the default line, so lines and groups stay one-to-one.
        lines.append(kDefaultGroupName);
        return groups;
    }
    groups.reserve(lines.size());
    for (const QString &line : std::as_const(lines))
        groups.append(parseLine(line));
    return groups;
}

QStringList THeyueList::BuildGroupLines(const QList<THeyueList> &groups)
{
    QStringList lines;
    for (const THeyueList &group : groups)
        lines.append(group.ToGroupLine());
    if (lines.isEmpty())
        lines.append(THeyueList(kDefaultGroupName).ToGroupLine());
    return lines;
}

} // namespace velmora
