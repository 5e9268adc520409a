#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace velmora {

// One code enumeration of the data dictionary: "key=text" lines, looked up by key without
// regard to letter case. Filled once at start-up and read-only afterwards, so concurrent
// GetText calls from several threads need no lock.
class TmapString
{
public:
    // Appends the pair; a key already present is removed first, so the new text wins.
    void AddPair(const QString &key, const QString &text);
    // The text stored for the key, or an empty string when the key is unknown.
    QString GetText(const QString &key) const;

    // The "key=text" lines in the order they were added.
    const QStringList &lines() const { return m_lines; }
    qsizetype count() const { return m_lines.size(); }

private:
    QStringList m_lines;
    QStringList m_keys;              // folded key of each line, same index as m_lines
    QHash<QString, QString> m_texts; // folded key -> text
};

} // namespace velmora
