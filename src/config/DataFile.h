#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// Encrypted data files ("Server.dat", "velmora.dat").
//
// Layout: a 100-byte header, then the text encrypted with AES-192 in ECB mode, the last
// block filled up with zero bytes.
//   offset  0: int32 0 (little endian)
//   offset  4: the ASCII characters "VELMORA"
//   offset 11: int32 1
//   offset 15: 85 random bytes, each in 1..254, drawn anew at every write
//   offset 100: ciphertext, 16 bytes per block
// The AES key is the base key text followed by the header bytes at offsets 25, 37, 27 and 53,
// cut to 24 bytes or filled up with zero bytes. A base key of 24 bytes or more therefore
// leaves the header bytes out.
class DataFile
{
public:
    static constexpr int HeaderSize = 100;
    static constexpr int BlockSize = 16;
    static constexpr int KeySize = 24;
    // Data files are a few kilobytes; a bigger file is refused as unreadable.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // Encrypts `text` under `baseKey` and replaces `path` atomically (owner-only permissions).
    // False when any argument is empty or the file cannot be written; the old file is then
    // untouched.
    static bool write(const QByteArray &text, const QByteArray &baseKey, const QString &path);

    // The text of `path` up to its first zero byte. Empty when the file is missing or shorter
    // than the header. Throws DataFileError when the file cannot be read, its header is not a
    // data-file header or its ciphertext is not whole blocks.
    static QByteArray read(const QByteArray &baseKey, const QString &path);

    // read() for callers that treat every failure as "no data": never throws.
    static QByteArray readOrEmpty(const QByteArray &baseKey, const QString &path) noexcept;

    // UTF-8 text in and out. Reading takes valid UTF-8 as UTF-8 and anything else as GBK.
    static bool writeText(const QString &text, const QByteArray &baseKey, const QString &path);
    static QString readTextOrEmpty(const QByteArray &baseKey, const QString &path) noexcept;

    // The pieces, without files.
    // A whole file image (header + ciphertext); empty when text or key is empty or no random
    // bytes could be drawn.
    static QByteArray encode(const QByteArray &text, const QByteArray &baseKey);
    // The text of a file image; the rules and errors of read().
    static QByteArray decode(const QByteArray &image, const QByteArray &baseKey);
    // A fresh header with new random bytes; empty when the random source fails.
    static QByteArray makeHeader();
    static QByteArray fileKey(const QByteArray &baseKey, const QByteArray &header);
    // AES-192-ECB on whole blocks; the plain text is filled up with zero bytes to whole
    // blocks (none for an empty text). decrypt() throws DataFileError for a length that is
    // not a multiple of 16.
    static QByteArray encrypt(const QByteArray &plain, const QByteArray &key);
    static QByteArray decrypt(const QByteArray &cipher, const QByteArray &key);
};

} // namespace velmora
