/*
 * Tests the encrypted data file format, the text hash and the machine-key derivation through their
 * static calls. DataFile::write builds a fresh header, pads the text with zeros to whole 16-byte
 * blocks, encrypts it with a 24-byte key made from the base key plus four header bytes, and stores
 * the header followed by the ciphertext. read and its OrEmpty and Text variants reverse that.
 * TextHash rotates a string and then takes its MD5. MachineKey::derive takes the first usable of a
 * board serial file, a machine-id file and a fixed fallback text, and the keys from these sources
 * do not open each other's files.
 */
#include "config/DataFile.h"
#include "config/DataFileError.h"
#include "config/DataFileKeys.h"
#include "config/MachineKey.h"
#include "config/TextHash.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

using velmora::test::readAll;
using velmora::test::writeAll;

namespace {

// Gives the lowercase hex MD5 of the raw bytes, 32 characters for the 16-byte digest. It is the
// expected value for TextHash::hash, so the tests check the rotation rule and not a second copy of
// the hashing code.
QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The same base key is used for every write and read below, so a failed read-back points at the
// file format and not at a key mismatch.
const QByteArray BaseKey(DataFileKeys::AddressBookKeyWord);

} // namespace

// One 24-byte key and one 16-byte block must give exactly one 16-byte block, with no padding block
// or prefix added, and decrypt must invert it. This pins the cipher to plain single-block AES-192.
TEST(DataFileTest, Aes192MatchesTheStandardVector)
{
    // FIPS-197 appendix C.2.
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f1011121314151617");
    const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray cipher = DataFile::encrypt(plain, key);
    EXPECT_EQ(cipher.toHex(), "dda97ca4864cdfe06eaf70a0ec0d7191");
    EXPECT_EQ(DataFile::decrypt(cipher, key), plain);
}

// Padding rule: the text is rounded up to whole 16-byte blocks with zero bytes, and a length that
// is already a multiple gains no extra block. For example, 17 bytes become 32, 32 stay 32, and
// empty text gives empty ciphertext.
TEST(DataFileTest, BlocksAreZeroFilledWithoutAnExtraBlock)
{
    const QByteArray key(24, 'k');
    struct Case
    {
        int textSize;
        int cipherSize;
    };
    for (const Case c : {Case{0, 0}, Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{32, 32}}) {
        const QByteArray cipher = DataFile::encrypt(QByteArray(c.textSize, 'a'), key);
        EXPECT_EQ(cipher.size(), c.cipherSize) << c.textSize;
    }
    // decrypt hands back the padding as well, so "abc" returns as 16 bytes with 13 trailing zeros.
    // The zeros are removed in read, which stops at the first zero byte.
    EXPECT_EQ(DataFile::decrypt(DataFile::encrypt("abc", key), key),
              QByteArray("abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));

    QTemporaryDir dir;
    const QString path = dir.filePath("Server.dat");
    ASSERT_TRUE(DataFile::write(QByteArray(32, 'x'), BaseKey, path));
    // The file is the fixed-size header followed directly by the ciphertext, with no length field,
    // so 32 bytes of text add exactly 32 bytes.
    EXPECT_EQ(readAll(path).size(), DataFile::HeaderSize + 32); // two blocks
}

// Two writes of the same text under the same base key must differ in both the header and the
// ciphertext, which shows that the random header bytes feed the key. Both files must still read
// back to the original text.
TEST(DataFileTest, EveryWriteHasANewHeaderAndReadsBack)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("a.dat");
    const QString second = dir.filePath("b.dat");
    const QByteArray text = QStringLiteral("[上期]\r\nBROKERID=9999\r\n").toUtf8();
    ASSERT_TRUE(DataFile::write(text, BaseKey, first));
    ASSERT_TRUE(DataFile::write(text, BaseKey, second));
    const QByteArray a = readAll(first);
    const QByteArray b = readAll(second);
    EXPECT_NE(a, b);
    EXPECT_NE(a.mid(DataFile::HeaderSize), b.mid(DataFile::HeaderSize));
    EXPECT_EQ(DataFile::read(BaseKey, first), text);
    EXPECT_EQ(DataFile::read(BaseKey, second), text);

    // Header: int32 0, "VELMORA", int32 1, then 85 bytes in 1..254.
    EXPECT_EQ(a.left(15), QByteArray("\0\0\0\0VELMORA\1\0\0\0", 15));
    // Each remaining header byte is checked on its own, so a failure names its offset. No random
    // byte may be zero or 255.
    for (int i = 15; i < DataFile::HeaderSize; ++i) {
        const auto byte = static_cast<unsigned char>(a.at(i));
        EXPECT_TRUE(byte >= 1 && byte <= 254) << i;
    }
    // A written file must give no read access to group or others.
    EXPECT_EQ(QFile::permissions(first) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

// Overwriting offsets 25, 37, 27 and 53 shows that fileKey appends those four header bytes, in
// that order, to the base key and fills with zeros up to 24 bytes: 7 + 4 + 13 = 24.
TEST(DataFileTest, KeyIsBaseKeyPlusFourHeaderBytes)
{
    QByteArray header = DataFile::makeHeader();
    ASSERT_EQ(header.size(), DataFile::HeaderSize);
    header[25] = 'W';
    header[37] = 'X';
    header[27] = 'Y';
    header[53] = 'Z';
    EXPECT_EQ(DataFile::fileKey("korvane", header),
              QByteArray("korvaneWXYZ") + QByteArray(13, '\0'));
    // A base key that is already longer than 24 bytes is cut to 24. The header bytes would come
    // after the cut, so the key is all 'h'.
    const QByteArray machine(32, 'h');
    EXPECT_EQ(DataFile::fileKey(machine, header), QByteArray(24, 'h'));
}

// read returns empty for a missing file, an empty file, or a file shorter than the header. Once a
// full header is present and the rest fails to decrypt, it throws DataFileError instead. The
// OrEmpty variants turn that error into an empty result.
TEST(DataFileTest, BadFilesGiveNothingOrTheError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velmora.dat");
    EXPECT_TRUE(DataFile::read(BaseKey, path).isEmpty()); // missing

    writeAll(path, {});
    EXPECT_TRUE(DataFile::read(BaseKey, path).isEmpty());
    // 99 bytes is one byte short of the 15 fixed and 85 random header bytes.
    writeAll(path, DataFile::makeHeader().left(99)); // shorter than the header
    EXPECT_TRUE(DataFile::read(BaseKey, path).isEmpty());

    ASSERT_TRUE(DataFile::write(QByteArray(40, 't'), BaseKey, path));
    const QByteArray good = readAll(path);
    // 40 bytes of text encrypt to 48 bytes; removing 5 leaves 43, which is not a whole number of
    // 16-byte blocks, so decryption throws.
    writeAll(path, good.left(good.size() - 5)); // truncated ciphertext
    try {
        DataFile::read(BaseKey, path);
        FAIL() << "no error for a partial block";
    } catch (const DataFileError &error) {
        EXPECT_STREQ(error.what(), "Invalid buffer size for decryption");
    }
    EXPECT_TRUE(DataFile::readOrEmpty(BaseKey, path).isEmpty());

    // 300 bytes is longer than a header but holds none of its fixed bytes. read throws, while
    // readTextOrEmpty gives an empty string.
    writeAll(path, QByteArray(300, '\x5A')); // garbage without our header
    EXPECT_THROW(DataFile::read(BaseKey, path), DataFileError);
    EXPECT_TRUE(DataFile::readTextOrEmpty(BaseKey, path).isEmpty());
    // 17 bytes is not a whole number of blocks, so decrypt throws even when called directly,
    // without a file.
    EXPECT_THROW(DataFile::decrypt(QByteArray(17, 'x'), QByteArray(24, 'k')), DataFileError);
}

// write returns false for empty text, an empty key or an empty path, and in each case the earlier
// file must stay exactly as it was.
TEST(DataFileTest, WriteRefusesEmptyArgumentsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velmora.dat");
    ASSERT_TRUE(DataFile::write("old", BaseKey, path));
    const QByteArray before = readAll(path);
    EXPECT_FALSE(DataFile::write("", BaseKey, path));
    EXPECT_FALSE(DataFile::write("new", "", path));
    EXPECT_FALSE(DataFile::write("new", BaseKey, ""));
    EXPECT_EQ(readAll(path), before);
}

// read keeps the bytes up to the first zero byte, so "hidden" is dropped. readTextOrEmpty decodes
// GBK bytes that are not valid UTF-8, and text stored with writeText comes back through the same
// reader.
TEST(DataFileTest, TextStopsAtTheFirstZeroByteAndDecodesUtf8OrGbk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dat");
    ASSERT_TRUE(DataFile::write(QByteArray("line1\nline2\0hidden", 18), BaseKey, path));
    EXPECT_EQ(DataFile::read(BaseKey, path), "line1\nline2");
    ASSERT_TRUE(DataFile::write("\xD6\xD0\xCE\xC4", BaseKey, path)); // GBK
    EXPECT_EQ(DataFile::readTextOrEmpty(BaseKey, path), QStringLiteral("中文"));
    ASSERT_TRUE(DataFile::writeText(QStringLiteral("中文"), BaseKey, path));
    EXPECT_EQ(DataFile::readTextOrEmpty(BaseKey, path), QStringLiteral("中文"));
}

// The hash moves the first four characters to the end and takes the lowercase MD5 hex of the UTF-8
// result, so "abcdefg" becomes "efgabcd". Characters are counted, not bytes: "密码12345" becomes
// "345密码12". Strings of four characters or fewer stay as they are.
TEST(TextHashTest, FirstFourCharactersMoveToTheEnd)
{
    EXPECT_EQ(TextHash::hash("abcdefg"), md5Hex("efgabcd"));
    EXPECT_EQ(TextHash::hash("abcd"), md5Hex("abcd"));
    EXPECT_EQ(TextHash::hash("abcde"), md5Hex("eabcd"));
    EXPECT_EQ(TextHash::hash(""), md5Hex(""));
    EXPECT_EQ(TextHash::hash("531642"), md5Hex("425316"));
    EXPECT_EQ(TextHash::hash(QStringLiteral("密码12345")),
              md5Hex(QStringLiteral("345密码12").toUtf8()));
    EXPECT_EQ(TextHash::hash("abcdefg").size(), 32);
}

// derive trims whitespace from the board serial and falls back to the machine-id when the serial
// is blank. When both files are missing it uses the fixed fallback text. A key from a file is the
// TextHash of the trimmed content, while the fallback key is the text itself.
TEST(MachineKeyTest, SourcesInOrderAndKeysDoNotCross)
{
    QTemporaryDir dir;
    const QString serial = dir.filePath("board_serial");
    const QString machineId = dir.filePath("machine-id");
    const QString missing = dir.filePath("missing");
    writeAll(serial, "  BSN-12345 \n");
    writeAll(machineId, "3d1219c7c4c5404aaa1f6d2a48adfda4\n");

    const MachineKey::Result fromSerial = MachineKey::derive(serial, machineId);
    EXPECT_EQ(fromSerial.source, MachineKey::Source::BoardSerial);
    EXPECT_EQ(fromSerial.key, TextHash::hash("BSN-12345").toLatin1());

    writeAll(serial, "\n"); // empty serial: next source
    const MachineKey::Result fromId = MachineKey::derive(serial, machineId);
    EXPECT_EQ(fromId.source, MachineKey::Source::MachineId);
    EXPECT_EQ(fromId.key, TextHash::hash("3d1219c7c4c5404aaa1f6d2a48adfda4").toLatin1());

    const MachineKey::Result fallback = MachineKey::derive(missing, missing);
    EXPECT_EQ(fallback.source, MachineKey::Source::FallbackText);
    EXPECT_EQ(fallback.key, QByteArray(DataFileKeys::FallbackMachineText));
    // value() takes the real machine's key and must give the same non-empty result on every call.
    EXPECT_EQ(MachineKey::value(), MachineKey::value());
    EXPECT_FALSE(MachineKey::value().isEmpty());

    // A list written with one machine's key does not read back with another's.
    const QString path = dir.filePath("velmora.dat");
    const QByteArray text = "hash\r\nacc1\r\nsecret\r\n1\r\n";
    // Each pair writes with one key and reads with another, rotating through the three sources so
    // that every key is tried against a different one. readOrEmpty is used because a wrong key may
    // either throw or give other bytes.
    for (const auto &[writer, reader] :
         {std::pair{fromSerial.key, fromId.key}, std::pair{fromId.key, fallback.key},
          std::pair{fallback.key, fromSerial.key}}) {
        ASSERT_TRUE(DataFile::write(text, writer, path));
        EXPECT_EQ(DataFile::read(writer, path), text);
        EXPECT_NE(DataFile::readOrEmpty(reader, path), text);
    }
}
