/*
 * Checks the address-book parser and its lookups. A section is a bracketed name, a header of
 * broker id, master-seat flag and address type, optional KEY=value1|value2 product lines, and
 * <group> blocks of trade and market addresses. parsed() fills a fresh book from text. The tests
 * then read sections() directly, or use selectSection, groupIndex, productValue1/2, tradeFronts
 * and sectionNames, which work on a chosen section and address type. The last test writes kBook
 * with DataFile under the address-book key, loads it back, and then damages the file.
 */
#include "session/TVMAddr.h"
#include "config/DataFile.h"
#include "config/DataFileKeys.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// A section with every kind of line, followed by enough text that no line of it falls among
// the last two lines (which only group and address lines may occupy).
const char *kBook = R"(comment before the first section
[Alpha]
BROKERID=1001
ISMASTERSEAT=1
ADDRTYPE=1
ORBELTANIUM=prod|auth
OTHER=x|y|z
<north>
TRADEADDR=tcp://10.0.0.1:41205
TRADEADDR=tcp://10.0.0.2:41205
MARKETADDR=tcp://10.0.0.1:41213
<south>
TRADEADDR=tcp://10.0.1.1:41205
MARKETADDR=tcp://10.0.1.1:41213

[Beta]
BROKERID=2002
ADDRTYPE=2
ISMASTERSEAT=0
<g>
TRADEADDR=tcp://20.0.0.1:1
MARKETADDR=tcp://20.0.0.1:2
)";

// Returned by value, so each test gets a book with no section selected.
TVMAddr parsed(const QString &text)
{
    TVMAddr book;
    book.parse(text);
    return book;
}

TEST(TVMAddr, ParsesSectionsHeadersProductsAndGroups)
{
    const TVMAddr book = parsed(QString::fromUtf8(kBook));
    ASSERT_EQ(book.sections().size(), 2);
    const TVMAddr::Section &alpha = book.sections().at(0);
    EXPECT_EQ(alpha.name, QStringLiteral("Alpha"));
    EXPECT_EQ(alpha.brokerId, QStringLiteral("1001"));
    EXPECT_TRUE(alpha.masterSeat);
    EXPECT_EQ(alpha.addressType, 1);
    ASSERT_EQ(alpha.groups.size(), 2);
    EXPECT_EQ(alpha.groups[0].tradeAddresses,
              (QStringList{"tcp://10.0.0.1:41205", "tcp://10.0.0.2:41205"}));
    EXPECT_EQ(alpha.groups[0].marketAddresses, QStringList{"tcp://10.0.0.1:41213"});
    // Product values split at the bar: ORBELTANIUM=prod|auth gives prod and auth.
    EXPECT_EQ(book.productValue1(QStringLiteral("ORBELTANIUM"), &alpha), QStringLiteral("prod"));
    EXPECT_EQ(book.productValue2(QStringLiteral("ORBELTANIUM"), &alpha), QStringLiteral("auth"));
    // with two "|", value 2 is the text between them
    EXPECT_EQ(book.productValue2(QStringLiteral("OTHER"), &alpha), QStringLiteral("y"));
    const TVMAddr::Section &beta = book.sections().at(1);
    EXPECT_EQ(beta.addressType, 2);
    EXPECT_FALSE(beta.masterSeat);
    // Fronts of a group are joined with a ";" after each one, the last included.
    EXPECT_EQ(book.tradeFronts(QStringLiteral("Alpha"), QStringLiteral("north"), 1),
              QStringLiteral("tcp://10.0.0.1:41205;tcp://10.0.0.2:41205;"));
    // the address type must match too
    EXPECT_TRUE(book.tradeFronts(QStringLiteral("Beta"), QStringLiteral("g"), 1).isEmpty());
}

// The same book with CRLF line ends must parse the same, down to the last group's market address.
TEST(TVMAddr, LinesEndWithCrLfOrLf)
{
    QString text = QString::fromUtf8(kBook);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const TVMAddr book = parsed(text);
    ASSERT_EQ(book.sections().size(), 2);
    EXPECT_EQ(book.sections().at(0).groups.at(1).marketAddresses,
              QStringList{"tcp://10.0.1.1:41213"});
}

struct DropCase
{
    const char *name;
    const char *section; // the text of one section, followed by a valid one
    int sections;        // sections kept in all
};

class TVMAddrSectionDrops : public ::testing::TestWithParam<DropCase>
{
};

// A valid section Good is appended after the case text, so Good is always last. c.sections counts
// it: 1 means the case section was dropped, 2 that it was kept.
TEST_P(TVMAddrSectionDrops, MalformedSectionsAreDropped)
{
    const DropCase &c = GetParam();
    const QString text =
        QString::fromUtf8(c.section) +
        QStringLiteral("[Good]\nBROKERID=1\nISMASTERSEAT=0\nADDRTYPE=1\n"
                       "<g>\nTRADEADDR=tcp://1.1.1.1:1\nMARKETADDR=tcp://1.1.1.1:2\n");
    const TVMAddr book = parsed(text);
    EXPECT_EQ(book.sections().size(), c.sections) << c.name;
    EXPECT_EQ(book.sections().last().name, QStringLiteral("Good")) << c.name;
}

// A header is kept or dropped by its lines: two header lines before a group drop the section.
// Three lines with BROKERID repeated and ISMASTERSEAT missing are kept, and blank lines between
// header lines are skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, TVMAddrSectionDrops,
    ::testing::Values(
        DropCase{"only broker id and address type",
                 "[Two]\nBROKERID=5\nADDRTYPE=1\n<g>\nTRADEADDR=tcp://a:1\n\n", 1},
        DropCase{"master seat other than 1 or 0",
                 "[Bad]\nBROKERID=5\nISMASTERSEAT=yes\nADDRTYPE=1\n", 1},
        DropCase{"empty broker id", "[Bad]\nBROKERID=\nISMASTERSEAT=1\nADDRTYPE=1\n", 1},
        DropCase{"address type not an integer", "[Bad]\nBROKERID=5\nISMASTERSEAT=1\nADDRTYPE=x\n",
                 1},
        DropCase{"empty section name", "[]\nBROKERID=5\nISMASTERSEAT=1\nADDRTYPE=1\n", 1},
        DropCase{"no closing bracket", "[Open\nBROKERID=5\nISMASTERSEAT=1\nADDRTYPE=1\n", 1},
        DropCase{"repeated header lines count", "[Rep]\nBROKERID=5\nBROKERID=6\nADDRTYPE=1\n\n", 2},
        DropCase{"blank lines inside the header",
                 "[Blank]\n\nBROKERID=5\n\nISMASTERSEAT=1\nADDRTYPE=1\n\n", 2}),
    [](const ::testing::TestParamInfo<DropCase> &info) {
        // Case descriptions contain spaces, which gtest does not accept in test names, so cases
        // are numbered instead.
        return "Case" + std::to_string(info.index);
    });

// A product line without "|" or "=", or with an empty first value, is skipped. Only
// ORBELTANIUM=p|a is kept, and the group after the product lines is still read.
TEST(TVMAddr, ProductLinesWithoutBarOrFirstValueAreIgnored)
{
    const TVMAddr book = parsed(QStringLiteral("[S]\nBROKERID=1\nISMASTERSEAT=1\nADDRTYPE=1\n"
                                               "ORBELTANIUM=novalue\nKEY=|v2\nNOEQUALS\n"
                                               "ORBELTANIUM=p|a\nlowercase=a|b\nZED=q|r\n"
                                               "<g>\nTRADEADDR=t\nMARKETADDR=m\n"));
    ASSERT_EQ(book.sections().size(), 1);
    const TVMAddr::Section &section = book.sections().first();
    // the lower-case line ends the product block: "ZED" after it is no product line
    ASSERT_EQ(section.products.size(), 1);
    EXPECT_EQ(section.products[0].value1, QStringLiteral("p"));
    EXPECT_EQ(section.products[0].value2, QStringLiteral("a"));
    ASSERT_EQ(section.groups.size(), 1);
    EXPECT_EQ(section.groups[0].tradeAddresses, QStringList{"t"});
}

// A repeated <g> is dropped together with the addresses under it, so g keeps only "first" and h
// follows as the second group.
TEST(TVMAddr, DuplicateGroupAndItsAddressesAreIgnored)
{
    const TVMAddr book = parsed(QStringLiteral("[S]\nBROKERID=1\nISMASTERSEAT=1\nADDRTYPE=1\n"
                                               "<g>\nTRADEADDR=first\n<g>\nTRADEADDR=second\n"
                                               "<h>\nTRADEADDR=third\nMARKETADDR=m\n"));
    const TVMAddr::Section &section = book.sections().first();
    ASSERT_EQ(section.groups.size(), 2);
    EXPECT_EQ(section.groups[0].tradeAddresses, QStringList{"first"});
    EXPECT_EQ(section.groups[1].name, QStringLiteral("h"));
}

// After the blank line nothing more belongs to S, so the late group and its addresses are not
// added.
TEST(TVMAddr, BlankLineEndsTheSectionAndLaterGroupsAreIgnored)
{
    const TVMAddr book = parsed(QStringLiteral("[S]\nBROKERID=1\nISMASTERSEAT=1\nADDRTYPE=1\n"
                                               "<g>\nTRADEADDR=a\n\n<late>\nTRADEADDR=b\n"
                                               "MARKETADDR=c\nMARKETADDR=d\n"));
    const TVMAddr::Section &section = book.sections().first();
    ASSERT_EQ(section.groups.size(), 1);
    EXPECT_EQ(section.groups[0].name, QStringLiteral("g"));
}

TEST(TVMAddr, SectionLinesAmongTheLastTwoLinesAreIgnored)
{
    // header lines need two more lines after them: this section cannot complete its header
    const TVMAddr tooShort =
        parsed(QStringLiteral("[S]\nBROKERID=1\nISMASTERSEAT=1\nADDRTYPE=1\n"));
    EXPECT_TRUE(tooShort.sections().isEmpty());
    // group and address lines are read to the very end
    const TVMAddr full =
        parsed(QStringLiteral("[S]\nBROKERID=1\nISMASTERSEAT=1\nADDRTYPE=1\n<g>\nTRADEADDR=last"));
    ASSERT_EQ(full.sections().size(), 1);
    EXPECT_EQ(full.sections().first().groups.first().tradeAddresses, QStringList{"last"});
}

// Both sections stay in sections(), but selection, fronts and sectionNames use the later one and
// list its name once.
TEST(TVMAddr, LookupsUseTheLaterOfTwoSectionsWithTheSameNameAndType)
{
    TVMAddr book = parsed(QStringLiteral("[S]\nBROKERID=old\nISMASTERSEAT=1\nADDRTYPE=1\n"
                                         "<g>\nTRADEADDR=old\n\n"
                                         "[S]\nBROKERID=new\nISMASTERSEAT=1\nADDRTYPE=1\n"
                                         "<g>\nTRADEADDR=new\nMARKETADDR=m\n"));
    ASSERT_EQ(book.sections().size(), 2);
    ASSERT_TRUE(book.selectSection(QStringLiteral("S"), 1));
    EXPECT_EQ(book.currentSection()->brokerId, QStringLiteral("new"));
    EXPECT_EQ(book.tradeFronts(QStringLiteral("S"), QStringLiteral("g"), 1),
              QStringLiteral("new;"));
    EXPECT_EQ(book.sectionNames(1), QStringList{"S"});
}

TEST(TVMAddr, SelectingAnUnknownSectionLeavesNoCurrentSection)
{
    TVMAddr book = parsed(QString::fromUtf8(kBook));
    ASSERT_TRUE(book.selectSection(QStringLiteral("Alpha"), 1));
    // groupIndex looks in the selected section and needs the type to match: south is index 1 for
    // type 1 and -1 for type 2.
    EXPECT_EQ(book.groupIndex(QStringLiteral("south"), 1), 1);
    EXPECT_EQ(book.groupIndex(QStringLiteral("south"), 2), -1);
    EXPECT_FALSE(book.selectSection(QStringLiteral("Gamma"), 1));
    // A failed select clears the previous selection, so the lookups after it find nothing.
    EXPECT_EQ(book.currentSection(), nullptr);
    EXPECT_EQ(book.groupIndex(QStringLiteral("north"), 1), -1);
    EXPECT_TRUE(book.productValue1(QStringLiteral("ORBELTANIUM")).isEmpty());
    // an account pointing at it gets no fronts
    EXPECT_TRUE(book.tradeFronts(QStringLiteral("Gamma"), QStringLiteral("north"), 1).isEmpty());
    // nor does a type the section does not have
    EXPECT_FALSE(book.selectSection(QStringLiteral("Alpha"), 2));
}

TEST(TVMAddr, LoadsTheEncryptedFileAndToleratesDamage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Server.dat"));
    ASSERT_TRUE(
        DataFile::write(QByteArray(kBook), QByteArray(DataFileKeys::AddressBookKeyWord), path));
    TVMAddr book;
    // load decodes the file written just before, and kBook's two sections come back.
    ASSERT_TRUE(book.load(path));
    EXPECT_EQ(book.sections().size(), 2);

    // missing, too short, not whole blocks: an empty book, no exception
    EXPECT_FALSE(book.load(dir.filePath(QStringLiteral("missing.dat"))));
    // A failed load leaves the book empty, not holding the sections of the earlier load.
    EXPECT_TRUE(book.sections().isEmpty());
    QFile shortFile(dir.filePath(QStringLiteral("short.dat")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(60, 'x'));
    shortFile.close();
    EXPECT_FALSE(book.load(shortFile.fileName()));
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::Append));
    // Three extra bytes leave the file no longer made of whole blocks, so even a file that loaded
    // before fails.
    damaged.write("abc");
    damaged.close();
    EXPECT_FALSE(book.load(path));
    EXPECT_TRUE(book.sections().isEmpty());
}

} // namespace
