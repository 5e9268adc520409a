#pragma once

#include "market/TheyueItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace velmora {

// One instrument group: a name and its members in order.
//
// The groups are held as group lines, one per group: "[" name "]" followed by the members,
// each written as code ";" name "|" with nothing between them, for example
// "[黑色]rb2405;螺纹钢2405|i2405;铁矿石2405|".
class THeyueList
{
public:
    static inline const QString kDefaultGroupName = QStringLiteral("默认合约组");

    THeyueList() = default;
    explicit THeyueList(QString name, QList<TheyueItem> items = {})
        : m_name(std::move(name)), m_items(std::move(items))
    {}

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QList<TheyueItem> &items() const { return m_items; }
    QList<TheyueItem> &items() { return m_items; }
    qsizetype count() const { return m_items.size(); }
    // Index of the first member with this code (exact), or -1.
    qsizetype indexOf(const QString &code) const;

    // The group line of this group; members with an empty code or name are left out.
    QString ToGroupLine() const;

    // Parses group lines into groups, in order. A name is the trimmed text between the first
    // "[" and the first "]" after it; an empty name becomes the default group name. Members
    // are the "code;name|" pieces after that "]"; a piece without a code or a name is dropped,
    // text after the last "|" is ignored. When `lines` is empty, one empty default group is
    // returned and the line of that group is appended to `lines`.
    static QList<THeyueList> ParseGroupLines(QStringList &lines);
    // The same for a copy of the lines (the caller's list is left as it is).
    static QList<THeyueList> ParsedGroups(QStringList lines) { return ParseGroupLines(lines); }

    // The group lines of groups, in order; no group gives the one line of an empty default
    // group.
    static QStringList BuildGroupLines(const QList<THeyueList> &groups);

    friend bool operator==(const THeyueList &, const THeyueList &) = default;

private:
    QString m_name;
    QList<TheyueItem> m_items;
};

} // namespace velmora
