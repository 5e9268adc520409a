#pragma once

#include "market/DataDictionary.h"
#include "market/grid/GridCell.h"
#include "market/grid/TextPool.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

// The texts of record fields as TextPool numbers, remembered by the field's bytes: a field
// seen before costs a hash of its bytes, with no decoding and no allocation. A record store
// keeps one for the thread it reads records on (not locked).
class RecordFieldTexts
{
public:
    // A fixed-width field as delivered (RecordText::field), and trimmed (RecordText::trimmed).
    template<std::size_t N>
    TextId field(const char (&text)[N])
    {
        return lookup(text, ::strnlen(text, N), false);
    }
    template<std::size_t N>
    TextId trimmed(const char (&text)[N])
    {
        return lookup(text, ::strnlen(text, N), true);
    }
    // Any text, remembered by its content.
    TextId text(const QString &text);

private:
    TextId lookup(const char *bytes, std::size_t size, bool trim);

    struct BytesHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const noexcept;
    };
    using ByBytes = std::unordered_map<std::string, TextId, BytesHash, std::equal_to<>>;
    ByBytes m_fields;
    ByBytes m_trimmedFields;
    QHash<QString, TextId> m_texts;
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
