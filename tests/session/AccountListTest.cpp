/*
 * Checks the account list's text layout, its encrypted file, and the market list built from
 * accounts and an address book. The text starts with a hash line followed by ten-line account
 * blocks. The file is written and read with a machine key, and a save keeps the stored hash line.
 * MarketAddressList walks the active accounts in order, adding one entry per group of an account's
 * section whenever that section differs from the previous one added.
 */
#include "config/DataFile.h"
#include "session/MarketAddressList.h"
#include "session/TAccountlist.h"
#include "session/TVMAddr.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const QByteArray kKey("test machine key");

// Ten CRLF-separated fields in this order: id, password, active flag, fronts, group, broker,
// section, reserved, product, auth.
QString block(const QString &id, const QString &active, const QString &section = "S")
{
    return QStringList{id,     "pw-" + id, active,     "fronts", "g",
                       "9999", section,    "reserved", "prod",   "auth"}
        .join(QStringLiteral("\r\n"));
}

TEST(TAccountlist, ReadsTenLineBlocksAndOnlyOneMeansActive)
{
    // "D" and "incomplete" form a block of only two lines, which is dropped.
    const QString text =
        QStringList{"hashline", block("A", "1"), block("B", "true"), block("C", "0"),
                    "D",        "incomplete"}
            .join(QStringLiteral("\r\n"));
    const QList<TAccount> accounts = TAccountlist::parseAccounts(text);
    ASSERT_EQ(accounts.size(), 3); // the incomplete last block is not read
    EXPECT_TRUE(accounts[0].isActive());
    EXPECT_FALSE(accounts[1].isActive()); // "true" is not "1"
    EXPECT_FALSE(accounts[2].isActive());
    EXPECT_EQ(accounts[1].password(), QStringLiteral("pw-B"));
    EXPECT_EQ(accounts[1].sectionName(), QStringLiteral("S"));
    EXPECT_EQ(accounts[1].reservedText(), QStringLiteral("reserved"));
    EXPECT_EQ(accounts[1].authCode(), QStringLiteral("auth"));
    EXPECT_EQ(TAccountlist::hashLine(text), QStringLiteral("hashline"));
    // A hash line with nothing after it gives no accounts, and so does empty text.
    EXPECT_TRUE(TAccountlist::parseAccounts(QStringLiteral("only the hash\r\n")).isEmpty());
    EXPECT_TRUE(TAccountlist::parseAccounts(QString()).isEmpty());
}

TEST(TAccountlist, FileKeepsTheHashLineAndEveryAccountWithEmptyLastFields)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.dat"));
    EXPECT_TRUE(TAccountlist::loadOperatorHash(path, kKey).isEmpty());

    TAccountlist list;
    TAccount a;
    a.setAccountId(QStringLiteral("A"));
    a.setPassword(QStringLiteral("secret"));
    a.setActive(true);
    a.setBrokerId(QStringLiteral("9999"));
    TAccount b;
    b.setAccountId(QStringLiteral("B"));
    list.append(a);
    list.append(b);
    // With no file yet the hash line is written empty. A later save reads the stored "h1" and
    // writes it back.
    ASSERT_TRUE(list.save(path, kKey)); // no file yet: line 1 stays empty
    ASSERT_TRUE(TAccountlist::saveOperatorHash(path, kKey, QStringLiteral("h1")));
    ASSERT_TRUE(list.save(path, kKey)); // keeps "h1"

    EXPECT_EQ(TAccountlist::loadOperatorHash(path, kKey), QStringLiteral("h1"));
    TAccountlist loaded;
    ASSERT_TRUE(loaded.load(path, kKey));
    // B's fields after its id are empty and end the file, yet B is still read as an account.
    ASSERT_EQ(loaded.size(), 2); // B's empty fields end the file and still count
    EXPECT_EQ(loaded.find(QStringLiteral("A"))->password(), QStringLiteral("secret"));
    EXPECT_TRUE(loaded.find(QStringLiteral("A"))->isActive());
    EXPECT_EQ(loaded.activeAccountIds(), QStringList{"A"});
    EXPECT_EQ(loaded.find(QStringLiteral("a")), nullptr); // exact, case-sensitive

    // the passwords never appear in the file's bytes
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("secret"));

    // another key (another machine): garbage that gives no account, no exception
    TAccountlist other;
    // With the wrong key the file decrypts to text that yields no account A and not the stored
    // hash.
    other.load(path, QByteArray("another machine"));
    EXPECT_EQ(other.find(QStringLiteral("A")), nullptr);
    EXPECT_TRUE(TAccountlist::loadOperatorHash(path, QByteArray("another machine")) != "h1");
}

TAccount active(const QString &id, const QString &section)
{
    TAccount account;
    account.setAccountId(id);
    account.setBrokerId(QStringLiteral("1"));
    account.setSectionName(section);
    account.setActive(true);
    return account;
}

TEST(MarketAddressList, ASectionRepeatsOnlyAfterAnotherSection)
{
    TVMAddr book;
    book.parse(QStringLiteral(
        "[S1]\nBROKERID=1\nISMASTERSEAT=1\nADDRTYPE=1\n"
        "<a>\nMARKETADDR=tcp://1:1\nMARKETADDR=tcp://1:2\n<b>\nMARKETADDR=tcp://1:3\n\n"
        "[S2]\nBROKERID=2\nISMASTERSEAT=1\nADDRTYPE=1\n"
        "<c>\nMARKETADDR=tcp://2:1\n"));
    TAccountlist accounts;
    accounts.append(active(QStringLiteral("A1"), QStringLiteral("S1")));
    accounts.append(active(QStringLiteral("A2"), QStringLiteral("S1")));
    TAccount inactive = active(QStringLiteral("I"), QStringLiteral("S2"));
    inactive.setActive(false);
    accounts.append(inactive);
    accounts.append(active(QStringLiteral("X"), QStringLiteral("Missing")));
    accounts.append(active(QStringLiteral("A3"), QStringLiteral("S1")));
    accounts.append(active(QStringLiteral("B1"), QStringLiteral("S2")));
    accounts.append(active(QStringLiteral("A4"), QStringLiteral("S1")));

    MarketAddressList markets;
    markets.rebuild(accounts, book, 1);
    EXPECT_EQ(markets.names(), (QStringList{"S1[a]", "S1[b]", "S2[c]", "S1[a]", "S1[b]"}));
    EXPECT_EQ(markets.at(0).account->accountId(), QStringLiteral("A1"));
    EXPECT_EQ(markets.at(0).marketFronts, QStringLiteral("tcp://1:1;tcp://1:2"));
    EXPECT_EQ(markets.at(2).account->accountId(), QStringLiteral("B1"));
    EXPECT_EQ(markets.at(3).account->accountId(), QStringLiteral("A4"));

    // No section has address type 2, so the list comes out empty.
    markets.rebuild(accounts, book, 2); // no section of that type
    EXPECT_TRUE(markets.isEmpty());
}

} // namespace
