/*
 * Drives BatchOrderBook through the request road and a fake trader library. The fake's call
 * observer logs each cancel as account/number and each insert's fields, so the tests can assert
 * exactly what the book sent. Order records are staged with StageBatchOrder and take effect only
 * on the next Refresh, which is why nearly every step stages and then refreshes. A batch is built
 * with TrackBatchOrder and numbered by first records (accept), then cancelled or chased. Chase
 * cancels come back as cancelled records, and refreshing them re-enters the untraded rest at the
 * chased price. The services fix the tick at 1 and the lower limit at 3000, and let each test
 * change the upper limit.
 */
#include "orders/BatchOrderBook.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/ThostRecords.h"
#include "gateway/testing/FakeTraderApi.h"
#include "market/DataDictionary.h"
#include "support/RoadParts.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace velmora;

namespace {

// Filled from arguments 0, 1, 2, 4 and 5 of an insert call; argument 3 is not kept.
struct Insert
{
    QString account;
    QString instrument;
    char direction;
    int volume;
    double price;
};

// The book over the request road and the fake library (new orders get reference 9).
class BatchOrderBookTest : public ::testing::Test
{
protected:
    // book is declared last, so parts.road, the logs and upper already exist when its constructor
    // runs; declaring it earlier would hand it a road that is not built yet.
    BatchOrderBookTest() : control(fake.table(), flags), book(parts.road, services())
    {
        InitDictionary();
        flags.online = true;
        fake.setResult(QStringLiteral("ReqNormalOrderInsert"), 9);
        fake.setCallObserver([this](const FakeTraderApi::Call &call) {
            const QStringList &a = call.arguments;
            // Arguments 0 and 1 of a cancel form the logged entry, for example A/101 for account
            // A's order 101.
            if (call.name == QLatin1String("ReqCancelOrderAction"))
                cancels.append(a.at(0) + QLatin1Char('/') + a.at(1));
            else if (call.name == QLatin1String("ReqNormalOrderInsert"))
                inserts.push_back({a.at(0), a.at(1), a.at(2).at(0).toLatin1(), a.at(4).toInt(),
                                   a.at(5).toDouble()});
            if (duringCall)
                duringCall(call);
        });
    }

    BatchOrderBook::Services services()
    {
        BatchOrderBook::Services s;
        // A tick of 1 makes a chase of n points move the price by n, so 3500 chased by 2 becomes
        // 3502.
        s.priceTick = [](const QString &) { return 1.0; };
        // upper is read at each call, so a test that lowers it before chasing caps the re-entry
        // price, holding 3502 at 3501.
        s.upperLimit = [this](const QString &) { return upper; };
        s.lowerLimit = [](const QString &) { return 3000.0; };
        // No decimals, so a re-entered row shows its price as 3502.
        s.formatPrice = [](const QString &, double price) {
            return QString::number(price, 'f', 0);
        };
        s.status = [this](const QString &text) { statusLines.append(text); };
        return s;
    }

    // Every item is the same instrument at 3500 with offset 0, which the rows show as the offset
    // text checked in the first test.
    static TOrderItem item(const QString &account, int volume, char direction = '0')
    {
        TOrderItem i;
        i.account = account;
        i.instrument = QStringLiteral("rb2410");
        i.direction = direction;
        i.offset = QStringLiteral("0");
        i.hedge = QStringLiteral("1");
        i.price = 3500;
        i.volume = volume;
        return i;
    }

    // One record of an order of the batch as the orders store hands it over.
    void record(const QString &account, int ref, const char *number, char status, int volume,
                int traded, bool first, double price = 3500)
    {
        // Zeroed first, so unset text fields are empty and unset numbers are zero; the account is
        // copied with snprintf bounded by the field size.
        CThostFtdcOrderField r{};
        std::snprintf(r.InvestorID, sizeof r.InvestorID, "%s", account.toLatin1().constData());
        std::strcpy(r.InstrumentID, "rb2410");
        std::snprintf(r.OrderRef, sizeof r.OrderRef, "%d", ref);
        std::strcpy(r.OrderSysID, number);
        std::strcpy(r.ExchangeID, "SHFE");
        r.OrderStatus = status;
        r.LimitPrice = price;
        r.VolumeTotalOriginal = volume;
        r.VolumeTraded = traded;
        // VolumeTotal is what is left: 500 lots with 120 traded leave 380, the remaining volume
        // the rows report.
        r.VolumeTotal = volume - traded;
        // The key is the account plus the reference, such as A1. first marks an order's first
        // status, which is matched to a row by instrument and volume rather than by number.
        book.StageBatchOrder(account + QString::number(ref), r, first);
    }

    // Accepted by the exchange: numbered and working.
    void accept(const QString &account, int ref, const char *number, int volume)
    {
        record(account, ref, number, '3', volume, 0, true);
    }

    FakeTraderApi fake;
    SessionFlags flags;
    TThostControl control;
    test::RoadParts parts{control};
    QStringList cancels;
    std::vector<Insert> inserts;
    QStringList statusLines;
    double upper = 4000;
    // Runs inside a library call, as a library that calls back at once would.
    std::function<void(const FakeTraderApi::Call &)> duringCall;
    BatchOrderBook book;
};

TEST_F(BatchOrderBookTest, OneRowPerSliceOfAtMost500Lots)
{
    // InUse stays false until a row is tracked.
    EXPECT_FALSE(book.InUse());
    book.ClearBatch();
    // 700 lots split into a 500 slice and a 200 slice; B and C fit in one row each, giving four
    // rows.
    book.TrackBatchOrder(item(QStringLiteral("A"), 700));
    book.TrackBatchOrder(item(QStringLiteral("B"), 300));
    book.TrackBatchOrder(item(QStringLiteral("C"), 200));
    const auto rows = book.rows();
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::pair<const char *, int>> expected = {
        {"A", 500}, {"A", 200}, {"B", 300}, {"C", 200}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].account, QLatin1String(expected[i].first));
        EXPECT_EQ(rows[i].volume, expected[i].second);
        EXPECT_EQ(rows[i].remaining, expected[i].second);
        // A row has no number until its order's first record arrives.
        EXPECT_TRUE(rows[i].number.isEmpty());
        EXPECT_EQ(rows[i].offset, QStringLiteral("开仓"));
    }
    EXPECT_TRUE(book.InUse());
    book.ClearBatch();
    EXPECT_TRUE(book.rows().empty());
}

TEST_F(BatchOrderBookTest, FirstStatusMatchesByInstrumentAndVolumeLaterOnesByNumber)
{
    book.TrackBatchOrder(item(QStringLiteral("A"), 700));
    // The 200 lot slice answers first: it takes the row of 200, not the first row.
    accept(QStringLiteral("A"), 2, "  102", 200);
    // The 500 slice then takes the row that is left.
    accept(QStringLiteral("A"), 1, "  101", 500);
    // Later records match by number: 120 traded of 500 leaves 380.
    record(QStringLiteral("A"), 1, "  101", '1', 500, 120, false);
    record(QStringLiteral("A"), 9, "  999", '1', 500, 1, false); // no such row: ignored
    EXPECT_TRUE(book.Refresh());
    const auto rows = book.rows();
    ASSERT_EQ(rows.size(), 2u);
    // Numbers are shown without the leading spaces the records carry.
    EXPECT_EQ(rows[0].number, QStringLiteral("101"));
    EXPECT_EQ(rows[0].traded, 120);
    EXPECT_EQ(rows[0].remaining, 380);
    EXPECT_EQ(rows[0].status, QStringLiteral("部分成交"));
    EXPECT_EQ(rows[1].number, QStringLiteral("102"));
    EXPECT_EQ(rows[1].status, QStringLiteral("未成交"));
}

TEST_F(BatchOrderBookTest, TheBatchEndsWhenItsLastWorkingOrderFills)
{
    book.TrackBatchOrder(item(QStringLiteral("A"), 2));
    book.TrackBatchOrder(item(QStringLiteral("B"), 3));
    accept(QStringLiteral("A"), 1, "101", 2);
    book.Refresh();
    EXPECT_EQ(book.rows().size(), 2u) << "B has not answered yet";
    accept(QStringLiteral("B"), 1, "201", 3);
    // A's fill alone ends nothing while B still works, and the filled row stays on show.
    record(QStringLiteral("A"), 1, "101", '0', 2, 2, false);
    book.Refresh();
    EXPECT_EQ(book.rows().size(), 2u);
    record(QStringLiteral("B"), 1, "201", '0', 3, 3, false);
    book.Refresh();
    // Once no row is working, the whole batch is cleared at once.
    EXPECT_TRUE(book.rows().empty());
}

TEST_F(BatchOrderBookTest, ChaseCancelsAllAndReentersEachConfirmedCancelOnce)
{
    book.TrackBatchOrder(item(QStringLiteral("A"), 5));
    book.TrackBatchOrder(item(QStringLiteral("A"), 4));
    book.TrackBatchOrder(item(QStringLiteral("B"), 3));
    accept(QStringLiteral("A"), 1, "101", 5);
    accept(QStringLiteral("A"), 2, "102", 4);
    accept(QStringLiteral("B"), 1, "201", 3);
    book.Refresh();

    // An empty result means the chase started; one cancel goes out per row, in row order.
    EXPECT_TRUE(book.ChaseAll(QStringLiteral("2")).isEmpty());
    EXPECT_EQ(cancels, (QStringList{"A/101", "A/102", "B/201"}));
    EXPECT_TRUE(book.chasing());

    // A's second order: one lot traded before its cancel went through; the same cancelled
    // record twice.
    record(QStringLiteral("A"), 2, "102", '5', 4, 1, false);
    book.Refresh();
    record(QStringLiteral("A"), 2, "102", '5', 4, 1, false);
    record(QStringLiteral("A"), 1, "101", '5', 5, 0, false);
    book.Refresh();
    // Only two inserts: the duplicate confirmation re-enters nothing more, and B has no
    // confirmation yet.
    ASSERT_EQ(inserts.size(), 2u);
    // A's second order re-enters 4 - 1 = 3 lots and comes first because its confirmation was
    // refreshed first; the untraded 5 of the first order follow.
    EXPECT_EQ(inserts[0].volume, 3);
    EXPECT_EQ(inserts[1].volume, 5);
    for (const Insert &insert : inserts) {
        // 3500 plus 2 points at a tick of 1, in the original direction.
        EXPECT_EQ(insert.price, 3502.0);
        EXPECT_EQ(insert.direction, '0');
    }
    // The re-entered rows wait for their new orders' first status.
    const auto rows = book.rows();
    EXPECT_TRUE(rows[1].number.isEmpty());
    EXPECT_EQ(rows[1].volume, 3);
    EXPECT_EQ(rows[1].priceText, QStringLiteral("3502"));
    EXPECT_TRUE(book.chasing()) << "B's cancel is still to come";

    // Reference 3 is not the 9 the fake returned, yet the record lands on the re-entered row,
    // because first records match by instrument and volume.
    accept(QStringLiteral("A"), 3, "103", 3);
    record(QStringLiteral("B"), 1, "201", '0', 3, 3, false); // filled before the cancel
    book.Refresh();
    // A fill instead of a cancel confirmation triggers no re-entry.
    EXPECT_EQ(inserts.size(), 2u);
    EXPECT_EQ(book.rows()[1].number, QStringLiteral("103"));
}

TEST_F(BatchOrderBookTest, ChasePriceHeldAtTheLimitAndIncompleteRowsStopEverything)
{
    // This is below the 3502 that a chase of 2 would give.
    upper = 3501;
    book.TrackBatchOrder(item(QStringLiteral("A"), 1));
    accept(QStringLiteral("A"), 1, "101", 1);
    book.Refresh();
    EXPECT_TRUE(book.ChaseAll(QStringLiteral("2")).isEmpty());
    record(QStringLiteral("A"), 1, "101", '5', 1, 0, false);
    book.Refresh();
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].price, 3501.0);

    // A working row without its number: the error names its account, nothing is cancelled.
    book.Close();
    cancels.clear();
    book.TrackBatchOrder(item(QStringLiteral("A"), 1));
    book.TrackBatchOrder(item(QStringLiteral("B"), 1));
    accept(QStringLiteral("A"), 2, "102", 1);
    // B's first record carries an empty number, which leaves its row working but unnumbered.
    accept(QStringLiteral("B"), 1, "", 1);
    book.Refresh();
    // ChaseAll checks every row before sending anything, so B's gap also stops A's cancel.
    EXPECT_EQ(book.ChaseAll(QStringLiteral("1")),
              QStringLiteral("[B] 没有完整的挂单信息, 无法进行追单操作."));
    EXPECT_TRUE(cancels.isEmpty());
    EXPECT_FALSE(book.chasing());
    // CancelAll goes row by row instead: it reports B and still cancels A.
    EXPECT_EQ(book.CancelAll(), QStringList{QStringLiteral("撤单错误,没有撤单的必备信息")});
    EXPECT_EQ(cancels, QStringList{QStringLiteral("A/102")});
    // A point count that is not a number is refused.
    EXPECT_EQ(book.ChaseAll(QStringLiteral("x")), QStringLiteral("追价点数错误,请返回重新输入."));
}

TEST_F(BatchOrderBookTest, ARefusedReentryEndsItsRowWithAStatusLine)
{
    // From here every insert is refused with -1.
    fake.setResult(QStringLiteral("ReqNormalOrderInsert"), -1);
    book.TrackBatchOrder(item(QStringLiteral("A"), 2));
    accept(QStringLiteral("A"), 1, "101", 2);
    book.Refresh();
    book.ChaseAll(QStringLiteral("1"));
    record(QStringLiteral("A"), 1, "101", '5', 2, 0, false);
    book.Refresh();
    // The refused re-entry is reported once through the status service.
    ASSERT_EQ(statusLines.size(), 1);
    EXPECT_TRUE(statusLines[0].contains(QStringLiteral("追单下单失败")));
    EXPECT_TRUE(book.rows().empty()) << "nothing works any more: the batch is over";
}

TEST_F(BatchOrderBookTest, ALibraryThatAnswersInsideItsCallFindsTheBookFree)
{
    // Each cancel's confirmation is staged and applied from inside the cancel call; the
    // re-entry's first record from inside the insert.
    book.TrackBatchOrder(item(QStringLiteral("A"), 2));
    accept(QStringLiteral("A"), 1, "101", 2);
    book.Refresh();
    duringCall = [this](const FakeTraderApi::Call &call) {
        if (call.name == QLatin1String("ReqCancelOrderAction")) {
            // The confirmation is only staged here; the Refresh after ChaseAll returns applies it.
            record(QStringLiteral("A"), 1, "101", '5', 2, 0, false);
        } else if (call.name == QLatin1String("ReqNormalOrderInsert")) {
            // The book can be read from inside its own insert call, and the chased row is still
            // there.
            EXPECT_EQ(book.rows().size(), 1u);
            accept(QStringLiteral("A"), 9, "109", 2);
        }
    };
    EXPECT_TRUE(book.ChaseAll(QStringLiteral("1")).isEmpty());
    EXPECT_EQ(cancels, QStringList{QStringLiteral("A/101")});
    EXPECT_TRUE(book.Refresh()); // applies the confirmation; the re-entry goes out
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_TRUE(book.Refresh()); // applies the re-entry's record
    EXPECT_EQ(book.rows().at(0).number, QStringLiteral("109"));
    // The re-entered order, now numbered 109, can be cancelled like any other.
    EXPECT_TRUE(book.CancelAll().isEmpty());
    EXPECT_EQ(cancels.size(), 2);
}

TEST_F(BatchOrderBookTest, TheWindowsButtonsAreRefusedWhileLockedButReentriesGo)
{
    book.TrackBatchOrder(item(QStringLiteral("A"), 2));
    accept(QStringLiteral("A"), 1, "101", 2);
    book.Refresh();
    EXPECT_TRUE(book.ChaseAll(QStringLiteral("1")).isEmpty());
    // From here CancelAll and ChaseAll return no error but send nothing; each leaves one locked
    // line in the events.
    parts.lock.setLocked(true);
    EXPECT_TRUE(book.CancelAll().isEmpty());
    EXPECT_TRUE(book.ChaseAll(QStringLiteral("1")).isEmpty());
    EXPECT_EQ(cancels.size(), 1) << "only the chase's cancel from before the lock";
    EXPECT_EQ(parts.events.lines(), (QStringList{QString::fromUtf8(RequestRoad::LockedText),
                                                 QString::fromUtf8(RequestRoad::LockedText)}));
    // the chase started before the lock completes
    record(QStringLiteral("A"), 1, "101", '5', 2, 0, false);
    book.Refresh();
    // The re-entry still goes out under the lock.
    EXPECT_EQ(inserts.size(), 1u);
}

} // namespace
