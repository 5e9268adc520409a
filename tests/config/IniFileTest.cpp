/*
 * Tests IniFile parsing, lookup, editing, serialization and saving, and how it detects and keeps a
 * file's encoding through TextCodec. parse builds sections and keys from bytes, and lookups ignore
 * case in both section and key names. Setters keep the first spelling and position of a key, and
 * serialize or save writes the model back out. load and save connect the same model to a path. The
 * tests cover malformed and hostile input, GBK and UTF-8 files, byte-order marks, and a save
 * killed by an AtomicFile test hook just before its commit.
 */
#include "config/IniFile.h"
#include "config/AtomicFile.h"
#include "config/TextCodec.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace velmora;

using velmora::test::readAll;
using velmora::test::writeAll;

namespace {

// "中文" in GBK.
const QByteArray GbkChinese("\xD6\xD0\xCE\xC4");
// The same two characters as a QString, compared with decoded values and encoded to UTF-8 where a
// test expects UTF-8 bytes.
const QString Chinese = QStringLiteral("中文");

} // namespace

// Lines before any section and lines without '=' are dropped, and lines starting with ';' are
// comments. A line splits at its first '=', with the spaces around it removed. The first of two
// duplicate keys wins, and a section repeated in another case merges into the first spelling.
TEST(IniFileTest, KeysInFileOrderMatchedWithoutCaseValuesAsWritten)
{
    const IniFile ini = IniFile::parse("stray=before any section\n"
                                       "[Main]\n"
                                       "Zeta=1\n"
                                       "alpha = a=b|c|=\n"
                                       "; a comment=x\n"
                                       "no equals sign\n"
                                       "Mid=\n"
                                       "ZETA=second value ignored\n"
                                       "[other]\n"
                                       "k=v\n"
                                       "[MAIN]\n"
                                       "late=merged\n");
    EXPECT_EQ(ini.sectionNames(), QStringList({"Main", "other"}));
    EXPECT_EQ(ini.keys("main"), QStringList({"Zeta", "alpha", "Mid", "late"}));
    EXPECT_EQ(ini.value("MAIN", "ALPHA"), "a=b|c|=");
    EXPECT_EQ(ini.value("Main", "zeta"), "1");
    EXPECT_TRUE(ini.contains("Main", "mid"));
    // A key that is present with an empty value gives the empty string, not the default. Only an
    // absent key or section gives the default.
    EXPECT_EQ(ini.value("Main", "mid", "default"), "");
    EXPECT_EQ(ini.value("Main", "missing", "default"), "default");
    EXPECT_EQ(ini.value("Nowhere", "k", "default"), "default");
}

// setValue on an existing key replaces its value in place and keeps the key's first spelling. New
// keys go at the end of their section and new sections at the end of the file. The file is written
// with a blank line between sections.
TEST(IniFileTest, SetKeepsPlaceAndSpellingAndEraseRemovesSection)
{
    IniFile ini = IniFile::parse("[A]\nFirst=1\nSecond=2\n[B]\nx=1\n[C]\ny=2\n");
    ini.setValue("a", "FIRST", "changed");
    ini.setValue("a", "Third", "3");
    ini.eraseSection("b");
    ini.setInt("C", "z", -5);
    ini.setBool("D", "flag", true);
    EXPECT_EQ(ini.serialize(), "[A]\nFirst=changed\nSecond=2\nThird=3\n\n"
                               "[C]\ny=2\nz=-5\n\n[D]\nflag=1\n");
    EXPECT_FALSE(ini.hasSection("B"));
    EXPECT_EQ(ini.value("c", "Y"), "2"); // the index still finds later sections
}

// intValue accepts only a decimal number that fits in an int, with surrounding spaces allowed, and
// returns the default for hex, out-of-range, empty or word values. boolValue gives false for 0 and
// the default for values that are not numbers, as the word case with a false default shows.
TEST(IniFileTest, IntAndBoolFollowTheSettingsRules)
{
    const IniFile ini = IniFile::parse("[S]\nseven=7\nneg=-3\nzero=0\nword=yes\nblank=\n"
                                       "huge=99999999999\nhex=0x10\nspaced= 12 \n");
    struct Case
    {
        const char *key;
        int asInt;   // default 42
        bool asBool; // default true
    };
    const Case cases[] = {{"seven", 7, true}, {"neg", -3, true},    {"zero", 0, false},
                          {"word", 42, true}, {"blank", 42, true},  {"huge", 42, true},
                          {"hex", 42, true},  {"spaced", 12, true}, {"absent", 42, true}};
    for (const Case &c : cases) {
        EXPECT_EQ(ini.intValue("S", c.key, 42), c.asInt) << c.key;
        EXPECT_EQ(ini.boolValue("S", c.key, true), c.asBool) << c.key;
    }
    EXPECT_FALSE(ini.boolValue("S", "word", false));
}

// Line breaks inside a written value must not create a new section or key when the text is parsed
// back, so only "name" survives under S.
TEST(IniFileTest, LineBreaksCannotForgeKeys)
{
    IniFile ini;
    ini.setValue("S", "name", "x\n[BaseConfig]\r\nVolumeLimit=99999");
    const IniFile back = IniFile::parse(ini.serialize());
    EXPECT_FALSE(back.hasSection("BaseConfig"));
    EXPECT_EQ(back.keys("S"), QStringList({"name"}));

    // A stray CR inside a section name (found by fuzzing) must not split the section.
    const IniFile stray = IniFile::parse("[Market\rStyle]\na=1\n[Market\rStyle]\nb=2\n");
    EXPECT_EQ(stray.sectionNames(), QStringList({"Market Style"}));
    EXPECT_EQ(stray.keys("Market Style"), QStringList({"a", "b"}));
}

// Every input must parse and then fall back to the default. Inputs include NUL bytes, unbalanced
// brackets, non-text bytes, an unterminated header and one 100000-byte line.
TEST(IniFileTest, BadInputGivesAnEmptyFileNeverACrash)
{
    QTemporaryDir dir;
    const QString zero = dir.filePath("zero.ini");
    writeAll(zero, {});
    const QByteArray inputs[] = {QByteArray(),
                                 QByteArray("\0\0\0[", 4),
                                 QByteArray("[[[]]]===\n"),
                                 QByteArray("\xFF\xFE\x00\x01garbage", 11),
                                 QByteArray("[S]\nk=v\n[S2"),
                                 QByteArray(100000, '=')};
    for (const QByteArray &input : inputs) {
        const IniFile ini = IniFile::parse(input);
        EXPECT_EQ(ini.intValue("S", "k", 5), 5);
    }
    // load fails on a missing file and leaves the object empty. A zero-length file also reports
    // failure and then answers with defaults.
    IniFile missing(dir.filePath("missing.ini"));
    EXPECT_FALSE(missing.load());
    EXPECT_TRUE(missing.isEmpty());
    IniFile empty(zero);
    EXPECT_FALSE(empty.load());
    EXPECT_EQ(empty.value("S", "k", "def"), "def");
}

// A file detected as GBK is saved back as GBK with its CR LF line endings, and new values holding
// Chinese are encoded in GBK too. So no UTF-8 form of those characters may appear in the saved
// bytes.
TEST(IniFileTest, GbkFileKeepsGbkAfterSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gbk.ini");
    writeAll(path, "[Group0]\r\nName=" + GbkChinese + "\r\nID=0\r\n");

    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.encoding(), TextCodec::Encoding::Gbk);
    EXPECT_EQ(ini.value("Group0", "Name"), Chinese);
    ini.setValue("Group0", "Inst", QStringLiteral("cu2501;铜|"));
    ASSERT_TRUE(ini.save());

    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.contains("Name=" + GbkChinese + "\r\n")); // GBK and CR LF kept
    EXPECT_FALSE(bytes.contains(Chinese.toUtf8()));
    IniFile back(path);
    back.load();
    EXPECT_EQ(back.encoding(), TextCodec::Encoding::Gbk);
    EXPECT_EQ(back.value("Group0", "Inst"), QStringLiteral("cu2501;铜|"));
}

// When loading finds no usable settings, whatever encoding the bytes were guessed to be, save
// writes a fresh UTF-8 file with no byte-order mark and no CR. The file ends with the new section,
// and it loads back as UTF-8.
TEST(IniFileTest, FileThatWasNoSettingsFileIsRewrittenAsNewUtf8)
{
    // High bytes that all pair up into GBK characters: a GBK guess, but no settings in it.
    QByteArray gbkNoise;
    // 1200 bytes are built from cycling high byte values. The assert below confirms that detect
    // calls them GBK even though they hold no section.
    for (int i = 0; i < 600; ++i) {
        gbkNoise.append(char(0xB0 + i % 40));
        gbkNoise.append(char(0xA1 + i % 90));
    }
    ASSERT_EQ(TextCodec::detect(gbkNoise), TextCodec::Encoding::Gbk);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"text of GBK characters without a section", gbkNoise + "\r\n" + gbkNoise},
        {"binary with a section in it", QByteArray("[S]\r\nk=v\r\n\0\0\x01", 13) + GbkChinese},
        {"section, but bytes neither UTF-8 nor GBK", "[S]\r\nk=\xFF\xFE\xFF\r\n"},
        {"byte-order mark before noise", "\xEF\xBB\xBF" + gbkNoise},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        // The same path is reused, so each case overwrites the previous file before loading.
        const QString path = dir.filePath("BaseConfig.ini");
        writeAll(path, c.bytes);
        IniFile ini(path);
        ini.load();
        EXPECT_EQ(ini.value("Base", "Name", "def"), "def") << c.name;
        ini.setValue("Base", "Name", Chinese);
        ini.setInt("Base", "Count", 3);
        ASSERT_TRUE(ini.save()) << c.name;

        const QByteArray written = readAll(path);
        EXPECT_TRUE(TextCodec::isValidUtf8(written)) << c.name;
        EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF")) << c.name;
        EXPECT_FALSE(written.contains('\r')) << c.name;
        EXPECT_TRUE(written.endsWith("[Base]\nName=" + Chinese.toUtf8() + "\nCount=3\n")) << c.name;
        IniFile back(path);
        ASSERT_TRUE(back.load()) << c.name;
        EXPECT_EQ(back.encoding(), TextCodec::Encoding::Utf8) << c.name;
        EXPECT_EQ(back.value("Base", "Name"), Chinese) << c.name;
    }
}

TEST(IniFileTest, TextIsNeverLostToTheEncoding)
{
    // New files are UTF-8.
    IniFile fresh;
    fresh.setValue("S", "k", Chinese);
    EXPECT_EQ(fresh.serialize(), "[S]\nk=" + Chinese.toUtf8() + "\n");

    // A GBK file that gains a character GBK cannot hold switches to UTF-8.
    IniFile gbk = IniFile::parse("[S]\nk=" + GbkChinese + "\n");
    ASSERT_EQ(gbk.encoding(), TextCodec::Encoding::Gbk);
    gbk.setValue("S", "emoji", QStringLiteral("\U0001F600"));
    IniFile back = IniFile::parse(gbk.serialize());
    EXPECT_EQ(back.value("S", "k"), Chinese);
    EXPECT_EQ(back.value("S", "emoji"), QStringLiteral("\U0001F600"));

    // GBK bytes that would read back as UTF-8 are written as UTF-8 instead: C3 A9 is a
    // Chinese character in GBK and "é" in UTF-8.
    const QString lookalike = TextCodec::decode("\xC3\xA9", TextCodec::Encoding::Gbk);
    ASSERT_EQ(lookalike.size(), 1);
    ASSERT_NE(lookalike, QStringLiteral("é"));
    IniFile ini = IniFile::parse("[S]\nold=" + GbkChinese + "\n");
    // With the GBK section erased, the file holds only the look-alike character, so the choice of
    // encoding rests on it alone.
    ini.eraseSection("S");
    ini.setValue("S", "k", lookalike);
    EXPECT_EQ(IniFile::parse(ini.serialize()).value("S", "k"), lookalike);
}

// A leading UTF-8 byte-order mark does not become part of the first section name, and serialize
// writes it back in front.
TEST(IniFileTest, Utf8ByteOrderMarkIsKept)
{
    const QByteArray bom("\xEF\xBB\xBF");
    IniFile ini = IniFile::parse(bom + "[S]\nk=" + Chinese.toUtf8() + "\n");
    EXPECT_EQ(ini.sectionNames(), QStringList({"S"}));
    EXPECT_EQ(ini.value("S", "k"), Chinese);
    EXPECT_TRUE(ini.serialize().startsWith(bom + "[S]"));
}

// update loads the file if it exists, applies the edit and saves, creating missing parent folders.
// A second update keeps the first key and adds the new one after it.
TEST(IniFileTest, UpdateCreatesFolderAndFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new/sub/BaseConfig.ini");
    ASSERT_TRUE(IniFile::update(path, [](IniFile &ini) { ini.setInt("S", "k", 3); }));
    ASSERT_TRUE(IniFile::update(path, [](IniFile &ini) { ini.setInt("S", "j", 4); }));
    EXPECT_EQ(readAll(path), "[S]\nk=3\nj=4\n");
}

// The save is killed after the new content is written and before the rename; the old file
// must still be whole.
TEST(IniFileDeathTest, SaveInterruptedBeforeRenameLeavesOldFileIntact)
{
    // The threadsafe style runs the test binary again for the child process instead of forking the
    // current one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString path = dir.filePath("BaseConfig.ini");
    const QByteArray old = "[BaseConfig]\nVolumeLimit=50\nHedgeFlag=3\n";
    writeAll(path, old);

    // Inside the child, the hook exits with code 7 just before the commit. Expecting code 7 shows
    // the hook was reached, rather than the save failing some other way.
    EXPECT_EXIT(
        {
            AtomicFile::setBeforeCommitHookForTesting([](const QString &) { _exit(7); });
            IniFile ini(path);
            ini.load();
            ini.setInt("BaseConfig", "VolumeLimit", 7);
            ini.save();
        },
        ::testing::ExitedWithCode(7), "");

    // Back in the parent, the old bytes must be unchanged and still parse with the old value.
    EXPECT_EQ(readAll(path), old);
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.intValue("BaseConfig", "VolumeLimit", 0), 50);
}
