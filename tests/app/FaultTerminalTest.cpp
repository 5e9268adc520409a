// The running terminal against the simulated broker while its links fail: trading links dropped
// and restored with fills during the outage, the market-data link dropped and restored, the
// day's orders and trades delivered twice, and a library thread still delivering while the
// terminal shuts down. After each, every record grid must equal the broker's books.
#include "support/TerminalFixture.h"

#include "SimControl.h"

#include "forms/FrmDisConnect.h"
#include "forms/TfrmMain.h"
#include "gateway/Gateway.h"
#include "gateway/ThostRecords.h"
#include "market/DataDictionary.h"
#include "market/TEleInstrument.h"
#include "market/grid/RecordTableModel.h"
#include "orders/NoticeList.h"
#include "orders/ui/TFrmAckMsg.h"
#include "records/RecordText.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QMap>
#include <QSet>
#include <QTableView>
#include <QTest>

#include <cstdint>

using namespace velmora;
using velmora::test::SimTradingRig;
using velmora::test::TerminalFixture;

namespace {

// The library's envelope accounting.
using EnvelopeCounters = SimEnvelopeCounters;

EnvelopeCounters envelopeCounters()
{
    EnvelopeCounters counters{};
    if (auto get = SimTradingRig::sim<void (*)(EnvelopeCounters *)>("simGetEnvelopeCounters"))
        get(&counters);
    return counters;
}

bool simCall(const char *name, const QString &account)
{
    auto call = SimTradingRig::sim<int (*)(const char *)>(name);
    return call && call(account.toLatin1().constData()) == 0;
}

bool simCall(const char *name)
{
    auto call = SimTradingRig::sim<int (*)()>(name);
    return call && call() == 0;
}

QString cellText(const RecordTableModel &model, int row, const char16_t *column)
{
    return SimTradingRig::text(model, row, column).trimmed();
}

class FaultTerminalTest : public TerminalFixture
{
protected:
    void SetUp() override
    {
        TerminalFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Envelopes a terminal of an earlier test left with the library at its shutdown.
        m_outstandingBefore = envelopeCounters().outstanding;
        writeIni(QStringLiteral("BaseConfig.ini"),
                 "[BaseConfig]\nConfirmBeforeOrder=0\nConfirmBeforeCancelOrder=0\n"
                 "TipsTypeTrade=1\nTipsTypeOrder=1\nTipsTypeCancel=1\n");
    }

    // Per account, with the best ask at 75010: a buy that fills at once and four that rest at
    // 74950 (2 lots), 74900, 74850 (3 lots) and 74800.
    void placeTheDay()
    {
        m_cu = simInstrument("cu");
        ASSERT_FALSE(m_cu.isEmpty());
        ASSERT_TRUE(simSetQuote(m_cu, 75000, 74990, 50, 75010, 50));
        ASSERT_TRUE(settle());
        for (const QString &account : accountIds()) {
            for (const auto &[price, volume] :
                 {std::pair{"74950", "2"}, {"74900", "1"}, {"74850", "3"}, {"74800", "1"}})
                sendPanelOrder(account, m_cu, QString::fromLatin1(price),
                               QString::fromLatin1(volume));
        }
        const int resting = 4 * int(accountIds().size());
        ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == resting; }))
            << prompter.texts().join(QLatin1Char('|')).toStdString();
        for (const QString &account : accountIds())
            sendPanelOrder(account, m_cu, QStringLiteral("75010"), QStringLiteral("1"));
        ASSERT_TRUE(waitFor(
            [&] { return model(GridId::ChengJiaoDetail)->rowCount() == accountIds().size(); }));
    }

    // The market falls through the resting bids: 74950 and 74900 fill, one lot of 74850.
    void fillResting()
    {
        ASSERT_TRUE(simSetQuote(m_cu, 74900, 74890, 50, 74900, 50));
        ASSERT_TRUE(settle());
        ASSERT_TRUE(simSetQuote(m_cu, 74850, 74840, 50, 74850, 1));
        ASSERT_TRUE(settle());
    }

    // The broker idle: its quotes and records are handed to the terminal.
    static bool settle()
    {
        return waitFor([] { return simIdle(20); });
    }

    void dropTrading(const QStringList &accounts)
    {
        for (const QString &account : accounts)
            ASSERT_TRUE(simCall("simDropTradeConnection", account)) << account.toStdString();
        ASSERT_TRUE(waitFor([&] { return !app->gateway()->flags().online.load(); }));
        ASSERT_TRUE(waitFor(
            [&] { return window()->offlineWindow() && window()->offlineWindow()->isVisible(); }));
    }

    void restoreTrading(const QStringList &accounts)
    {
        for (const QString &account : accounts)
            ASSERT_TRUE(simCall("simRestoreTradeConnection", account)) << account.toStdString();
        ASSERT_TRUE(waitFor([&] { return app->gateway()->flags().online.load(); }));
        EXPECT_TRUE(waitFor([&] { return window()->offlineWindow() == nullptr; }));
    }

    // What differs between the record grids and the broker's books; empty when nothing does.
    QStringList differences() const
    {
        QStringList found;
        const QSet<QString> accounts(accountIds().begin(), accountIds().end());

        // Orders: one row per order, with the broker's status and remaining volume; the working
        // ones, and only they, on the pending grid.
        const RecordTableModel &orders = *model(GridId::WeiTuo);
        const RecordTableModel &pending = *model(GridId::GuaDan);
        QMap<QString, QString> bookOrders;
        QSet<QString> bookWorking;
        for (const auto &order : bookRecords<CThostFtdcOrderField>(kOrderKind)) {
            const QString account = RecordText::trimmed(order.InvestorID);
            if (!accounts.contains(account))
                continue;
            const QString key = account + QLatin1Char('/') + RecordText::trimmed(order.OrderSysID);
            bookOrders.insert(key, OrderStatusText(order.OrderStatus) + QLatin1Char(' ') +
                                       QString::number(order.VolumeTotal));
            if (order.OrderStatus == '1' || order.OrderStatus == '3')
                bookWorking.insert(key);
        }
        QMap<QString, QString> shownOrders;
        for (int row = 0; row < orders.rowCount(); ++row) {
            const QString key = cellText(orders, row, u"colOrderUserID") + QLatin1Char('/') +
                                cellText(orders, row, u"colWeiTuoSysID");
            if (shownOrders.contains(key))
                found << QStringLiteral("order %1 shown twice").arg(key);
            shownOrders.insert(key, cellText(orders, row, u"colWeiTuoOrderStatus") +
                                        QLatin1Char(' ') +
                                        cellText(orders, row, u"colWeiTuoNumberTotal"));
        }
        if (shownOrders != bookOrders)
            found << QStringLiteral("orders shown [%1], booked [%2]")
                         .arg(describe(shownOrders), describe(bookOrders));
        QSet<QString> shownWorking;
        for (int row = 0; row < pending.rowCount(); ++row)
            shownWorking.insert(cellText(pending, row, u"colNotTradeUserID") + QLatin1Char('/') +
                                cellText(pending, row, u"ColGuaDanSysID"));
        if (shownWorking != bookWorking || pending.rowCount() != bookWorking.size())
            found << QStringLiteral("pending rows %1, working orders %2")
                         .arg(pending.rowCount())
                         .arg(bookWorking.size());

        // Trades: one row per trade id.
        const RecordTableModel &trades = *model(GridId::ChengJiaoDetail);
        QSet<QString> bookTrades;
        for (const auto &trade : bookRecords<CThostFtdcTradeField>(kTradeKind)) {
            const QString account = RecordText::trimmed(trade.InvestorID);
            if (accounts.contains(account))
                bookTrades.insert(account + QLatin1Char('/') + RecordText::trimmed(trade.TradeID));
        }
        QSet<QString> shownTrades;
        for (int row = 0; row < trades.rowCount(); ++row)
            shownTrades.insert(cellText(trades, row, u"colTradeDetailUserID") + QLatin1Char('/') +
                               cellText(trades, row, u"colTradeID"));
        if (shownTrades != bookTrades || trades.rowCount() != bookTrades.size())
            found << QStringLiteral("trade rows %1 (%2 ids), booked %3")
                         .arg(trades.rowCount())
                         .arg(shownTrades.size())
                         .arg(bookTrades.size());

        // Positions: the volume of every detail and of every (account, instrument, direction).
        QMap<QString, QString> bookDetails;
        QMap<QString, int> bookTotals;
        for (const auto &detail :
             bookRecords<CThostFtdcInvestorPositionDetailField>(kPositionDetailKind)) {
            const QString account = RecordText::trimmed(detail.InvestorID);
            if (!accounts.contains(account) || detail.Volume <= 0)
                continue;
            bookDetails.insert(account + QLatin1Char('/') + RecordText::trimmed(detail.TradeID),
                               QString::number(detail.Volume));
            bookTotals[account + QLatin1Char('/') + RecordText::trimmed(detail.InstrumentID) +
                       QLatin1Char('/') + RecordText::directionCell(detail.Direction).trimmed()] +=
                detail.Volume;
        }
        const RecordTableModel &details = *model(GridId::ChiCangDetail);
        QMap<QString, QString> shownDetails;
        for (int row = 0; row < details.rowCount(); ++row) {
            const QString volume = cellText(details, row, u"colChiCangDetailNumber");
            if (volume.toInt() > 0)
                shownDetails.insert(cellText(details, row, u"colPositionDetailUserID") +
                                        QLatin1Char('/') +
                                        cellText(details, row, u"colChiCangDetailTradeID"),
                                    volume);
        }
        if (shownDetails != bookDetails)
            found << QStringLiteral("position details shown [%1], booked [%2]")
                         .arg(describe(shownDetails), describe(bookDetails));
        const RecordTableModel &totals = *model(GridId::ChiCangCollect);
        QMap<QString, int> shownTotals;
        for (int row = 0; row < totals.rowCount(); ++row) {
            const int volume = cellText(totals, row, u"colChiCangTotalPosition").toInt();
            if (volume > 0)
                shownTotals[cellText(totals, row, u"colChiCangUserID") + QLatin1Char('/') +
                            cellText(totals, row, u"colChiCangCollectInstrument") +
                            QLatin1Char('/') + cellText(totals, row, u"colChiCangSell")] += volume;
        }
        if (shownTotals != bookTotals)
            found << QStringLiteral("positions shown %1, booked %2")
                         .arg(shownTotals.size())
                         .arg(bookTotals.size());

        // Funds: one row per account.
        const RecordTableModel &funds = *model(GridId::Money);
        QSet<QString> shownFunds;
        for (int row = 0; row < funds.rowCount(); ++row)
            shownFunds.insert(cellText(funds, row, u"colMoneyID"));
        if (funds.rowCount() != accounts.size() || shownFunds != accounts)
            found << QStringLiteral("funds rows %1 of %2 accounts")
                         .arg(funds.rowCount())
                         .arg(accounts.size());
        return found;
    }

    static QString describe(const QMap<QString, QString> &map)
    {
        QStringList parts;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QLatin1Char('=') + it.value();
        return parts.join(QStringLiteral(", "));
    }

    // Every record grid equals the books, and every envelope handed over has been released
    // exactly once.
    void expectTerminalMatchesBooks()
    {
        ASSERT_TRUE(settle());
        EXPECT_TRUE(waitFor([&] { return differences().isEmpty(); }))
            << differences().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(waitFor([&] {
            const EnvelopeCounters now = envelopeCounters();
            return simIdle(20) && now.outstanding == m_outstandingBefore;
        })) << "outstanding "
            << envelopeCounters().outstanding << ", before " << m_outstandingBefore;
        EXPECT_EQ(envelopeCounters().invalidFrees, 0);
    }

    // The notices of one kind shown in the notice window so far.
    int notices(int kind) const
    {
        const auto *window = this->window()->findChild<TFrmAckMsg *>();
        if (!window)
            return 0;
        NoticeList list = window->notices();
        while (list.Previous()) {
        }
        const QString remark = NoticeList::RemarkLine(kind);
        int count = 0;
        for (bool more = list.count() > 0; more; more = list.Next())
            count += list.current().contains(remark);
        return count;
    }

    // The broker's trades of the accounts, or of one account.
    int bookedTrades(const QString &account = {}) const
    {
        int count = 0;
        for (const auto &trade : bookRecords<CThostFtdcTradeField>(kTradeKind)) {
            const QString owner = RecordText::trimmed(trade.InvestorID);
            count += account.isEmpty() ? accountIds().contains(owner) : owner == account;
        }
        return count;
    }

    int shownTrades(const QString &account) const
    {
        const RecordTableModel &trades = *model(GridId::ChengJiaoDetail);
        int count = 0;
        for (int row = 0; row < trades.rowCount(); ++row)
            count += cellText(trades, row, u"colTradeDetailUserID") == account;
        return count;
    }

    // The broker's orders of the accounts, all of them or those in one status.
    int bookedOrders(char status = 0) const
    {
        int count = 0;
        for (const auto &order : bookRecords<CThostFtdcOrderField>(kOrderKind))
            count += accountIds().contains(RecordText::trimmed(order.InvestorID)) &&
                     (status == 0 || order.OrderStatus == status);
        return count;
    }

    QString m_cu;
    std::int64_t m_outstandingBefore = 0;
};

// Trading links lost mid-day while bids rest, the market filling them during the outage: the
// fills held for a lost account arrive with the day replayed when its link returns.
TEST_F(FaultTerminalTest, TradingLinksDroppedWhileOrdersFillComeBackToTheBrokersBooks)
{
    ASSERT_TRUE(logIn());
    ASSERT_NO_FATAL_FAILURE(placeTheDay());
    expectTerminalMatchesBooks();

    const QStringList one{accountIds().first()};
    for (const QStringList &lost : {one, accountIds()}) {
        SCOPED_TRACE(lost.join(QLatin1Char(',')).toStdString());
        const int tradesBefore = bookedTrades();
        const int ordersBefore = bookedOrders();
        ASSERT_NO_FATAL_FAILURE(dropTrading(lost));
        if (lost == one) {
            ASSERT_NO_FATAL_FAILURE(fillResting());
            // The other account's link stayed up: its fills show at once.
            const QString other = accountIds().last();
            EXPECT_GT(bookedTrades(other), 1);
            EXPECT_TRUE(waitFor([&] { return shownTrades(other) == bookedTrades(other); }));
            EXPECT_LT(shownTrades(one.first()), bookedTrades(one.first()));
        } else {
            // the last of the 74850 bids and the 74800 ones
            ASSERT_TRUE(simSetQuote(m_cu, 74800, 74790, 50, 74800, 50));
            ASSERT_TRUE(settle());
        }
        EXPECT_GT(bookedTrades(), tradesBefore) << "fills during the outage";
        ASSERT_NO_FATAL_FAILURE(restoreTrading(lost));
        expectTerminalMatchesBooks();
        EXPECT_EQ(bookedOrders(), ordersBefore) << "nothing sent on its own after the return";
        // Each trade once in the notices, however often its record came.
        EXPECT_EQ(notices(NoticeList::Trade), bookedTrades());
    }
    EXPECT_EQ(model(GridId::GuaDan)->rowCount(), 0) << "every bid filled";
    // Trading goes on, in the session the front opened on the return.
    const int accepted = notices(NoticeList::OrderAccepted);
    sendPanelOrder(accountIds().first(), m_cu, QStringLiteral("74700"), QStringLiteral("1"));
    EXPECT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 1; }));
    EXPECT_TRUE(waitFor([&] { return notices(NoticeList::OrderAccepted) == accepted + 1; }));
    expectTerminalMatchesBooks();
    EXPECT_TRUE(prompter.shown(ScriptedPrompter::Kind::Error).isEmpty())
        << prompter.texts().join(QLatin1Char('|')).toStdString();
}

// A reconnect replays the day's orders and trades (filled, partly filled, cancelled and resting)
// although nothing happened meanwhile: no grid row, notice or cancel message comes twice.
TEST_F(FaultTerminalTest, TheDayDeliveredTwiceAfterAReconnectChangesNothing)
{
    ASSERT_TRUE(logIn());
    ASSERT_NO_FATAL_FAILURE(placeTheDay());
    ASSERT_NO_FATAL_FAILURE(fillResting());
    // The rest of 74850 and the 74800 bids cancelled.
    QTest::mouseClick(window()->findChild<QAbstractButton *>(QStringLiteral("btnGuaDanCancelAll")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 0; }));
    expectTerminalMatchesBooks();
    const int trades = notices(NoticeList::Trade);
    const int accepted = notices(NoticeList::OrderAccepted);
    const int cancelled = notices(NoticeList::OrderCancelled);
    EXPECT_EQ(trades, bookedTrades());
    EXPECT_EQ(accepted, bookedOrders());
    EXPECT_EQ(cancelled, bookedOrders('5'));
    EXPECT_GT(cancelled, 0);
    EXPECT_GT(bookedOrders('0'), 0);

    const std::int64_t madeBefore = envelopeCounters().allocated;
    const int ordersBefore = bookedOrders();
    ASSERT_NO_FATAL_FAILURE(dropTrading(accountIds()));
    ASSERT_NO_FATAL_FAILURE(restoreTrading(accountIds()));
    expectTerminalMatchesBooks();
    EXPECT_GE(envelopeCounters().allocated - madeBefore, bookedOrders() + bookedTrades())
        << "the day was delivered again";
    EXPECT_EQ(bookedOrders(), ordersBefore) << "nothing sent on its own after the replay";
    EXPECT_EQ(notices(NoticeList::Trade), trades);
    EXPECT_EQ(notices(NoticeList::OrderAccepted), accepted);
    EXPECT_EQ(notices(NoticeList::OrderCancelled), cancelled);
}

// The market-data link lost and back: the terminal subscribes again and the board follows the
// market once more.
TEST_F(FaultTerminalTest, TheQuoteBoardMovesAgainAfterTheMarketDataLinkReturns)
{
    ASSERT_TRUE(logIn());
    const QString code = boardInstrument();
    ASSERT_FALSE(code.isEmpty());
    const double tick = TEleInstrument::instance().PriceTick(code);
    const auto *now = app->gateway()->control().getOneMarketData(code);
    ASSERT_NE(now, nullptr);
    const double base = now->LastPrice;
    const auto boardShows = [&](double price) {
        return boardPrice(code) == TEleInstrument::instance().FormatInstrumentPrice(code, price);
    };
    ASSERT_TRUE(simSetQuote(code, base + tick, base, 10, base + 2 * tick, 10));
    ASSERT_TRUE(waitFor([&] { return boardShows(base + tick); })) << boardPrice(code).toStdString();

    ASSERT_TRUE(simCall("simDropMarketData"));
    ASSERT_TRUE(waitFor([&] { return !app->gateway()->flags().marketDataUp.load(); }));
    ASSERT_TRUE(waitFor(
        [&] { return window()->offlineWindow() && window()->offlineWindow()->isVisible(); }));
    // Nothing reaches the board while the link is down.
    ASSERT_TRUE(simSetQuote(code, base + 3 * tick, base + 2 * tick, 10, base + 4 * tick, 10));
    ASSERT_TRUE(settle());
    QTest::qWait(200);
    EXPECT_TRUE(boardShows(base + tick));

    ASSERT_TRUE(simCall("simRestoreMarketData"));
    ASSERT_TRUE(waitFor([&] { return app->gateway()->flags().online.load(); }));
    // The new subscription brings the price set during the outage, and later ticks follow.
    EXPECT_TRUE(waitFor([&] { return boardShows(base + 3 * tick); }));
    ASSERT_TRUE(simSetQuote(code, base + 5 * tick, base + 4 * tick, 10, base + 6 * tick, 10));
    EXPECT_TRUE(waitFor([&] { return boardShows(base + 5 * tick); }));
    EXPECT_TRUE(waitFor([&] { return window()->offlineWindow() == nullptr; }));
    expectTerminalMatchesBooks();
}

// The library still delivering a burst when the operator exits: the shutdown runs through, no
// envelope is released twice, and what the terminal had taken before is released.
TEST_F(FaultTerminalTest, ExitingWhileTheLibraryStillDeliversShutsDownCleanly)
{
    ASSERT_TRUE(logIn());
    ASSERT_NO_FATAL_FAILURE(placeTheDay());
    expectTerminalMatchesBooks();
    auto burst = SimTradingRig::sim<int (*)(const char *, int)>("simEmitBurst");
    ASSERT_NE(burst, nullptr);
    for (const QString &account : accountIds())
        ASSERT_EQ(burst(account.toLatin1().constData(), 50000), 50000);
    // fills on their way too, and ticks that wait for the GUI thread to take them
    ASSERT_TRUE(simSetQuote(m_cu, 74800, 74790, 50, 74800, 50));
    auto tickRate = SimTradingRig::sim<int (*)(double)>("simSetTickRate");
    ASSERT_NE(tickRate, nullptr);
    ASSERT_EQ(tickRate(100), 0);

    prompter.answer(true); // 确定要退出...吗?
    ASSERT_NO_FATAL_FAILURE(
        clickMainMenuItem(QStringLiteral("系统(&S)"), QStringLiteral("mnusysExit")));
    ASSERT_TRUE(waitFor([&] { return endedWith() == 0; }, 5000));
    // Whatever the worker or the library left behind must not run into freed objects.
    QTest::qWait(300);
    ASSERT_TRUE(simIdle());
    const EnvelopeCounters after = envelopeCounters();
    EXPECT_EQ(after.invalidFrees, 0) << "an envelope released twice or after its release";
    // Deliveries that came after the quitting flag stay with the library, unhandled and
    // unreleased: the process ends next. That there are some shows the library was still
    // delivering when the shutdown ran.
    EXPECT_GT(after.outstanding + after.dropped, m_outstandingBefore);
}

} // namespace
