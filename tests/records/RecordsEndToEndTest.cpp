/*
 * Drives a simulated trading day for three accounts and checks that every record grid ends up
 * agreeing with the broker's own books. The test logs the rig in, quotes one instrument, places
 * orders and cancels one through the control. It then rebuilds the expected contents from the
 * rig's book records, as sets of "account|id|value" strings and as volume maps. gridsMatch
 * re-reads the books on every poll, so the wait succeeds only once grids and books agree. The
 * worker is stopped before the final assertions so the models stay fixed while they are compared.
 */
#include "RecordsTestSupport.h"

#include "market/DataDictionary.h"
#include "records/RecordText.h"
#include "support/SimTradingRig.h"

#include <QCoreApplication>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::SimTradingRig;

// Turns each row into the trimmed cells of the named columns joined by '|', so a grid can be
// compared with a book set whatever its row order. Rows equal in these columns collapse into one
// entry. Example: user "r2e1", sys id "  12" and status S give "r2e1|12|S".
QSet<QString> column(const RecordTableModel &model, std::initializer_list<const char16_t *> names)
{
    QSet<QString> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList parts;
        for (const char16_t *name : names)
            parts.append(test::cell(model, row, name).toString().trimmed());
        rows.insert(parts.join(QLatin1Char('|')));
    }
    return rows;
}

class RecordsEndToEnd : public ::testing::Test
{
protected:
    // Each test needs the simulated library; if it is not available, the test stops before any rig
    // is built.
    void SetUp() override { ASSERT_TRUE(SimTradingRig::simulatedLibrary()); }
};

TEST_F(RecordsEndToEnd, ThreeAccountsTradeAndEveryGridMatchesTheBooks)
{
    const QStringList ids{QStringLiteral("r2e1"), QStringLiteral("r2e2"), QStringLiteral("r2e3")};
    SimTradingRig rig(ids);
    ASSERT_TRUE(rig.logIn());
    TThostControl &control = rig.control();
    const RecordTableModel &orders = rig.orders;
    const RecordTableModel &pending = rig.pending;
    const RecordTableModel &tradeDetails = rig.tradeDetails;
    const RecordTableModel &tradeTotals = rig.tradeTotals;
    const RecordTableModel &positionTotals = rig.positionTotals;
    const RecordTableModel &positionDetails = rig.positionDetails;
    const RecordTableModel &funds = rig.funds;

    const QString cu = SimTradingRig::instrument("cu");
    ASSERT_FALSE(cu.isEmpty());
    // The buy limit 75010 and the sell limit 74990 used below are two of these quote prices, while
    // the resting bid at 74000 is below all of them.
    ASSERT_TRUE(SimTradingRig::setQuote(cu, 75000, 74990, 50, 75010, 50));
    ASSERT_TRUE(SimTradingRig::idle());

    // Each account buys 3 (filled), rests a bid; the first sells 1 back; the last cancels its bid.
    for (const QString &id : ids) {
        // Any return of 1 or more is taken as an accepted insert.
        EXPECT_GE(control.ReqNormalOrderInsert(id, cu, '0', QStringLiteral("0"), 3, 75010,
                                               QStringLiteral("1")),
                  1);
        EXPECT_GE(control.ReqNormalOrderInsert(id, cu, '0', QStringLiteral("0"), 1, 74000,
                                               QStringLiteral("1")),
                  1);
    }
    // Only the first account sells, with direction '1' and offset "3".
    EXPECT_GE(control.ReqNormalOrderInsert(ids.first(), cu, '1', QStringLiteral("3"), 1, 74990,
                                           QStringLiteral("1")),
              1);
    ASSERT_TRUE(SimTradingRig::idle());
    // Waits until three rows are pending before looking up the last account's resting bid; reading
    // earlier could miss its row.
    ASSERT_TRUE(SimTradingRig::waitFor([&] { return pending.rowCount() == 3; }));
    QString restingSysId;
    // If several rows belong to the last account, the last match wins; its original sys id is what
    // the cancel needs.
    for (int row = 0; row < pending.rowCount(); ++row) {
        if (test::text(pending, row, u"colNotTradeUserID") == ids.last())
            restingSysId = test::text(pending, row, u"colGuaDanOrderSysIDOrg");
    }
    ASSERT_FALSE(restingSysId.isEmpty());
    // Unlike the inserts, the cancel must return exactly 0.
    EXPECT_EQ(control.ReqCancelOrderAction(ids.last(), restingSysId, QStringLiteral("SHFE")), 0);
    ASSERT_TRUE(SimTradingRig::idle());

    // The books: what the broker says every grid must hold.
    QSet<QString> bookOrders, bookPending, bookTrades, bookDetails;
    QMap<QString, int> bookHeld;   // account|instrument|direction -> volume
    QMap<QString, int> bookTraded; // account|instrument|direction|offset -> volume
    // Clears all six collections before filling them, so a retry inside waitFor never keeps
    // entries from an earlier, partial read.
    const auto readBooks = [&] {
        bookOrders.clear();
        bookPending.clear();
        bookTrades.clear();
        bookDetails.clear();
        bookHeld.clear();
        bookTraded.clear();
        for (const auto &o : rig.bookRecords<CThostFtdcOrderField>(KindOrder)) {
            const QString account = RecordText::trimmed(o.InvestorID);
            const QString sysId = RecordText::trimmed(o.OrderSysID);
            bookOrders.insert(account + '|' + sysId + '|' + OrderStatusText(o.OrderStatus));
            // Counts an order as pending only when its status is one of the characters in "1234b"
            // and it already has an exchange sys id.
            if (QByteArrayView("1234b").contains(o.OrderStatus) && !sysId.isEmpty())
                bookPending.insert(account + '|' + sysId);
        }
        for (const auto &t : rig.bookRecords<CThostFtdcTradeField>(KindTrade)) {
            const QString account = RecordText::trimmed(t.InvestorID);
            bookTrades.insert(account + '|' + RecordText::trimmed(t.TradeID) + '|' +
                              QString::number(t.Volume));
            // Sums volumes, so several trades with the same account, instrument, direction and
            // offset make one entry holding their total.
            bookTraded[account + '|' + RecordText::trimmed(t.InstrumentID) + '|' +
                       RecordText::directionCell(t.Direction).trimmed() + '|' +
                       OffsetFlagText(t.OffsetFlag)] += t.Volume;
        }
        for (const auto &d :
             rig.bookRecords<CThostFtdcInvestorPositionDetailField>(KindPositionDetail)) {
            // Details with no volume left are skipped, so they appear in neither bookDetails nor
            // bookHeld.
            if (d.Volume < 1)
                continue;
            const QString account = RecordText::trimmed(d.InvestorID);
            bookDetails.insert(account + '|' + RecordText::trimmed(d.TradeID) + '|' +
                               QString::number(d.Volume));
            bookHeld[account + '|' + RecordText::trimmed(d.InstrumentID) + '|' +
                     RecordText::directionCell(d.Direction).trimmed()] += d.Volume;
        }
    };
    // One entry per position-total row; if two rows shared a key the later would overwrite the
    // earlier, whereas the books add them up.
    const auto gridHeld = [&] {
        QMap<QString, int> held;
        for (int row = 0; row < positionTotals.rowCount(); ++row)
            held[test::text(positionTotals, row, u"colChiCangUserID") + '|' +
                 test::text(positionTotals, row, u"colChiCangCollectInstrument") + '|' +
                 test::text(positionTotals, row, u"colChiCangSell").trimmed()] =
                test::cell(positionTotals, row, u"colChiCangTotalPosition").toInt();
        return held;
    };
    const auto gridTraded = [&] {
        QMap<QString, int> traded;
        for (int row = 0; row < tradeTotals.rowCount(); ++row)
            traded[test::text(tradeTotals, row, u"colTradeTotalUserID") + '|' +
                   test::text(tradeTotals, row, u"colChengJiaoCollectInstrumentID") + '|' +
                   test::text(tradeTotals, row, u"colChengJiaoCollectSell").trimmed() + '|' +
                   test::text(tradeTotals, row, u"colChengJiaoCollectClose")] =
                test::cell(tradeTotals, row, u"cxViewChengJiaoCollectColumn2").toInt();
        return traded;
    };
    // Re-reads the books on every call and requires all six comparisons to hold plus one funds row
    // per account.
    const auto gridsMatch = [&] {
        readBooks();
        return column(orders, {u"colOrderUserID", u"colWeiTuoSysID", u"colWeiTuoOrderStatus"}) ==
                   bookOrders &&
               column(pending, {u"colNotTradeUserID", u"ColGuaDanSysID"}) == bookPending &&
               column(tradeDetails, {u"colTradeDetailUserID", u"colTradeID",
                                     u"colTradeDetailNumber"}) == bookTrades &&
               column(positionDetails, {u"colPositionDetailUserID", u"colChiCangDetailTradeID",
                                        u"colChiCangDetailNumber"}) == bookDetails &&
               gridHeld() == bookHeld && gridTraded() == bookTraded && funds.rowCount() == 3;
    };
    // The result is kept rather than asserted, so the EXPECT_EQs below still run and show which
    // grid differs.
    const bool matched = SimTradingRig::waitFor(gridsMatch);
    // Stopping the worker first keeps the models from changing during the comparisons that follow.
    rig.stopWorker();

    EXPECT_TRUE(matched);
    EXPECT_EQ(column(orders, {u"colOrderUserID", u"colWeiTuoSysID", u"colWeiTuoOrderStatus"}),
              bookOrders);
    EXPECT_EQ(column(pending, {u"colNotTradeUserID", u"ColGuaDanSysID"}), bookPending);
    EXPECT_EQ(
        column(tradeDetails, {u"colTradeDetailUserID", u"colTradeID", u"colTradeDetailNumber"}),
        bookTrades);
    EXPECT_EQ(column(positionDetails, {u"colPositionDetailUserID", u"colChiCangDetailTradeID",
                                       u"colChiCangDetailNumber"}),
              bookDetails);
    EXPECT_EQ(gridHeld(), bookHeld);
    EXPECT_EQ(gridTraded(), bookTraded);
    EXPECT_EQ(funds.rowCount(), 3);
    // What the day looked like: 7 orders (one cancelled), 2 still working, 4 trades.
    EXPECT_EQ(orders.rowCount(), 7);
    EXPECT_EQ(pending.rowCount(), 2);
    EXPECT_GE(tradeDetails.rowCount(), 4);
    EXPECT_TRUE(rig.context.ownSession());
}

} // namespace
} // namespace velmora
