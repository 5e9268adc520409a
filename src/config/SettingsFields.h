#pragma once

// Internal to velmora_config: the two visitors that read and write a settings struct from
// one list of fields, so the key names and types are written down once per struct.

#include "config/IniFile.h"

#include <optional>

namespace velmora::detail {

// Reads each field; a missing or unreadable value leaves the field as it was, so the value
// held before loading (the default of a fresh struct) is the default.
class SectionReader
{
public:
    SectionReader(const IniFile &ini, const QString &section) : m_ini(ini), m_section(section) {}

    void text(const char *key, QString &field) const
    {
        field = m_ini.value(m_section, QString::fromLatin1(key), field);
    }
    void number(const char *key, int &field) const
    {
        field = m_ini.intValue(m_section, QString::fromLatin1(key), field);
    }
    void flag(const char *key, bool &field) const
    {
        field = m_ini.boolValue(m_section, QString::fromLatin1(key), field);
    }
    // A shortcut value: a 16-bit number; anything else leaves the field as it was.
    void shortcut(const char *key, int &field) const
    {
        if (const std::optional<int> value = readShortcut(key))
            field = *value;
    }
    std::optional<int> readShortcut(const char *key) const
    {
        if (!m_ini.contains(m_section, QString::fromLatin1(key)))
            return std::nullopt;
        const std::optional<int> value =
            IniSection::parseInt(m_ini.value(m_section, QString::fromLatin1(key)));
        if (!value || *value < 0 || *value > 0xFFFF)
            return std::nullopt;
        return value;
    }

private:
    const IniFile &m_ini;
    QString m_section;
};

class SectionWriter
{
public:
    SectionWriter(IniFile &ini, const QString &section) : m_ini(ini), m_section(section) {}

    void text(const char *key, const QString &field) const
    {
        m_ini.setValue(m_section, QString::fromLatin1(key), field);
    }
    void number(const char *key, int field) const
    {
        m_ini.setInt(m_section, QString::fromLatin1(key), field);
    }
    void flag(const char *key, bool field) const
    {
        m_ini.setBool(m_section, QString::fromLatin1(key), field);
    }
    void shortcut(const char *key, int field) const { number(key, field); }

private:
    IniFile &m_ini;
    QString m_section;
};

} // namespace velmora::detail
