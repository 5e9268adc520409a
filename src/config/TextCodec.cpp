/*
 * Converts text between Qt strings and UTF-8 or GBK bytes. detect() picks UTF-8 only for bytes
 * that are fully valid UTF-8, and GBK for anything else, so pure ASCII counts as UTF-8. GBK
 * decoding goes through iconv and puts U+FFFD in place of each bad byte, whereas GBK encoding
 * returns nothing at all if any character cannot be converted.
 */
#include "config/TextCodec.h"

#include <cerrno>
#include <iconv.h>

namespace velmora {

namespace {

// One conversion descriptor per call: iconv descriptors keep state and are not shareable
// between threads, and opening one is cheap next to file I/O.
class Iconv
{
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible. On an invalid or unconvertible sequence the callback
    // decides: return true to skip `skip` input bytes and go on, false to stop with failure.
    template<typename OnError>
    bool convert(QByteArrayView in, QByteArray &out, OnError onError)
    {
        // iconv takes a non-const char **, but it only reads the input.
        char *inPtr = const_cast<char *>(in.data());
        size_t inLeft = static_cast<size_t>(in.size());
        char buffer[4096];
        while (inLeft > 0) {
            char *outPtr = buffer;
            size_t outLeft = sizeof(buffer);
            // With E2BIG the full buffer is appended and the loop goes on with the input iconv has
            // not yet consumed.
            const size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
            if (rc != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (truncated sequence at the end): one byte at a time.
            if (!onError(out))
                return false;
            // Skips one bad byte, then resets the descriptor's conversion state before continuing.
            ++inPtr;
            --inLeft;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

private:
    iconv_t m_cd;
};

} // namespace

bool TextCodec::isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        char32_t min;
        // Lead bytes for 2, 3 and 4-byte sequences; a stray continuation byte (0x80 to 0xBF) or a
        // byte from 0xF8 up is rejected.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        // The continuation bytes must all be present: a lone 0xC3 as the last byte gives n - i = 1
        // <= 1 and fails.
        if (n - i <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = p[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values above U+10FFFF and
        // UTF-16 surrogates.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

TextCodec::Encoding TextCodec::detect(QByteArrayView bytes)
{
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Gbk;
}

QString TextCodec::decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return QString::fromUtf8(bytes);
    Iconv cd("UTF-8", "GBK");
    // Without a GBK converter, each byte becomes one Latin-1 character.
    if (!cd.valid())
        return QString::fromLatin1(bytes);
    QByteArray utf8;
    // A reserve guess only; the buffer grows as needed.
    utf8.reserve(bytes.size() * 3 / 2 + 16);
    static const char replacement[] = "\xEF\xBF\xBD"; // U+FFFD
    cd.convert(bytes, utf8, [](QByteArray &out) {
        out.append(replacement, 3);
        return true;
    });
    return QString::fromUtf8(utf8);
}

QString TextCodec::decodeDetected(QByteArrayView bytes, Encoding *detected)
{
    const Encoding encoding = detect(bytes);
    if (detected)
        *detected = encoding;
    return decode(bytes, encoding);
}

std::optional<QByteArray> TextCodec::encode(QStringView text, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    const QByteArray utf8 = text.toUtf8();
    Iconv cd("GBK", "UTF-8");
    if (!cd.valid())
        return std::nullopt;
    QByteArray gbk;
    gbk.reserve(utf8.size());
    // The callback refuses every error, so a single character GBK cannot hold makes the whole
    // result nullopt.
    if (!cd.convert(utf8, gbk, [](QByteArray &) { return false; }))
        return std::nullopt;
    return gbk;
}

} // namespace velmora
