#pragma once

#include "market/DataDictionary.h"
#include "market/grid/GridCell.h"
#include "market/grid/TextPool.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class RecordContext;

// Price cells with their instrument's decimals, looked up once per instrument; an instrument
// not known yet gets an empty cell and is looked up again next time. One per store thread.
class PriceCells
{
public:
    GridCell cell(TextId instrument, double price, const RecordContext &context);

private:
    QHash<TextId, int> m_decimals;
};

// The texts of record fields as TextPool numbers, remembered by the field's bytes: a field
// seen before costs a hash of its bytes, with no decoding, no lock and no allocation. A record
// store keeps one for the thread it reads records on (not locked).
class RecordFieldTexts
{
public:
    RecordFieldTexts();

    // A fixed-width field as delivered (RecordText::field), and trimmed (RecordText::trimmed).
    template<std::size_t N>
    TextId field(const char (&text)[N])
    {
        return lookup(std::string_view(text, ::strnlen(text, N)), Kind::Field);
    }
    template<std::size_t N>
    TextId trimmed(const char (&text)[N])
    {
        return lookup(std::string_view(text, ::strnlen(text, N)), Kind::Trimmed);
    }
    // Any text, remembered by its content.
    TextId text(const QString &text);
    // A text made from some bytes (a row key from the fields that make it): `make` (giving a
    // QString) runs only the first time these bytes are seen.
    template<class Make>
    TextId made(std::string_view bytes, Make &&make)
    {
        const std::uint64_t hash = hashOf(bytes, Kind::Made);
        if (const TextId *id = find(bytes, Kind::Made, hash))
            return *id;
        return add(bytes, Kind::Made, hash, TextPool::instance().intern(make()));
    }

private:
    enum class Kind : std::uint8_t { Field, Trimmed, Made };
    struct Slot
    {
        std::uint64_t hash = 0;
        TextId id = TextPool::None; // None: empty slot
        std::uint32_t offset = 0;   // of the bytes in m_bytes
        std::uint32_t size = 0;
        Kind kind = Kind::Field;
    };

    static std::uint64_t hashOf(std::string_view bytes, Kind kind);
    TextId lookup(std::string_view bytes, Kind kind);
    const TextId *find(std::string_view bytes, Kind kind, std::uint64_t hash) const;
    TextId add(std::string_view bytes, Kind kind, std::uint64_t hash, TextId id);
    void grow();

    std::vector<Slot> m_slots; // open addressing, a power of two, at most half full
    std::size_t m_used = 0;
    std::string m_bytes; // the bytes of every slot, one after another
    QHash<QString, TextId> m_texts;
};

// A key's text built from record fields without a string per part: fields of plain ASCII are
// widened as they are, others decoded from GBK.
class KeyText
{
public:
    void add(const QString &text) { append(QStringView(text)); }
    void add(int number);
    template<std::size_t N>
    void addField(const char (&field)[N], bool trim = false)
    {
        addField(std::string_view(field, ::strnlen(field, N)), trim);
    }
    // A one-character code; the NUL character adds nothing (RecordText::code).
    void addCode(char code)
    {
        if (code != '\0')
            m_text.append(char16_t(static_cast<unsigned char>(code)));
    }
    QString text() const
    {
        return QString(reinterpret_cast<const QChar *>(m_text.constData()), m_text.size());
    }

private:
    void addField(std::string_view bytes, bool trim);
    void append(QStringView text)
    {
        m_text.append(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    }

    QVarLengthArray<char16_t, 128> m_text;
};

// The parts of a row key as bytes, each with its length, for RecordFieldTexts::made().
class KeyBytes
{
public:
    void add(const QString &text)
    {
        append(reinterpret_cast<const char *>(text.utf16()), std::size_t(text.size()) * 2);
    }
    template<std::size_t N>
    void add(const char (&field)[N])
    {
        append(field, ::strnlen(field, N));
    }
    void add(int number) { append(reinterpret_cast<const char *>(&number), sizeof number); }
    void add(char code) { append(&code, 1); }
    std::string_view view() const { return std::string_view(m_bytes.data(), m_bytes.size()); }

private:
    void append(const char *bytes, std::size_t size)
    {
        const std::uint32_t length = std::uint32_t(size);
        m_bytes.append(reinterpret_cast<const char *>(&length), qsizetype(sizeof length));
        m_bytes.append(bytes, qsizetype(size));
    }

    QVarLengthArray<char, 192> m_bytes; // on the stack for any usual key
};

// The dictionary texts of one-character codes (offset flag, order status, ...) as TextPool
// numbers, looked up once per code.
class CodeTexts
{
public:
    explicit CodeTexts(QString (*text)(char code));
    TextId operator()(char code) const { return m_ids[static_cast<unsigned char>(code)]; }

private:
    std::array<TextId, 256> m_ids{};
};

} // namespace velmora
