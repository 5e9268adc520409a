#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// GBK <-> Unicode at the boundary to the trading library, through glibc iconv.
//
// Record text fields are fixed-width arrays that are normally NUL-terminated inside their width;
// the readers never look past the width, so a field filled to the brim is still read safely.
// Bytes that are not GBK become U+FFFD; characters that GBK cannot carry become '?'. Nothing
// here throws on bad input. Safe to call from any thread (each thread keeps its own converter).
class GbkText
{
public:
    // Text of a fixed-width field: up to the first NUL or the end of the field.
    static QString read(const char *field, std::size_t width);
    template<std::size_t N>
    static QString read(const char (&field)[N])
    {
        return read(field, N);
    }

    // A NUL-terminated text of the library (account ids, statement and notice records).
    // A null pointer reads as an empty text.
    static QString readText(const char *text);

    // Exactly `length` bytes of GBK (NULs included as U+0000).
    static QString decode(const char *data, std::size_t length);
    static QString decode(std::string_view gbk) { return decode(gbk.data(), gbk.size()); }

    // GBK bytes of a text, for library arguments.
    static std::string encode(const QString &text);

    // Writes the text into a field: truncated on a character boundary so that at least one NUL
    // fits, and the rest of the field is zero-filled. A width of 0 writes nothing.
    static void write(char *field, std::size_t width, const QString &text);
    template<std::size_t N>
    static void write(char (&field)[N], const QString &text)
    {
        write(field, N, text);
    }

    // Plain byte-string forms, for code that does not hold QStrings.
    static std::string utf8ToGbk(std::string_view utf8);
    static std::string gbkToUtf8(std::string_view gbk);
};

} // namespace velmora
