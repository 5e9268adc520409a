/*
 * Holds one section's key/value pairs in file order, with a hash from case-folded key to position,
 * and parses the stored text into int or bool when it is read. Each name, key and value passes
 * through oneLine before it is stored, so the file can be written one key per line. remove()
 * rebuilds the whole index, because every entry after the removed one shifts down a position.
 */
#include "config/IniSection.h"

namespace velmora {

namespace {

// One line per key: a line break in a name or value would let it forge other keys.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

// A name such as "Main\r" is stored as "Main ".
IniSection::IniSection(QString name) : m_name(oneLine(std::move(name))) {}

void IniSection::setName(const QString &name)
{
    m_name = oneLine(name);
}

QStringList IniSection::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.append(entry.first);
    return result;
}

QString IniSection::foldKey(const QString &key)
{
    return key.toCaseFolded();
}

bool IniSection::contains(const QString &key) const
{
    return m_index.contains(foldKey(key));
}

std::optional<QString> IniSection::find(const QString &key) const
{
    const auto it = m_index.constFind(foldKey(key));
    if (it == m_index.constEnd())
        return std::nullopt;
    return m_entries.at(*it).second;
}

QString IniSection::value(const QString &key, const QString &defaultValue) const
{
    return find(key).value_or(defaultValue);
}

int IniSection::intValue(const QString &key, int defaultValue) const
{
    const std::optional<QString> text = find(key);
    if (!text)
        return defaultValue;
    return parseInt(*text).value_or(defaultValue);
}

bool IniSection::boolValue(const QString &key, bool defaultValue) const
{
    const std::optional<QString> text = find(key);
    if (!text)
        return defaultValue;
    return parseBool(*text).value_or(defaultValue);
}

void IniSection::setValue(const QString &rawKey, const QString &rawValue)
{
    const QString key = oneLine(rawKey);
    const QString value = oneLine(rawValue);
    const QString folded = foldKey(key);
    const auto it = m_index.constFind(folded);
    // An existing key keeps its original spelling: setValue("NAME", "x") on a stored "Name" gives
    // "Name=x".
    if (it != m_index.constEnd()) {
        m_entries[*it].second = value;
        return;
    }
    m_index.insert(folded, m_entries.size());
    m_entries.append({key, value});
}

void IniSection::setInt(const QString &key, int value)
{
    setValue(key, QString::number(value));
}

void IniSection::setBool(const QString &key, bool value)
{
    setValue(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniSection::remove(const QString &key)
{
    const auto it = m_index.constFind(foldKey(key));
    if (it == m_index.constEnd())
        return false;
    m_entries.removeAt(*it);
    rebuildIndex();
    return true;
}

void IniSection::clear()
{
    m_entries.clear();
    m_index.clear();
}

void IniSection::rebuildIndex()
{
    m_index.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(foldKey(m_entries.at(i).first), i);
}

std::optional<int> IniSection::parseInt(const QString &text)
{
    bool ok = false;
    // Trimmed and base 10: " 42 " gives 42, while "0x10" and values outside the int range fail, so
    // the caller's default applies.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<bool> IniSection::parseBool(const QString &text)
{
    const std::optional<int> number = parseInt(text);
    if (!number)
        return std::nullopt;
    // Any non-zero number counts as true, so "2" and "-1" give true; "true" is not a number and
    // gives nullopt.
    return *number != 0;
}

bool IniSection::operator==(const IniSection &other) const
{
    // m_index is derived from m_entries and is not compared. Names and keys compare with case.
    return m_name == other.m_name && m_entries == other.m_entries;
}

} // namespace velmora
