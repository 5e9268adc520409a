// Texts at the library boundary: callers hand us 8-bit texts that may be null, overlong or
// unterminated, and records carry fixed-width GBK fields.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::sim {

class TextCodec
{
public:
    // A caller's text read with at most maxLength + 1 bytes looked at: null and texts longer than
    // maxLength (including texts without a terminator inside that span) give nothing.
    static std::optional<std::string> argument(const char *text, std::size_t maxLength);

    // UTF-8 to GBK; characters GBK lacks become '?'.
    static std::string toGbk(std::string_view utf8);

    // Copies bytes into a fixed-width field, NUL-terminated, never cutting a GBK character.
    static void put(char *field, std::size_t width, std::string_view bytes);
    static void putUtf8(char *field, std::size_t width, std::string_view utf8)
    {
        put(field, width, toGbk(utf8));
    }
    template<std::size_t N>
    static void put(char (&field)[N], std::string_view bytes)
    {
        put(field, N, bytes);
    }
    template<std::size_t N>
    static void putUtf8(char (&field)[N], std::string_view utf8)
    {
        put(field, N, toGbk(utf8));
    }

    // A field's text up to its terminator or its width.
    static std::string get(const char *field, std::size_t width);
    template<std::size_t N>
    static std::string get(const char (&field)[N])
    {
        return get(field, N);
    }

    static std::string trimmed(std::string_view text);
};

} // namespace velmora::sim
