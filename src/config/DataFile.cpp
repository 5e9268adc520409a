/*
 * Builds and parses encrypted data-file images. encode makes a fresh header, derives the AES key
 * from the base key and some header bytes, and appends the zero-filled ciphertext. decode checks
 * the header, derives the same key and cuts the text at its first zero byte. write and read wrap
 * these with atomic owner-only writing and size-checked reading, and the OrEmpty variants turn
 * every exception into empty output.
 */
#include "config/DataFile.h"

#include "config/AtomicFile.h"
#include "config/ConfigLog.h"
#include "config/DataFileError.h"
#include "config/TextCodec.h"

#include <QFile>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace velmora {

namespace {

constexpr char Magic[] = "VELMORA";
constexpr int MagicOffset = 4;
constexpr int MagicSize = 7;
// Layout: bytes 0..3 hold zero, 4..10 the magic, 11..14 the version and 15..99 the random bytes.
constexpr int VersionOffset = MagicOffset + MagicSize; // 11
constexpr int RandomOffset = VersionOffset + 4;        // 15
// All four offsets fall in the random part 15..99. So unless the base key already fills 24 bytes,
// the key changes with every write.
constexpr int KeyByteOffsets[] = {25, 37, 27, 53};

// Frees the OpenSSL cipher context on every exit, including the throws below.
struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// ECB over whole blocks, no padding of OpenSSL's own.
QByteArray runCipher(const QByteArray &input, const QByteArray &key, bool encrypting)
{
    // A wrong key length or a partial block is refused before OpenSSL sees it, which is how
    // decrypt rejects a ciphertext that is not whole blocks.
    if (key.size() != DataFile::KeySize || input.size() % DataFile::BlockSize != 0)
        throw DataFileError(DataFileError::InvalidBufferSize);
    if (input.isEmpty())
        return {};
    CipherContext ctx(EVP_CIPHER_CTX_new());
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_192_ecb(), nullptr, keyBytes, nullptr,
                          encrypting ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw DataFileError(encrypting ? DataFileError::StreamWriteError
                                       : DataFileError::StreamReadError);
    // One extra block of room is reserved for EVP_CipherFinal_ex. truncate then trims the buffer
    // to the bytes actually produced.
    QByteArray output(input.size() + DataFile::BlockSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(ctx.get(), out, &written,
                         reinterpret_cast<const unsigned char *>(input.constData()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out + written, &finalWritten) != 1)
        throw DataFileError(encrypting ? DataFileError::StreamWriteError
                                       : DataFileError::StreamReadError);
    output.truncate(written + finalWritten);
    return output;
}

bool hasDataFileHeader(const QByteArray &image)
{
    // decode has already ensured at least 100 bytes, so all three reads stay inside the image.
    return qFromLittleEndian<qint32>(image.constData()) == 0 &&
           QByteArrayView(image).sliced(MagicOffset, MagicSize) == QByteArrayView(Magic) &&
           qFromLittleEndian<qint32>(image.constData() + VersionOffset) == 1;
}

} // namespace

QByteArray DataFile::makeHeader()
{
    QByteArray header(HeaderSize, '\0');
    qToLittleEndian<qint32>(0, header.data());
    std::memcpy(header.data() + MagicOffset, Magic, MagicSize);
    qToLittleEndian<qint32>(1, header.data() + VersionOffset);

    // Each random byte must be in 1..254: draw from the system's cryptographic source and
    // drop 0 and 255, which keeps the rest uniform.
    int filled = RandomOffset;
    // Draws 128 bytes at a time and refills until 85 accepted bytes are gathered; about 1 draw in
    // 128 is rejected.
    unsigned char pool[128];
    while (filled < HeaderSize) {
        // A failing random source yields an empty header, which encode turns into an empty image.
        if (RAND_bytes(pool, sizeof(pool)) != 1)
            return {};
        for (unsigned char byte : pool) {
            if (byte == 0 || byte == 255)
                continue;
            header[filled++] = static_cast<char>(byte);
            if (filled == HeaderSize)
                break;
        }
    }
    return header;
}

QByteArray DataFile::fileKey(const QByteArray &baseKey, const QByteArray &header)
{
    QByteArray material = baseKey;
    // A header shorter than 100 bytes contributes nothing, so the key is then the base key alone.
    if (header.size() >= HeaderSize) {
        for (int offset : KeyByteOffsets)
            material.append(header.at(offset));
    }
    // Example: a 7-byte base key plus four header bytes is 11 bytes, and 13 zero bytes bring it to
    // 24. A 30-byte base key is cut to its first 24 bytes and the header bytes are dropped.
    material.truncate(KeySize);
    material.append(QByteArray(KeySize - material.size(), '\0'));
    return material;
}

QByteArray DataFile::encrypt(const QByteArray &plain, const QByteArray &key)
{
    QByteArray padded = plain;
    // Example: 20 bytes leave a rest of 4 and gain 12 zero bytes, making 32; 16 bytes gain none.
    const qsizetype rest = padded.size() % BlockSize;
    if (rest != 0)
        padded.append(QByteArray(BlockSize - rest, '\0'));
    return runCipher(padded, key, true);
}

QByteArray DataFile::decrypt(const QByteArray &cipher, const QByteArray &key)
{
    return runCipher(cipher, key, false);
}

QByteArray DataFile::encode(const QByteArray &text, const QByteArray &baseKey)
{
    if (text.isEmpty() || baseKey.isEmpty())
        return {};
    const QByteArray header = makeHeader();
    if (header.isEmpty())
        return {};
    return header + encrypt(text, fileKey(baseKey, header));
}

QByteArray DataFile::decode(const QByteArray &image, const QByteArray &baseKey)
{
    // An image shorter than the header counts as no data, while a full-size image with a wrong
    // header throws.
    if (image.size() < HeaderSize)
        return {};
    if (!hasDataFileHeader(image))
        throw DataFileError(DataFileError::InvalidHeader);
    const QByteArray header = image.left(HeaderSize);
    const QByteArray plain = decrypt(image.mid(HeaderSize), fileKey(baseKey, header));
    // The zero bytes added as block filling end the text, so a text that itself contains a zero
    // byte is cut at that point.
    const qsizetype end = plain.indexOf('\0');
    return end < 0 ? plain : plain.left(end);
}

bool DataFile::write(const QByteArray &text, const QByteArray &baseKey, const QString &path)
{
    if (text.isEmpty() || baseKey.isEmpty() || path.isEmpty())
        return false;
    QByteArray image;
    try {
        image = encode(text, baseKey);
    } catch (const DataFileError &error) {
        qCWarning(lcConfig) << "cannot encrypt" << path << error.what();
        return false;
    }
    // Text and key were checked above, so an empty image here means makeHeader failed.
    if (image.isEmpty()) {
        qCWarning(lcConfig) << "no random bytes for the header of" << path;
        return false;
    }
    QString error;
    // OwnerOnly applies owner read and write permissions to the temporary file before the rename.
    if (!AtomicFile::write(path, image, AtomicFile::Access::OwnerOnly, &error)) {
        qCWarning(lcConfig) << "cannot write" << path << error;
        return false;
    }
    return true;
}

QByteArray DataFile::read(const QByteArray &baseKey, const QString &path)
{
    QFile file(path);
    // A missing file is no data, not an error; a file that exists but will not open throws.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw DataFileError(DataFileError::StreamReadError);
    const qint64 size = file.size();
    if (size < HeaderSize)
        return {};
    // The size cap refuses oversized files before readAll loads them into memory.
    if (size > MaxFileSize)
        throw DataFileError(DataFileError::StreamReadError);
    const QByteArray image = file.readAll();
    // A short read or a stream error throws instead of decrypting a partial image.
    if (image.size() != size || file.error() != QFileDevice::NoError)
        throw DataFileError(DataFileError::StreamReadError);
    return decode(image, baseKey);
}

QByteArray DataFile::readOrEmpty(const QByteArray &baseKey, const QString &path) noexcept
{
    try {
        return read(baseKey, path);
    } catch (const std::exception &error) {
        qCWarning(lcConfig) << "cannot read" << path << error.what();
    } catch (...) {
        qCWarning(lcConfig) << "cannot read" << path;
    }
    return {};
}

bool DataFile::writeText(const QString &text, const QByteArray &baseKey, const QString &path)
{
    return write(text.toUtf8(), baseKey, path);
}

QString DataFile::readTextOrEmpty(const QByteArray &baseKey, const QString &path) noexcept
{
    try {
        // The catch guards text decoding, since readOrEmpty itself never throws.
        return TextCodec::decodeDetected(readOrEmpty(baseKey, path));
    } catch (...) {
        return {};
    }
}

} // namespace velmora
