#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// Text encodings of the files the terminal reads and writes: UTF-8, or the 8-bit GBK that
// older installations and the trading records use. GBK goes through glibc iconv.
class TextCodec
{
public:
    enum class Encoding { Utf8, Gbk };

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool isValidUtf8(QByteArrayView bytes);

    // Valid UTF-8 is UTF-8; anything else is taken for GBK.
    static Encoding detect(QByteArrayView bytes);

    // Decodes with the given encoding. Bytes that are not valid in it become U+FFFD;
    // decoding never fails.
    static QString decode(QByteArrayView bytes, Encoding encoding);

    // detect() followed by decode(); the encoding found is stored in *detected when given.
    static QString decodeDetected(QByteArrayView bytes, Encoding *detected = nullptr);

    // Encodes; std::nullopt when a character has no GBK form (UTF-8 always succeeds).
    static std::optional<QByteArray> encode(QStringView text, Encoding encoding);

    static QString fromGbk(QByteArrayView bytes) { return decode(bytes, Encoding::Gbk); }
    static std::optional<QByteArray> toGbk(QStringView text) { return encode(text, Encoding::Gbk); }
};

} // namespace velmora
