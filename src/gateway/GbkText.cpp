/*
 * Converts between GBK bytes and UTF-16 QStrings through iconv descriptors kept per thread. Both
 * directions first take an ASCII fast path. Otherwise they run iconv in a loop that grows the
 * output on E2BIG. On a byte or character that iconv cannot convert, the loop emits one
 * replacement, resets the shift state and resumes one step further on. When iconv_open fails, a
 * byte-wise fallback keeps ASCII and replaces everything else. write() cuts the encoded bytes on a
 * GBK character boundary and zero-fills the rest of the field.
 */
#include "gateway/GbkText.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <limits>

namespace velmora {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char *kUtf16 = "UTF-16LE"; // explicit byte order: plain "UTF-16" would add a BOM
#else
constexpr const char *kUtf16 = "UTF-16BE";
#endif

// An iconv descriptor carries shift state and must not be shared between threads, so each
// thread keeps one per direction.
class Converter
{
public:
    // iconv_open returns (iconv_t)-1 on failure; valid() tests for exactly that, and the
    // destructor closes only a valid handle.
    Converter(const char *to, const char *from) : m_handle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_handle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    // Calling iconv with null input returns the descriptor to its initial shift state. This runs
    // before each conversion and after each skipped unit, so state left by an earlier text or a
    // failed sequence never carries over.
    iconv_t reset()
    {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        return m_handle;
    }

private:
    iconv_t m_handle;
};

Converter &decoder()
{
    // thread_local: each thread opens its own descriptor on first use and closes it when the
    // thread ends.
    thread_local Converter converter(kUtf16, "GBK");
    return converter;
}

Converter &encoder()
{
    thread_local Converter converter("GBK", kUtf16);
    return converter;
}

bool isAscii(const char *data, std::size_t length)
{
    return std::all_of(data, data + length,
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

QString GbkText::read(const char *field, std::size_t width)
{
    if (field == nullptr)
        return {};
    return decode(field, strnlen(field, width));
}

QString GbkText::readText(const char *text)
{
    if (text == nullptr)
        return {};
    return decode(text, std::strlen(text));
}

QString GbkText::decode(const char *data, std::size_t length)
{
    if (data == nullptr || length == 0)
        return {};
    // ASCII bytes equal their Latin-1 code points, so fromLatin1 gives the same text as iconv
    // without a conversion.
    if (isAscii(data, length))
        return QString::fromLatin1(data, static_cast<qsizetype>(length));

    // Every GBK byte yields at most one UTF-16 unit, replacements included.
    std::u16string out(length, u'\0');
    std::size_t produced = 0;
    Converter &converter = decoder();
    if (!converter.valid()) {
        // Fallback without iconv: bytes 'A', 0xB0, 0xA1 give "A" followed by two U+FFFD, one for
        // each byte of the non-ASCII pair.
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            out[produced++] = byte < 0x80 ? char16_t(byte) : kReplacement;
        }
    } else {
        iconv_t handle = converter.reset();
        char *in = const_cast<char *>(data);
        std::size_t inLeft = length;
        while (inLeft > 0) {
            // Keeps room for at least two units before each call, so a converted character has
            // space even after a replacement used the last slot.
            if (out.size() - produced < 2)
                out.resize(out.size() * 2 + 2);
            char *outPtr = reinterpret_cast<char *>(out.data() + produced);
            std::size_t outLeft = (out.size() - produced) * sizeof(char16_t);
            const std::size_t rc = iconv(handle, &in, &inLeft, &outPtr, &outLeft);
            // Recomputed from outPtr after every call, because iconv advances it even when it
            // stops partway, and a resize may move the buffer; outPtr is rebuilt from out.data()
            // on each pass.
            produced = static_cast<std::size_t>(reinterpret_cast<char16_t *>(outPtr) - out.data());
            // A result other than -1 means iconv consumed all remaining input.
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2 + 2);
                continue;
            }
            // EILSEQ or EINVAL: the byte is not GBK (or a lead byte cut off at the end). Replace
            // it and resynchronise on the next byte.
            if (out.size() - produced < 1)
                out.resize(out.size() * 2 + 2);
            out[produced++] = kReplacement;
            // Exactly one byte is skipped. A lone lead byte at the end (EINVAL) becomes one
            // U+FFFD, inLeft reaches 0 and the loop ends.
            ++in;
            --inLeft;
            converter.reset();
        }
    }
    // QChar and char16_t are both 16-bit UTF-16 units; only the first `produced` units are copied
    // into the QString.
    return QString(reinterpret_cast<const QChar *>(out.data()), static_cast<qsizetype>(produced));
}

std::string GbkText::encode(const QString &text)
{
    if (text.isEmpty())
        return {};
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    const auto count = static_cast<std::size_t>(text.size());
    // Every unit below 0x80 is ASCII, which GBK stores as the same single byte.
    if (std::all_of(units, units + count, [](char16_t u) { return u < 0x80; })) {
        std::string ascii(count, '\0');
        std::transform(units, units + count, ascii.begin(),
                       [](char16_t u) { return static_cast<char>(u); });
        return ascii;
    }

    // A character takes at most two GBK bytes; a replacement '?' takes one.
    std::string out(count * 2, '\0');
    std::size_t produced = 0;
    Converter &converter = encoder();
    if (!converter.valid()) {
        // Fallback without iconv: ASCII is kept and every other unit, including each half of a
        // surrogate pair, becomes one '?'.
        for (std::size_t i = 0; i < count; ++i)
            out[produced++] = units[i] < 0x80 ? static_cast<char>(units[i]) : '?';
        out.resize(produced);
        return out;
    }

    iconv_t handle = converter.reset();
    char *in = reinterpret_cast<char *>(const_cast<char16_t *>(units));
    std::size_t inLeft = count * sizeof(char16_t);
    while (inLeft > 0) {
        char *outPtr = out.data() + produced;
        std::size_t outLeft = out.size() - produced;
        const std::size_t rc = iconv(handle, &in, &inLeft, &outPtr, &outLeft);
        produced = static_cast<std::size_t>(outPtr - out.data());
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 2);
            continue;
        }
        // A character GBK cannot carry, or a broken surrogate: one '?' per character.
        if (out.size() - produced < 1)
            out.resize(out.size() * 2 + 2);
        out[produced++] = '?';
        const auto *unit = reinterpret_cast<const char16_t *>(in);
        std::size_t skip = sizeof(char16_t);
        // A character above U+FFFF arrives as a high and a low surrogate; skipping both units
        // gives one '?' for it rather than two. A lone surrogate skips one unit.
        if (inLeft >= 2 * sizeof(char16_t) && isHighSurrogate(unit[0]) && isLowSurrogate(unit[1]))
            skip = 2 * sizeof(char16_t);
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
        converter.reset();
    }
    // Shrinks the buffer to the bytes actually written, dropping the spare room reserved above.
    out.resize(produced);
    return out;
}

void GbkText::write(char *field, std::size_t width, const QString &text)
{
    if (field == nullptr || width == 0)
        return;
    // Every UTF-16 unit yields at least one byte, so `width` units are more than enough.
    const std::string bytes = encode(text.left(static_cast<qsizetype>(std::min<std::size_t>(
        width, static_cast<std::size_t>(std::numeric_limits<qsizetype>::max())))));
    // One byte is held back for the terminating NUL. For example, with width 4 and bytes 'A', a
    // two-byte character, then 'B': 'A' makes used 1, the pair makes it 3, and 'B' would make it
    // 4, which exceeds the limit of 3, so 3 bytes are copied.
    const std::size_t limit = width - 1;
    std::size_t used = 0;
    while (used < bytes.size()) {
        // In GBK a byte of 0x81 or more leads a two-byte character.
        const std::size_t length = static_cast<unsigned char>(bytes[used]) >= 0x81 ? 2 : 1;
        if (used + length > limit)
            break;
        used += length;
    }
    std::memcpy(field, bytes.data(), used);
    // Because used is at most width - 1, at least one zero byte always ends the field.
    std::memset(field + used, 0, width - used);
}

std::string GbkText::utf8ToGbk(std::string_view utf8)
{
    return encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string GbkText::gbkToUtf8(std::string_view gbk)
{
    return decode(gbk).toUtf8().toStdString();
}

} // namespace velmora
