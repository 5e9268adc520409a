/*
 * Drives the datfile command-line tool as a child process and checks its output against what the
 * terminal's DataFile reader and writer produce for the same bytes. datfile starts the executable
 * named by VELMORA_DATFILE_EXE and collects the exit code and both output streams into a ToolRun.
 * The tests cover an address book encrypted with the built-in key and an account list encrypted
 * with the machine key. They also cover password masking on decrypt, and the exit codes: 0 for
 * success, 1 for a failed operation and 2 for wrong usage.
 */
#include "config/DataFile.h"
#include "config/DataFileKeys.h"
#include "config/MachineKey.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

using velmora::test::readAll;
using velmora::test::writeAll;

namespace {

// exitCode stays -1 when the tool does not finish.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to 30 seconds. A hung tool is killed and returned with exit code -1 and no output.
ToolRun datfile(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_DATFILE_EXE), arguments);
    ToolRun run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // Output is read only after the process has ended, so both streams are complete.
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Operator password hash, then one account of ten lines.
const QByteArray AccountList = "0123456789abcdef0123456789abcdef\r\n"
                               "880001\r\nS3cret!\r\n1\r\ntcp://10.0.0.1:41205;\r\n"
                               "电信\r\n9999\r\n模拟\r\n\r\nclient_1.0\r\nAUTH0001\r\n";

} // namespace

// A text encrypted by the tool with the base key reads back through DataFile with the address-book
// key, and decrypts to the same bytes.
TEST(DatFileToolTest, AddressBookRoundTripWithTheBuiltInKey)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("Server.txt");
    const QString encrypted = dir.filePath("Server.dat");
    const QByteArray text = "[模拟]\r\nBROKERID=9999\r\nISMASTERSEAT=1\r\nADDRTYPE=1\r\n";
    writeAll(source, text);

    const ToolRun encrypt = datfile({"encrypt", "--key-kind", "base", source, encrypted});
    ASSERT_EQ(encrypt.exitCode, 0) << encrypt.err.toStdString();
    // The terminal reads it with its own key.
    EXPECT_EQ(DataFile::read(DataFileKeys::AddressBookKeyWord, encrypted), text);

    // The "--key-kind=base" form is accepted as well as the separate argument.
    const ToolRun decrypt = datfile({"decrypt", "--key-kind=base", encrypted});
    EXPECT_EQ(decrypt.exitCode, 0);
    EXPECT_EQ(decrypt.out, text);

    // An explicit key replaces the base key, so the output no longer matches the plain text.
    const ToolRun otherKey =
        datfile({"decrypt", "--key-kind", "base", "--key", "another", encrypted});
    EXPECT_NE(otherKey.out, text);
}

// The list opens with a hash line, followed by one account of ten lines. Its second line is the
// password.
TEST(DatFileToolTest, AccountListPasswordsOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velmora.dat");
    ASSERT_TRUE(DataFile::write(AccountList, MachineKey::value(), path));

    // Decrypting without --show-passwords prints each line in full except the hash line and the
    // password line.
    const ToolRun masked = datfile({"decrypt", "--key-kind", "machine", path});
    ASSERT_EQ(masked.exitCode, 0) << masked.err.toStdString();
    EXPECT_FALSE(masked.out.contains("S3cret!"));
    EXPECT_FALSE(masked.out.contains("0123456789abcdef"));
    // The hash and the password are each replaced by eight asterisks, and the lines around them
    // are kept.
    EXPECT_TRUE(masked.out.startsWith("********\r\n880001\r\n********\r\n1\r\n"));
    EXPECT_TRUE(masked.out.contains("AUTH0001"));
    // The standard error stream names the source the machine key came from.
    EXPECT_TRUE(masked.err.contains(MachineKey::sourceName(MachineKey::current().source).toUtf8()));

    // With --show-passwords the output is the exact original bytes.
    const ToolRun clear = datfile({"decrypt", "--key-kind", "machine", "--show-passwords", path});
    EXPECT_EQ(clear.out, AccountList);

    // Encrypting with the machine key gives a file the terminal reads.
    const QString plain = dir.filePath("plain.txt");
    const QString again = dir.filePath("again.dat");
    writeAll(plain, AccountList);
    ASSERT_EQ(datfile({"encrypt", "--key-kind", "machine", plain, again}).exitCode, 0);
    EXPECT_EQ(DataFile::read(MachineKey::value(), again), AccountList);
}

// Exit code 1 means a failed operation: unreadable input, a missing file or an empty source. Exit
// code 2 means wrong usage.
TEST(DatFileToolTest, FailuresAndWrongUsage)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath("garbage.dat");
    // 250 bytes that are not a valid encrypted file.
    writeAll(garbage, QByteArray(250, '\x33'));
    const QString empty = dir.filePath("empty.txt");
    writeAll(empty, {});

    struct Case
    {
        QStringList arguments;
        int exitCode;
    };
    // Usage errors are a missing or unknown key kind, --key together with the machine kind,
    // encrypt without an output path, and an unknown command. --help exits with 0.
    const Case cases[] = {
        {{"decrypt", "--key-kind", "base", garbage}, 1},
        {{"decrypt", "--key-kind", "base", dir.filePath("missing.dat")}, 1},
        {{"encrypt", "--key-kind", "base", empty, dir.filePath("out.dat")}, 1},
        {{"decrypt", garbage}, 2},
        {{"decrypt", "--key-kind", "other", garbage}, 2},
        {{"decrypt", "--key-kind", "machine", "--key", "x", garbage}, 2},
        {{"encrypt", "--key-kind", "base", empty}, 2},
        {{"frobnicate"}, 2},
        {{"--help"}, 0},
    };
    for (const Case &c : cases) {
        const ToolRun run = datfile(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
    }
    // Encrypting the empty source must not leave an output file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("out.dat")));
}
