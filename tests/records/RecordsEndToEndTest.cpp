// Three accounts log in to the simulated broker (libtraderapi.so) and trade; the deliveries go
// through the gateway callback, the delivery queues and the session worker into the stores.
// Every grid must then agree with the broker's own books.
#include "RecordsTestSupport.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/Gateway.h"
#include "gateway/LibraryLoader.h"
#include "market/DataDictionary.h"
#include "market/grid/GridCatalog.h"
#include "records/RecordContext.h"
#include "records/RecordText.h"
#include "records/RecordsConsumers.h"
#include "records/TEleAccountMoney.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"
#include "records/TEleTrade.h"
#include "records/TEleWeiTuo.h"
#include "session/worker/ThdAccount.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <mutex>

namespace velmora {
namespace {

bool waitFor(const std::function<bool()> &condition, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The account list, filled in by the login replies on the library's threads.
class LiveAccounts : public AccountDirectory
{
public:
    void add(const QString &id)
    {
        std::lock_guard lock(m_lock);
        m_ids.append(id);
        m_facts.insert(id, AccountFacts{true, -1, -1, QStringLiteral("投资者") + id});
    }
    void setLogin(const QString &id, int front, int session)
    {
        std::lock_guard lock(m_lock);
        if (m_facts.contains(id)) {
            m_facts[id].frontId = front;
            m_facts[id].sessionId = session;
        }
    }
    std::optional<AccountFacts> find(const QString &id) const override
    {
        std::lock_guard lock(m_lock);
        const auto it = m_facts.constFind(id);
        return it == m_facts.cend() ? std::nullopt : std::optional<AccountFacts>(*it);
    }
    QStringList activeAccounts() const override
    {
        std::lock_guard lock(m_lock);
        return m_ids;
    }

private:
    mutable std::mutex m_lock;
    QStringList m_ids;
    QHash<QString, AccountFacts> m_facts;
};

// The day's records of the broker's books, as it stored them: the records it delivered.
template<class Record>
std::vector<Record> bookRecords(const QString &database, int kind)
{
    std::vector<Record> list;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return list;
    }
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT body FROM records WHERE kind = ?", -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, kind);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int size = sqlite3_column_bytes(statement, 0);
        if (size != int(sizeof(Record)))
            continue;
        Record record;
        std::memcpy(&record, sqlite3_column_blob(statement, 0), sizeof(Record));
        list.push_back(record);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return list;
}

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
    static void SetUpTestSuite()
    {
        s_loader = new LibraryLoader;
        if (!s_loader->load())
            s_error = s_loader->errorString();
    }

    template<class Fn>
    Fn sim(const char *name)
    {
        return reinterpret_cast<Fn>(s_loader->resolve(name));
    }

    void SetUp() override
    {
        if (!s_loader->isLoaded())
            GTEST_SKIP() << "simulated library not loadable: " << s_error.toStdString();
        if (!sim<void (*)(int)>("simSetManualClock"))
            GTEST_SKIP() << "the loaded library is not the simulated broker";
        InitDictionary();
        sim<void (*)()>("simReset")();
        s_loader->setDataDirectory()(QFile::encodeName(m_data.path()).constData());
        sim<void (*)(int)>("simSetManualClock")(1);
        sim<int (*)(const char *)>("simSetTime")("2025-01-06 10:00:00");
        sim<int (*)(double)>("simSetTickRate")(0);
    }

    void TearDown() override
    {
        if (!s_loader->isLoaded() || !sim<void (*)()>("simReset"))
            return;
        if (m_gateway)
            m_gateway->control().destroyAndQuit();
        sim<void (*)()>("simReset")();
    }

    bool idle() { return sim<int (*)(int)>("simWaitIdle")(5000) == 0; }

    static LibraryLoader *s_loader;
    static QString s_error;
    QTemporaryDir m_data;
    std::unique_ptr<Gateway> m_gateway;
};

LibraryLoader *RecordsEndToEnd::s_loader = nullptr;
QString RecordsEndToEnd::s_error;

TEST_F(RecordsEndToEnd, ThreeAccountsTradeAndEveryGridMatchesTheBooks)
{
    const QStringList ids{QStringLiteral("r2e1"), QStringLiteral("r2e2"), QStringLiteral("r2e3")};
    LiveAccounts accounts;
    for (const QString &id : ids)
        accounts.add(id);
    TEleInstrument instruments;
    RecordContext context(&accounts, &instruments);
    RecordTableModel orders(GridCatalog::columns(GridId::WeiTuo));
    RecordTableModel pending(GridCatalog::columns(GridId::GuaDan));
    RecordTableModel tradeDetails(GridCatalog::columns(GridId::ChengJiaoDetail));
    RecordTableModel tradeTotals(GridCatalog::columns(GridId::ChengJiaoCollect));
    RecordTableModel positionTotals(GridCatalog::columns(GridId::ChiCangCollect));
    RecordTableModel positionDetails(GridCatalog::columns(GridId::ChiCangDetail));
    RecordTableModel combinations(GridCatalog::columns(GridId::ChiCangGroup));
    RecordTableModel funds(GridCatalog::columns(GridId::Money));
    TEleWeiTuo orderStore(context);
    TEleTrade tradeStore(context);
    TElePosition positionStore(context);
    TEleComb combinationStore(context);
    TEleAccountMoney fundsStore(context);
    orderStore.bindModels(&orders, &pending);
    tradeStore.bindModels(&tradeDetails, &tradeTotals);
    positionStore.bindModels(&positionTotals, &positionDetails);
    combinationStore.bindModel(&combinations);
    fundsStore.bindModel(&funds);
    RecordsConsumers consumers(orderStore, tradeStore, positionStore, combinationStore, fundsStore);

    m_gateway = std::make_unique<Gateway>(s_loader->table());
    Gateway &gateway = *m_gateway;
    std::mutex stepsLock;
    QMap<QString, int> confirmations, statements, detailSteps;
    gateway.callback().updateHooks([&](DeliveryHooks &hooks) {
        hooks.userLogin = [&](const DeliveryItem &delivery) {
            if (const auto *reply =
                    EnvelopeReader::record<CThostFtdcRspUserLoginField>(delivery.envelope))
                accounts.setLogin(delivery.account(), reply->FrontID, reply->SessionID);
        };
        hooks.settlementConfirmed = [&](const DeliveryItem &delivery) {
            std::lock_guard lock(stepsLock);
            ++confirmations[delivery.account()];
        };
        hooks.settlementStatement = [&](const DeliveryItem &delivery) {
            std::lock_guard lock(stepsLock);
            ++statements[delivery.account()];
        };
        hooks.progressStep = [&](std::uint16_t kind, const QString &account) {
            std::lock_guard lock(stepsLock);
            if (kind == KindPositionDetail)
                ++detailSteps[account];
        };
        hooks.instrumentArrived = [&](const CThostFtdcInstrumentField &instrument,
                                      const QString &) { instruments.AddInstrument(&instrument); };
    });
    gateway.registerCallback();
    const auto count = [&](QMap<QString, int> &map, const QString &id) {
        std::lock_guard lock(stepsLock);
        return map.value(id);
    };

    QObject guiContext;
    ThdAccount::Options options;
    options.mainWindowPoll = std::chrono::milliseconds(5);
    options.roundPause = std::chrono::milliseconds(2);
    ThdAccount worker(
        gateway.queues(), gateway.flags(), consumers,
        [&](MessageEnvelope *envelope) { gateway.control().FreeMessageData(envelope); },
        &guiContext, options);
    gateway.flags().mainWindowShown = true;
    worker.start();

    // Log in and run each account's start-up queries, as the login sequence does.
    for (const QString &id : ids) {
        ASSERT_EQ(gateway.control().ReqUserLogin(QStringLiteral("tcp://127.0.0.1:41205;"), id,
                                                 QStringLiteral("pw"), QStringLiteral("9999"),
                                                 QStringLiteral("velmora"), QString()),
                  1);
        ASSERT_TRUE(waitFor([&] { return accounts.find(id)->sessionId != -1; }));
        ASSERT_EQ(gateway.control().ReqQrySettlementInfoConfirm(id), 0);
        ASSERT_TRUE(
            waitFor([&] { return count(confirmations, id) > 0 || count(statements, id) > 0; }));
        if (count(confirmations, id) == 0) {
            ASSERT_EQ(gateway.control().ReqSettlementInfoConfirm(id), 0);
            ASSERT_TRUE(waitFor([&] { return count(confirmations, id) > 0; }));
        }
        ASSERT_EQ(gateway.control().ReqQryInstrument(id), 0);
        ASSERT_TRUE(waitFor([&] { return count(detailSteps, id) > 0; }));
    }
    ASSERT_EQ(gateway.control().ReqUserLoginMD(QStringLiteral("tcp://127.0.0.1:41213;"),
                                               ids.first(), QStringLiteral("pw"),
                                               QStringLiteral("9999"), QStringLiteral("velmora")),
              1);
    gateway.flags().online = true; // the guard of the trading calls

    char code[32] = {};
    ASSERT_GE(sim<int (*)(const char *, int, char *, int)>("simFindInstrument")("cu", 0, code,
                                                                                sizeof code),
              0);
    const QString cu = QString::fromLatin1(code);
    ASSERT_EQ(sim<int (*)(const char *, double, double, int, double, int)>("simSetQuote")(
                  code, 75000, 74990, 50, 75010, 50),
              0);
    ASSERT_TRUE(idle());

    // Each account buys 3 (filled), rests a bid; the first sells 1 back; the last cancels its bid.
    for (const QString &id : ids) {
        EXPECT_GE(gateway.control().ReqNormalOrderInsert(id, cu, '0', QStringLiteral("0"), 3, 75010,
                                                         QStringLiteral("1")),
                  1);
        EXPECT_GE(gateway.control().ReqNormalOrderInsert(id, cu, '0', QStringLiteral("0"), 1, 74000,
                                                         QStringLiteral("1")),
                  1);
    }
    EXPECT_GE(gateway.control().ReqNormalOrderInsert(ids.first(), cu, '1', QStringLiteral("3"), 1,
                                                     74990, QStringLiteral("1")),
              1);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(waitFor([&] { return pending.rowCount() == 3; }));
    QString restingSysId;
    for (int row = 0; row < pending.rowCount(); ++row) {
        if (test::text(pending, row, u"colNotTradeUserID") == ids.last())
            restingSysId = test::text(pending, row, u"colGuaDanOrderSysIDOrg");
    }
    ASSERT_FALSE(restingSysId.isEmpty());
    EXPECT_EQ(
        gateway.control().ReqCancelOrderAction(ids.last(), restingSysId, QStringLiteral("SHFE")),
        0);
    ASSERT_TRUE(idle());

    char path[1024] = {};
    sim<int (*)(char *, int)>("simGetDatabasePath")(path, sizeof path);
    const QString database = QString::fromLocal8Bit(path);

    // The books: what the broker says every grid must hold.
    QSet<QString> bookOrders, bookPending, bookTrades, bookDetails;
    QMap<QString, int> bookHeld;   // account|instrument|direction -> volume
    QMap<QString, int> bookTraded; // account|instrument|direction|offset -> volume
    const auto readBooks = [&] {
        bookOrders.clear();
        bookPending.clear();
        bookTrades.clear();
        bookDetails.clear();
        bookHeld.clear();
        bookTraded.clear();
        for (const auto &o : bookRecords<CThostFtdcOrderField>(database, KindOrder)) {
            const QString account = RecordText::trimmed(o.InvestorID);
            const QString sysId = RecordText::trimmed(o.OrderSysID);
            bookOrders.insert(account + '|' + sysId + '|' + OrderStatusText(o.OrderStatus));
            if (QByteArrayView("1234b").contains(o.OrderStatus) && !sysId.isEmpty())
                bookPending.insert(account + '|' + sysId);
        }
        for (const auto &t : bookRecords<CThostFtdcTradeField>(database, KindTrade)) {
            const QString account = RecordText::trimmed(t.InvestorID);
            bookTrades.insert(account + '|' + RecordText::trimmed(t.TradeID) + '|' +
                              QString::number(t.Volume));
            bookTraded[account + '|' + RecordText::trimmed(t.InstrumentID) + '|' +
                       RecordText::directionCell(t.Direction).trimmed() + '|' +
                       OffsetFlagText(t.OffsetFlag)] += t.Volume;
        }
        for (const auto &d :
             bookRecords<CThostFtdcInvestorPositionDetailField>(database, KindPositionDetail)) {
            if (d.Volume < 1)
                continue;
            const QString account = RecordText::trimmed(d.InvestorID);
            bookDetails.insert(account + '|' + RecordText::trimmed(d.TradeID) + '|' +
                               QString::number(d.Volume));
            bookHeld[account + '|' + RecordText::trimmed(d.InstrumentID) + '|' +
                     RecordText::directionCell(d.Direction).trimmed()] += d.Volume;
        }
    };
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
    const bool matched = waitFor(gridsMatch);
    worker.stop();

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
    EXPECT_TRUE(context.ownSession());
}

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
