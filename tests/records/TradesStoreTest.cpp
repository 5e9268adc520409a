/*
 * Tests of the trades store TEleTrade bound to a detail model and a totals model. The fixture
 * records status lines, notices and drain calls through the context hooks, and noticeWanted
 * accepts only Trade notices. deliver wraps one record, passes it to OnTrade and flushes messages
 * at once, while rows reach the models only when ApplyTrades or ApplyTradeTotals runs. The cases
 * cover duplicate deliveries, replayed and unknown-account trades, totals merging, and the row
 * keys given by TradeKey.
 */
#include "RecordsTestSupport.h"

#include "market/grid/GridCatalog.h"
#include "records/RecordContext.h"
#include "records/TEleTrade.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::Delivery;
using test::put;
using test::text;

class TradesStoreTest : public ::testing::Test
{
protected:
    TradesStoreTest()
        : details(GridCatalog::columns(GridId::ChengJiaoDetail)),
          totals(GridCatalog::columns(GridId::ChengJiaoCollect)), context(&accounts, &instruments),
          store(context)
    {
        accounts.add(QStringLiteral("8001"), 1, 1, QStringLiteral("张三"));
        accounts.add(QStringLiteral("8002"), 1, 2, QStringLiteral("李四"));
        test::addInstrument(instruments, "IF2501", "CFFEX", 0.2);
        store.bindModels(&details, &totals);
        // Asserts that the error flag is never set, so any error line fails the test.
        context.hooks().showEventStatus = [this](const QString &t, bool error, bool) {
            EXPECT_FALSE(error);
            lines.append(t);
        };
        context.hooks().noticeWanted = [](EventNoticeQueue::Kind kind) {
            return kind == EventNoticeQueue::Trade;
        };
        context.hooks().queueNotice = [this](const EventNoticeQueue::Entry &n) {
            notices.push_back(n);
        };
        context.hooks().postDrainNotices = [this] { ++drains; };
    }

    // Default trade for 8001: sys id padded as "   77", direction '1', price 3521.2, volume 2;
    // callers change the trade id and account.
    static CThostFtdcTradeField trade(const char *tradeId, const char *account = "8001")
    {
        CThostFtdcTradeField t{};
        put(t.InvestorID, account);
        put(t.AccountID, account);
        put(t.InstrumentID, "IF2501");
        put(t.ExchangeID, "CFFEX");
        put(t.TradeID, tradeId);
        put(t.OrderSysID, "   77");
        put(t.TradeTime, "09:30:02");
        put(t.UserID, "op1");
        put(t.ProductID, "IF");
        t.Direction = '1';
        t.OffsetFlag = '0';
        t.HedgeFlag = '1';
        t.Price = 3521.2;
        t.Volume = 2;
        t.Commission = 23.5;
        return t;
    }

    // The envelope lives only for this call, so anything the store keeps must be copied during
    // OnTrade.
    void deliver(const CThostFtdcTradeField &t, const char *account = "8001")
    {
        Delivery<CThostFtdcTradeField> d(t);
        store.OnTrade(d.env(), QString::fromLatin1(account));
        store.FlushTradeMessages();
    }

    test::FakeAccounts accounts;
    TEleInstrument instruments;
    RecordTableModel details;
    RecordTableModel totals;
    RecordContext context;
    TEleTrade store;
    QStringList lines;
    std::vector<EventNoticeQueue::Entry> notices;
    int drains = 0;
};

TEST_F(TradesStoreTest, TradeDeliveredTwiceGivesOneRowAndAtMostOneMessage)
{
    // Marks the session as own; the replay test below leaves this out and gets no lines and no
    // notices.
    context.setOwnSession();
    // The same trade twice in one batch (query and push), then once more in a later batch.
    deliver(trade("   501"));
    deliver(trade("   501"));
    store.ApplyTrades();
    deliver(trade("   501"));
    store.ApplyTrades();

    // Three deliveries give one row. "   501" is trimmed to "501", "   77" to "77", and the name
    // comes from the account directory. Only one status line, one notice and one drain result,
    // even though the third delivery arrives in a later batch.
    ASSERT_EQ(details.rowCount(), 1);
    EXPECT_EQ(text(details, 0, u"colTradeID"), QStringLiteral("501"));
    EXPECT_EQ(text(details, 0, u"colChengJiaoSell"), QStringLiteral("   卖"));
    EXPECT_EQ(text(details, 0, u"colTradeDetailPrice"), QStringLiteral("3521.2"));
    EXPECT_EQ(text(details, 0, u"colTradeDetailSysid"), QStringLiteral("77"));
    EXPECT_EQ(text(details, 0, u"colTradeDetailName"), QStringLiteral("张三"));
    EXPECT_EQ(lines,
              QStringList{QStringLiteral("8001 交易成功: IF2501    卖 开仓 数量2手 价格3521.20")});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].direction, 1);
    EXPECT_EQ(notices[0].orderSysId, QStringLiteral("77"));
    EXPECT_EQ(drains, 1);
}

TEST_F(TradesStoreTest, ReplayedTradesAreSilentAndUnknownAccountsWriteNothing)
{
    // Without an own session these trades are treated as replays: no lines and no notices. Account
    // 9999 is not in the directory, so its trade writes no row, leaving 2.
    deliver(trade("601"));
    deliver(trade("602"));
    deliver(trade("603", "9999"), "9999");
    store.ApplyTrades();
    EXPECT_EQ(details.rowCount(), 2);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(TradesStoreTest, TotalsOneRowPerAccountInstrumentDirectionOffsetAndHedge)
{
    const auto summary = [](const char *account, char direction, char offset, int volume) {
        TradeSummaryField s{};
        put(s.InstrumentID, "IF2501");
        put(s.ExchangeID, "CFFEX");
        put(s.AccountID, account);
        put(s.ProductID, "IF");
        s.Direction = direction;
        s.OffsetFlag = offset;
        s.HedgeFlag = '1';
        s.Volume = volume;
        s.AveragePrice = 3500.0;
        return s;
    };
    const TradeSummaryField records[] = {
        summary("8001", '0', '0', 1), // buy open
        summary("8001", '0', '1', 1), // buy close: a second row
        summary("8002", '0', '0', 4), // another account: a third row
        summary("8001", '0', '0', 3), // buy open again: updates the first row
    };
    for (const TradeSummaryField &record : records) {
        Delivery<TradeSummaryField> d(record);
        store.OnTradeTotal(d.env(), QString::fromLatin1(record.AccountID));
    }
    // After the first apply there are three rows in first-arrival order: 8001 buy open at 3 (the
    // later 3 replaces the 1), 8001 buy close at 1, and 8002 at 4. The later batch sets the close
    // row to 6.
    store.ApplyTradeTotals();
    Delivery<TradeSummaryField> later(summary("8001", '0', '1', 6));
    store.OnTradeTotal(later.env(), QStringLiteral("8001"));
    store.ApplyTradeTotals();

    ASSERT_EQ(totals.rowCount(), 3);
    EXPECT_EQ(test::cell(totals, 0, u"cxViewChengJiaoCollectColumn2").toInt(), 3);
    EXPECT_EQ(text(totals, 0, u"colChengJiaoCollectClose"), QStringLiteral("开仓"));
    EXPECT_EQ(test::cell(totals, 1, u"cxViewChengJiaoCollectColumn2").toInt(), 6);
    EXPECT_EQ(text(totals, 2, u"colTradeTotalUserID"), QStringLiteral("8002"));
    EXPECT_EQ(text(totals, 2, u"colTradeTotalName"), QStringLiteral("李四"));
    // The average price 3500.0 is shown with one decimal.
    EXPECT_EQ(text(totals, 2, u"cxViewChengJiaoCollectColumn3"), QStringLiteral("3500.0"));
}

TEST_F(TradesStoreTest, RowKeysAreTheTradeKeysOfTheirFields)
{
    // A trade number padded differently is the same trade; a GBK order number is its own.
    struct Case
    {
        const char *tradeId;
        const char *sysId;
        char direction;
    };
    // Cases 1 and 2 differ only in padding and share a key; the GBK sys id, the other direction
    // and trade 502 each add a key, so four rows are expected.
    const Case cases[] = {{"501", "   77", '1'},
                          {"  501 ", "   77", '1'},
                          {"501", "报77", '1'},
                          {"501", "   77", '0'},
                          {"502", "", '\0'}};
    QStringList expected;
    for (const Case &c : cases) {
        CThostFtdcTradeField t = trade(c.tradeId);
        put(t.OrderSysID, c.sysId);
        t.Direction = c.direction;
        deliver(t);
        // The expected keys come from TradeKey itself, with duplicates removed; both lists are
        // sorted because row order is not part of the check.
        const QString key = TEleTrade::TradeKey(QStringLiteral("8001"), t);
        if (!expected.contains(key))
            expected.append(key);
    }
    store.ApplyTrades();

    QStringList keys;
    for (int row = 0; row < details.rowCount(); ++row)
        keys.append(details.keyOfRow(row));
    keys.sort();
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(details.rowCount(), 4);
}

} // namespace
} // namespace velmora
