// The stores behind the real session worker: deliveries queued as the library callback queues
// them are drained on the worker thread, written into the models on the GUI thread, and every
// envelope is released once.
#include "RecordsTestSupport.h"
#include "support/WaitFor.h"

#include "gateway/DeliveryQueues.h"
#include "gateway/SessionFlags.h"
#include "market/grid/GridCatalog.h"
#include "records/RecordContext.h"
#include "records/RecordsConsumers.h"
#include "records/TEleAccountMoney.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"
#include "records/TEleTrade.h"
#include "records/TEleWeiTuo.h"
#include "session/worker/ThdAccount.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace velmora {
namespace {

using test::put;

using velmora::test::waitFor;

class RecordsWorkerTest : public ::testing::Test
{
protected:
    // Each model takes its grid's columns from GridCatalog. Members are initialised in declaration
    // order, so accounts and instruments exist before context, and the stores before consumers;
    // reordering the fields would hand them references to unbuilt objects.
    RecordsWorkerTest()
        : orders(GridCatalog::columns(GridId::WeiTuo)),
          pending(GridCatalog::columns(GridId::GuaDan)),
          tradeDetails(GridCatalog::columns(GridId::ChengJiaoDetail)),
          tradeTotals(GridCatalog::columns(GridId::ChengJiaoCollect)),
          positionTotals(GridCatalog::columns(GridId::ChiCangCollect)),
          positionDetails(GridCatalog::columns(GridId::ChiCangDetail)),
          combinations(GridCatalog::columns(GridId::ChiCangGroup)),
          funds(GridCatalog::columns(GridId::Money)), context(&accounts, &instruments),
          orderStore(context), tradeStore(context), positionStore(context),
          combinationStore(context), fundsStore(context),
          consumers(orderStore, tradeStore, positionStore, combinationStore, fundsStore)
    {
        // All three accounts use front 1 and session 42, the same values order() writes, which is
        // what makes these orders count as own-session.
        for (const char *id : {"7001", "7002", "7003"})
            accounts.add(QString::fromLatin1(id), 1, 42);
        test::addInstrument(instruments, "IF2501", "CFFEX", 0.2);
        orderStore.bindModels(&orders, &pending);
        tradeStore.bindModels(&tradeDetails, &tradeTotals);
        positionStore.bindModels(&positionTotals, &positionDetails);
        combinationStore.bindModel(&combinations);
        fundsStore.bindModel(&funds);
        // The hook is called on the worker thread, so lines is guarded by mutex and read by the
        // test thread only after the worker stops.
        context.hooks().showEventStatus = [this](const QString &text, bool, bool) {
            // The worker thread writes the status line; the main window marshals it.
            EXPECT_NE(std::this_thread::get_id(), guiThread);
            std::lock_guard lock(mutex);
            lines.append(text);
        };
    }

    // Copies the record bytes into a buffer and adds an envelope, each held in a std::deque.
    // Appending to a deque keeps earlier elements at their addresses, so pointers already queued
    // stay valid as more are added.
    template<class Record>
    void queue(int queueNumber, const Record &record, const char *account)
    {
        auto &stored = records.emplace_back(sizeof(Record), '\0');
        std::memcpy(stored.data(), &record, sizeof(Record));
        MessageEnvelope &envelope = envelopes.emplace_back();
        // Reset to a value-initialised envelope so every field except Data and IsLast is zero.
        envelope = MessageEnvelope{};
        envelope.Data = stored.data();
        envelope.IsLast = 1;
        queues.append(queueNumber, DeliveryItem{&envelope, account});
    }

    // Order builder: only account, ref, status and sys id vary; front 1 and session 42 match the
    // fixture's accounts.
    CThostFtdcOrderField order(const char *account, const char *ref, char status, const char *sysId)
    {
        CThostFtdcOrderField o{};
        put(o.InvestorID, account);
        put(o.InstrumentID, "IF2501");
        put(o.ExchangeID, "CFFEX");
        put(o.OrderRef, ref);
        put(o.OrderSysID, sysId);
        o.Direction = '0';
        o.CombOffsetFlag[0] = '0';
        o.CombHedgeFlag[0] = '1';
        o.ContingentCondition = '1';
        o.OrderStatus = status;
        o.VolumeTotalOriginal = 1;
        o.LimitPrice = 3500;
        o.FrontID = 1;
        o.SessionID = 42;
        return o;
    }

    // Captured while the fixture is built, which happens on the test's thread.
    const std::thread::id guiThread = std::this_thread::get_id();
    test::FakeAccounts accounts;
    TEleInstrument instruments;
    RecordTableModel orders, pending, tradeDetails, tradeTotals, positionTotals, positionDetails,
        combinations, funds;
    RecordContext context;
    TEleWeiTuo orderStore;
    TEleTrade tradeStore;
    TElePosition positionStore;
    TEleComb combinationStore;
    TEleAccountMoney fundsStore;
    RecordsConsumers consumers;
    DeliveryQueues queues;
    SessionFlags flags;
    std::deque<std::vector<char>> records;
    std::deque<MessageEnvelope> envelopes;
    std::mutex mutex;
    QStringList lines;
};

TEST_F(RecordsWorkerTest, DeliveriesReachEveryGridThroughTheWorker)
{
    // Each account gets five deliveries: funds, two orders with statuses '3' and '0', one trade
    // and one position summary, so fifteen envelopes in all.
    const char *const ids[] = {"7001", "7002", "7003"};
    for (const char *id : ids) {
        CThostFtdcTradingAccountField money{};
        put(money.AccountID, id);
        money.DynamicFund = 5000;
        queue(DeliveryQueues::Funds, money, id);
        queue(DeliveryQueues::Orders, order(id, "1", '3', " 11"), id);
        queue(DeliveryQueues::Orders, order(id, "2", '0', " 12"), id);
        CThostFtdcTradeField trade{};
        put(trade.AccountID, id);
        put(trade.InstrumentID, "IF2501");
        put(trade.ExchangeID, "CFFEX");
        put(trade.TradeID, "900");
        trade.Direction = '0';
        trade.Volume = 1;
        queue(DeliveryQueues::Trades, trade, id);
        PositionSummaryField position{};
        put(position.InstrumentID, "IF2501");
        position.Direction = '0';
        position.HedgeFlag = '1';
        position.TotalPosition = 1;
        queue(DeliveryQueues::PositionSummaries, position, id);
    }

    // A multiset, so an envelope released twice shows up as a count of 2 rather than being hidden.
    std::mutex freedLock;
    std::multiset<const MessageEnvelope *> freed;
    ThdAccount::Options options;
    // Short polls and pauses keep the test fast.
    options.mainWindowPoll = std::chrono::milliseconds(1);
    options.roundPause = std::chrono::milliseconds(1);
    QObject guiContext;
    ThdAccount worker(
        queues, flags, consumers,
        [&](MessageEnvelope *envelope) {
            std::lock_guard lock(freedLock);
            freed.insert(envelope);
        },
        &guiContext, options);
    flags.mainWindowShown = true;
    worker.start();

    // Release alone does not show that the GUI-thread writes have finished, so the test also waits
    // until the position totals reach three rows.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(freedLock);
        return freed.size() == envelopes.size();
    }));
    EXPECT_TRUE(waitFor([&] { return positionTotals.rowCount() == 3; }));
    // Stopped before the counts are read, so the models no longer change.
    worker.stop();

    // Two order rows and one pending row per account; the funds value of 7002 comes from its
    // DynamicFund of 5000.
    EXPECT_EQ(orders.rowCount(), 6);
    EXPECT_EQ(pending.rowCount(), 3);
    EXPECT_EQ(tradeDetails.rowCount(), 3);
    EXPECT_EQ(funds.rowCount(), 3);
    EXPECT_EQ(fundsStore.FundValue(QStringLiteral("7002")), 5000.0);
    // Each envelope must have been released exactly once.
    for (const MessageEnvelope &envelope : envelopes)
        EXPECT_EQ(freed.count(&envelope), 1u);
    // Taken because the hook writes lines under this mutex.
    std::lock_guard lock(mutex);
    // Own-session orders: the accepted ones are announced (the filled ones were never seen
    // working, so they are announced as accepted too), and each trade after them.
    EXPECT_EQ(lines.filter(QStringLiteral("下单成功:")).size(), 6);
    EXPECT_EQ(lines.filter(QStringLiteral("交易成功:")).size(), 3);
}

} // namespace
} // namespace velmora
