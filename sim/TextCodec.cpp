/*
 * Converts texts crossing the library boundary. Caller arguments become length-checked copies, and
 * UTF-8 goes to GBK through a per-thread iconv converter, with '?' for unconvertible characters.
 * Fixed-width record fields are written and read without splitting a GBK two-byte character. Every
 * putUtf8 overload runs toGbk and then funnels into put().
 */
#include "TextCodec.h"

#include <cstring>
#include <iconv.h>

namespace velmora::sim {

namespace {

// One converter per thread: iconv descriptors carry state and are not thread-safe.
class GbkConverter
{
public:
    // iconv_open returns (iconv_t)-1 on failure, so every use checks for that value rather than a
    // null handle.
    GbkConverter() : m_handle(iconv_open("GBK", "UTF-8")) {}
    ~GbkConverter()
    {
        if (m_handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_handle);
    }
    GbkConverter(const GbkConverter &) = delete;
    GbkConverter &operator=(const GbkConverter &) = delete;

    std::string convert(std::string_view utf8)
    {
        std::string out;
        // Without a converter the UTF-8 bytes are returned unchanged.
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            return std::string(utf8);
        // Calling iconv with null buffers resets the descriptor's shift state, so an earlier
        // conversion on this thread cannot affect this one.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // A mappable character is never longer in GBK than in UTF-8 (a 3-byte Han character
        // becomes 2 bytes), so this size usually suffices; the E2BIG branch grows the buffer
        // otherwise.
        out.resize(utf8.size() + 8);
        char *in = const_cast<char *>(utf8.data());
        std::size_t inLeft = utf8.size();
        char *dst = out.data();
        std::size_t outLeft = out.size();
        while (inLeft > 0) {
            const std::size_t rc = iconv(m_handle, &in, &inLeft, &dst, &outLeft);
            // Any result other than (size_t)-1 means all remaining input was converted.
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                // Growing may move the buffer, so the written count is saved and dst rebuilt from
                // the new data pointer.
                const std::size_t used = out.size() - outLeft;
                out.resize(out.size() * 2 + 16);
                dst = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            // An invalid or unmappable sequence: skip one UTF-8 character, write '?'.
            std::size_t skip = 1;
            // Skips by the UTF-8 lead byte: 0xF0 and up skips four bytes, 0xE0 three, 0xC0 two,
            // and anything else one, a stray continuation byte included; e.g. lead 0xE4 skips
            // three.
            const auto lead = static_cast<unsigned char>(*in);
            if (lead >= 0xF0)
                skip = 4;
            else if (lead >= 0xE0)
                skip = 3;
            else if (lead >= 0xC0)
                skip = 2;
            // Clamped so a sequence cut off at the end of the input never steps past it.
            skip = std::min(skip, inLeft);
            in += skip;
            inLeft -= skip;
            // The '?' needs one byte even when the output is full.
            if (outLeft == 0) {
                const std::size_t used = out.size();
                out.resize(out.size() * 2 + 16);
                dst = out.data() + used;
                outLeft = out.size() - used;
            }
            *dst++ = '?';
            --outLeft;
        }
        // Drops the unused tail so the string holds only converted bytes.
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t m_handle;
};

bool isAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> TextCodec::argument(const char *text, std::size_t maxLength)
{
    if (text == nullptr)
        return std::nullopt;
    // Looking at maxLength + 1 bytes lets a text of exactly maxLength pass while a longer or
    // unterminated one is refused.
    const std::size_t length = strnlen(text, maxLength + 1);
    if (length > maxLength)
        return std::nullopt;
    return std::string(text, length);
}

std::string TextCodec::toGbk(std::string_view utf8)
{
    // Pure ASCII is byte-identical in GBK, so the converter is skipped.
    if (isAscii(utf8))
        return std::string(utf8);
    thread_local GbkConverter converter;
    return converter.convert(utf8);
}

void TextCodec::put(char *field, std::size_t width, std::string_view bytes)
{
    if (width == 0)
        return;
    std::size_t used = 0;
    while (used < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[used]);
        // A byte in 0x81..0xFE opens a two-byte GBK character; the loop advances by whole
        // characters only.
        const std::size_t step = lead >= 0x81 && lead <= 0xFE ? 2 : 1;
        // Stops before a character that would not fit in width - 1 bytes, which keeps room for the
        // terminator, or that is cut off at the end of bytes. For example, width 5 with "ab" plus
        // two 2-byte characters copies "ab" and the first character, 4 bytes.
        if (used + step > width - 1 || used + step > bytes.size())
            break;
        used += step;
    }
    std::memcpy(field, bytes.data(), used);
    // Zero-fills the rest so the field is terminated and no earlier bytes remain.
    std::memset(field + used, 0, width - used);
}

std::string TextCodec::get(const char *field, std::size_t width)
{
    // A field filled to its full width with no NUL still yields at most width bytes.
    return std::string(field, strnlen(field, width));
}

std::string TextCodec::trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Empty or all-whitespace text gives an empty string.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace velmora::sim
