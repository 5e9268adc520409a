/*
 * Reads a settings file's bytes, removes a UTF-8 byte-order mark and decodes the rest through
 * TextCodec, then builds ordered sections looked up by case-folded name. serialize() reverses this
 * using the remembered BOM, line-end style and encoding, and save() hands the result to
 * AtomicFile. m_sections holds the order, and m_index maps folded names to positions in it. Every
 * insertion or removal must therefore keep the two in step. Lookups through section() return null
 * when a section is absent, and sectionForWrite() creates a missing section at the end.
 */
#include "config/IniFile.h"

#include "config/AtomicFile.h"
#include "config/ConfigLog.h"

#include <QFile>

namespace velmora {

namespace {

// Settings files are small; anything bigger is not one of ours.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

// toCaseFolded() is used rather than toLower() so that names compare the way Unicode
// case-insensitive matching does.
QString IniFile::foldName(const QString &name)
{
    return name.toCaseFolded();
}

// Resetting to a fresh object that keeps only the path means a failed load leaves no sections from
// earlier and no stale encoding flags.
bool IniFile::load()
{
    const QString path = m_path;
    *this = IniFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The size is checked before readAll() so a huge file is never pulled into memory.
    if (file.size() > MaxFileSize) {
        qCWarning(lcConfig) << "ignoring oversized settings file" << path;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    *this = parse(bytes);
    // parse() builds an object without a path, so the path is put back.
    m_path = path;
    // An empty file parses without error but returns false, the same as a missing file.
    return !bytes.isEmpty();
}

IniFile IniFile::parse(const QByteArray &bytes)
{
    IniFile ini;
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF")) {
        ini.m_bom = true;
        body = body.sliced(3);
    }
    const QString text = TextCodec::decodeDetected(body, &ini.m_encoding);
    const qsizetype firstLf = text.indexOf(QLatin1Char('\n'));
    // The line-end style is taken from the first line only, so "a\r\nb\n" is written back entirely
    // with CRLF. Requiring firstLf > 0 avoids reading index -1 when the text starts with "\n".
    ini.m_crlf = firstLf > 0 && text.at(firstLf - 1) == QLatin1Char('\r');

    IniSection *current = nullptr;
    qsizetype start = 0;
    // Using `<=` lets a last line without a trailing newline be handled. For "a\n" (size 2), the
    // second pass reads an empty line at start 2 and then stops at 3.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QString line = QStringView(text).sliced(start, end - start).trimmed().toString();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // A header with no "]" uses the rest of the line, so "[Main" names the section "Main".
            qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close < 0)
                close = line.size();
            // A repeated header returns the existing section, so its keys merge into the first
            // one.
            current = &ini.sectionForWrite(line.mid(1, close - 1).trimmed());
            continue;
        }
        // Key lines that come before any header are dropped.
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 skips lines without "=" and lines that begin with "=", which would have an empty
        // key.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The contains() check is case-insensitive, so "Key=1" followed by "KEY=2" keeps 1.
        if (key.isEmpty() || current->contains(key))
            continue;
        current->setValue(key, line.mid(eq + 1).trimmed());
    }
    // Not a settings file (no section, NUL bytes, bytes that are neither UTF-8 nor GBK): the
    // encoding guessed from it means nothing, so it is written back as a new file.
    const bool undecodable =
        ini.m_encoding == Encoding::Gbk && text.contains(QChar::ReplacementCharacter);
    // Sections already parsed are kept; only the output format falls back to plain UTF-8 without a
    // BOM and with LF.
    if (ini.m_sections.isEmpty() || undecodable || body.contains('\0')) {
        ini.m_encoding = Encoding::Utf8;
        ini.m_bom = false;
        ini.m_crlf = false;
    }
    return ini;
}

QByteArray IniFile::serialize() const
{
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    bool first = true;
    // Sections after the first are preceded by an empty line.
    for (const IniSection &section : m_sections) {
        if (!first)
            text += eol;
        first = false;
        text += QLatin1Char('[') + section.name() + QLatin1Char(']') + eol;
        for (const IniSection::Entry &entry : section.entries())
            text += entry.first + QLatin1Char('=') + entry.second + eol;
    }
    // An empty optional means the encoding cannot represent the text.
    std::optional<QByteArray> body = TextCodec::encode(text, m_encoding);
    // Keep the text rather than the encoding when GBK cannot hold a character, or when the
    // GBK bytes would happen to be valid UTF-8 and so read back as other characters.
    if (!body || (m_encoding == Encoding::Gbk && TextCodec::isValidUtf8(*body) && !isAscii(*body)))
        body = text.toUtf8();
    if (m_bom)
        body->prepend("\xEF\xBB\xBF");
    return *body;
}

bool IniFile::save() const
{
    QString error;
    // Files marked owner-only are written with restricted access.
    const AtomicFile::Access access =
        m_ownerOnly ? AtomicFile::Access::OwnerOnly : AtomicFile::Access::Default;
    if (!AtomicFile::write(m_path, serialize(), access, &error)) {
        qCWarning(lcConfig) << "cannot write" << m_path << error;
        return false;
    }
    return true;
}

bool IniFile::update(const QString &path, const std::function<void(IniFile &)> &change)
{
    IniFile ini(path);
    // The load result is ignored, so a missing file becomes a new one that contains only what
    // `change` set.
    ini.load();
    change(ini);
    return ini.save();
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const IniSection &section : m_sections)
        names.append(section.name());
    return names;
}

bool IniFile::hasSection(const QString &section) const
{
    return m_index.contains(foldName(section));
}

const IniSection *IniFile::section(const QString &name) const
{
    const auto it = m_index.constFind(foldName(name));
    return it == m_index.constEnd() ? nullptr : &m_sections.at(*it);
}

IniSection *IniFile::findSection(const QString &name)
{
    const auto it = m_index.constFind(foldName(name));
    return it == m_index.constEnd() ? nullptr : &m_sections[*it];
}

IniSection &IniFile::sectionForWrite(const QString &name)
{
    // Look up by the name as it will be stored (line breaks become blanks), or a name with a
    // stray CR would make a second section of the same name.
    IniSection created(name);
    if (IniSection *existing = findSection(created.name()))
        return *existing;
    // The position recorded is the size before the append, which becomes the new section's index.
    m_index.insert(foldName(created.name()), m_sections.size());
    m_sections.append(std::move(created));
    return m_sections.last();
}

void IniFile::eraseSection(const QString &section)
{
    const auto it = m_index.constFind(foldName(section));
    if (it == m_index.constEnd())
        return;
    // Removing a section shifts the positions of every section after it, so the whole index is
    // rebuilt.
    m_sections.removeAt(*it);
    m_index.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_index.insert(foldName(m_sections.at(i).name()), i);
}

QStringList IniFile::keys(const QString &section) const
{
    // The `this->` is needed because the parameter named `section` hides the member function of
    // the same name.
    const IniSection *s = this->section(section);
    return s ? s->keys() : QStringList();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const IniSection *s = this->section(section);
    return s && s->contains(key);
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    const IniSection *s = this->section(section);
    return s ? s->value(key, defaultValue) : defaultValue;
}

int IniFile::intValue(const QString &section, const QString &key, int defaultValue) const
{
    const IniSection *s = this->section(section);
    return s ? s->intValue(key, defaultValue) : defaultValue;
}

bool IniFile::boolValue(const QString &section, const QString &key, bool defaultValue) const
{
    const IniSection *s = this->section(section);
    return s ? s->boolValue(key, defaultValue) : defaultValue;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    sectionForWrite(section).setValue(key, value);
}

void IniFile::setInt(const QString &section, const QString &key, int value)
{
    setValue(section, key, QString::number(value));
}

void IniFile::setBool(const QString &section, const QString &key, bool value)
{
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    if (IniSection *s = findSection(section))
        s->remove(key);
}

} // namespace velmora
