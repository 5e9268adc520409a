/*
 * Tests TEleAccountMoney, which formats fund amounts, turns trading-account replies into one grid
 * row per account, and answers detail requests. Replies enter through OnTradingAccount and reach
 * the bound RecordTableModel only when ApplyFunds runs, while library failures go to the
 * showEventStatus hook. Detail requests go out through the reqQryTradingAccount hook. Their
 * replies, delivered here with QueryPurpose 1, are emitted as detailsReady through the event loop
 * and never reach the grid.
 */
#include "RecordsTestSupport.h"

#include "market/grid/GridCatalog.h"
#include "records/RecordContext.h"
#include "records/TEleAccountMoney.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::Delivery;
using test::put;

// Amounts are shown with two decimals and thousands separators. Values that round to zero,
// including -0.004, show as 0.00 with no sign, and 999.996 rounds up across a separator to
// 1,000.00.
TEST(FundsAmountFormat, DetailWindowPattern)
{
    const struct
    {
        double amount;
        const char *text;
    } cases[] = {
        {1234567.891, "1,234,567.89"},
        {0.5, "0.50"},
        {0.0000001, "0.00"},
        {-2500, "-2,500.00"},
        {0.0, "0.00"},
        {-0.004, "0.00"},
        {999.996, "1,000.00"},
        {100, "100.00"},
        {-0.5, "-0.50"},
        {12345678901.2, "12,345,678,901.20"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TEleAccountMoney::FormatAmount(c.amount), QString::fromUtf8(c.text)) << c.amount;
}

// Builds the store on a Money grid with two fake accounts and records the hook calls: queries
// keeps each account passed to reqQryTradingAccount, lines keeps each status text, and any error
// status fails the test.
class FundsStoreTest : public ::testing::Test
{
protected:
    FundsStoreTest()
        : funds(GridCatalog::columns(GridId::Money)), context(&accounts), store(context)
    {
        accounts.add(QStringLiteral("8001"), 1, 1, QStringLiteral("张三"));
        accounts.add(QStringLiteral("8002"), 1, 2, QStringLiteral("李四"));
        store.bindModel(&funds);
        // The hooks are set after bindModel and before any delivery, so every call made inside a
        // test is captured.
        context.hooks().reqQryTradingAccount = [this](const QString &a) {
            queries.append(a);
            return 0;
        };
        context.hooks().showEventStatus = [this](const QString &t, bool error, bool) {
            EXPECT_FALSE(error);
            lines.append(t);
        };
    }

    // Derives the other fund fields from dynamic so that a test can tell them apart: for 1500,
    // static is 1400 and available is 750.
    static CThostFtdcTradingAccountField record(const char *account, double dynamic,
                                                int purpose = 0)
    {
        CThostFtdcTradingAccountField r{};
        put(r.AccountID, account);
        r.DynamicFund = dynamic;
        r.StaticFund = dynamic - 100;
        r.Available = dynamic / 2;
        r.QueryPurpose = purpose;
        return r;
    }

    // last marks the end of a reply run, and it defaults to the final record.
    void deliver(const CThostFtdcTradingAccountField &r, const char *account, bool last = true)
    {
        Delivery<CThostFtdcTradingAccountField> d(r, last);
        store.OnTradingAccount(d.env(), QString::fromLatin1(account));
    }

    test::FakeAccounts accounts;
    RecordTableModel funds;
    RecordContext context;
    TEleAccountMoney store;
    QStringList queries;
    QStringList lines;
};

// Two accounts give two rows, and a later 8001 record updates its row instead of adding one.
// FundValue defaults to the dynamic fund, key "1" gives static and key "2" gives available, and an
// unknown account gives 0.
TEST_F(FundsStoreTest, OneRowPerAccountAndFundValues)
{
    deliver(record("8001", 1000), "8001", false);
    deliver(record("8002", 2000), "8002");
    store.ApplyFunds();
    deliver(record("8001", 1500), "8001");
    store.ApplyFunds();

    ASSERT_EQ(funds.rowCount(), 2);
    EXPECT_EQ(test::text(funds, 0, u"colMoneyID"), QStringLiteral("8001"));
    // The name column comes from the account list, not from the record.
    EXPECT_EQ(test::text(funds, 1, u"colMoneyName"), QStringLiteral("李四"));
    EXPECT_EQ(store.FundValue(QStringLiteral("8001")), 1500.0);
    EXPECT_EQ(store.FundValue(QStringLiteral("8001"), QStringLiteral("1")), 1400.0);
    EXPECT_EQ(store.FundValue(QStringLiteral("8001"), QStringLiteral("2")), 750.0);
    EXPECT_EQ(store.FundValue(QStringLiteral("7777")), 0.0);
}

// An error envelope gives one status line, which puts the library's message after a fixed prefix,
// and adds no row.
TEST_F(FundsStoreTest, FailedQueryReportsTheLibraryText)
{
    MessageEnvelope failed = test::errorEnvelope("查询太频繁");
    store.OnTradingAccount(&failed, QStringLiteral("8001"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("用户资金查询失败: 查询太频繁")});
    EXPECT_EQ(funds.rowCount(), 0);
}

// Two requests for 8001 are both sent, but only the first of the two replies is reported. 7777 is
// not in the account list and is never queried. After the reply, 8001 is no longer marked as
// requested.
TEST_F(FundsStoreTest, SecondDetailReplyIsDropped)
{
    QSignalSpy shown(&store, &TEleAccountMoney::detailsReady);
    store.RequestDetails(QStringLiteral("8001"));
    store.RequestDetails(QStringLiteral("8001"));
    store.RequestDetails(QStringLiteral("7777")); // not in the account list: not asked
    EXPECT_EQ(queries, (QStringList{QStringLiteral("8001"), QStringLiteral("8001")}));

    // QueryPurpose 1 makes these two records detail answers.
    deliver(record("8001", 1234567.891, 1), "8001");
    deliver(record("8001", 1.0, 1), "8001");
    store.ApplyFunds();
    EXPECT_EQ(shown.count(), 0); // handed over through the event loop, after the bracket
    QCoreApplication::processEvents();

    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toString(), QStringLiteral("8001"));
    EXPECT_FALSE(store.isRequested(QStringLiteral("8001")));
    EXPECT_EQ(funds.rowCount(), 0); // detail answers never touch the grid
}

} // namespace
} // namespace velmora
