#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace velmora {

// One "[name]" section of an INI file: keys in file order, matched without regard to case.
// Values are kept exactly as written: "=" and "|" inside a value are plain characters.
//
// Typed reads follow the settings rules: an int is a decimal integer, a bool reads true for
// any non-zero integer and is written "1" or "0"; a missing or unreadable value yields the
// default given by the caller.
class IniSection
{
public:
    using Entry = std::pair<QString, QString>; // key as first written, value

    explicit IniSection(QString name = {});

    const QString &name() const { return m_name; }
    void setName(const QString &name);

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    const QList<Entry> &entries() const { return m_entries; }
    QStringList keys() const;

    bool contains(const QString &key) const;
    std::optional<QString> find(const QString &key) const;
    QString value(const QString &key, const QString &defaultValue = {}) const;
    int intValue(const QString &key, int defaultValue) const;
    bool boolValue(const QString &key, bool defaultValue) const;

    // A new key goes to the end; an existing one keeps its place and spelling. Keys must not
    // hold "="; line breaks in keys and values become blanks (one line per key).
    void setValue(const QString &key, const QString &value);
    void setInt(const QString &key, int value);
    void setBool(const QString &key, bool value);
    bool remove(const QString &key);
    void clear();

    // The settings rules for parsing, usable on values taken from elsewhere.
    static std::optional<int> parseInt(const QString &text);
    static std::optional<bool> parseBool(const QString &text);

    bool operator==(const IniSection &other) const;

private:
    static QString foldKey(const QString &key);
    void rebuildIndex();

    QString m_name;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // folded key -> position in m_entries
};

} // namespace velmora
