#pragma once

#include "config/IniSection.h"
#include "config/TextCodec.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// An INI settings file: "[section]" lines, then "key=value" lines.
//
// - Sections and keys stay in file order; names match without regard to case.
// - A value is the text after the first "=" (surrounding blanks trimmed), taken as written.
// - Lines before the first section, lines without "=" and ";" comment lines are ignored; a
//   repeated key keeps its first value, a repeated section is merged into the first.
//   Comments are not kept when the file is written back.
// - Files are read as UTF-8 when they are valid UTF-8 and as GBK otherwise, and written back
//   in the encoding (and line-end style, and byte-order mark) they were read with. New files
//   are UTF-8, and so is a file that was not a settings file (no section, binary, neither
//   UTF-8 nor GBK). A GBK file that gains a character GBK cannot hold is written as UTF-8,
//   so no text is ever lost.
// - save() is atomic: a crash leaves the old file or the new one, never half of one.
//
// Not thread-safe; settings are read and written on the GUI thread.
class IniFile
{
public:
    using Encoding = TextCodec::Encoding;

    IniFile() = default;
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Reads path(). A missing, empty or unreadable file leaves the object empty and returns
    // false; garbage gives whatever sections can be made of it. Never throws.
    bool load();
    // Writes path() atomically; false (old file untouched) when it cannot be written.
    bool save() const;

    // Parsing and formatting without a file (the same rules as load() and save()).
    static IniFile parse(const QByteArray &bytes);
    QByteArray serialize() const;

    // Loads `path`, lets `change` edit it and saves it: the way to update one file.
    static bool update(const QString &path, const std::function<void(IniFile &)> &change);

    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding encoding) { m_encoding = encoding; }

    // Files holding credentials (the proxy password) are written readable by the owner only.
    void setOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }

    bool isEmpty() const { return m_sections.isEmpty(); }
    QStringList sectionNames() const;
    bool hasSection(const QString &section) const;
    const IniSection *section(const QString &name) const;
    const QList<IniSection> &sections() const { return m_sections; }
    // The section, created at the end when missing.
    IniSection &sectionForWrite(const QString &name);
    void eraseSection(const QString &section);

    QStringList keys(const QString &section) const;
    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = {}) const;
    int intValue(const QString &section, const QString &key, int defaultValue) const;
    bool boolValue(const QString &section, const QString &key, bool defaultValue) const;

    // Line breaks in names and values are turned into blanks on writing: one line per key.
    void setValue(const QString &section, const QString &key, const QString &value);
    void setInt(const QString &section, const QString &key, int value);
    void setBool(const QString &section, const QString &key, bool value);
    void removeKey(const QString &section, const QString &key);

private:
    static QString foldName(const QString &name);
    IniSection *findSection(const QString &name);

    QString m_path;
    QList<IniSection> m_sections;
    QHash<QString, qsizetype> m_index; // folded name -> position in m_sections
    Encoding m_encoding = Encoding::Utf8;
    bool m_crlf = false;
    bool m_bom = false;
    bool m_ownerOnly = false;
};

} // namespace velmora
