/*
 * Runs the gateway against the simulated library inside the test process. A process-wide loader
 * resolves the library's sim* control functions by name. The constructor binds each record store
 * to its grid models and resets the broker. logIn installs delivery hooks that record login
 * replies and per-account step counts, then issues each account's requests and waits for the
 * matching hook. The destructor stops the worker, then the library, then resets the broker again.
 * The static helpers read quotes, idleness and the broker's SQLite records without a rig instance.
 */
#include "support/SimTradingRig.h"

#include "support/WaitFor.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/LibraryLoader.h"
#include "market/DataDictionary.h"
#include "market/grid/GridCatalog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <sqlite3.h>

namespace velmora::test {

namespace {

// The login inputs every account uses in logIn.
const QString kTradeFront = QStringLiteral("tcp://127.0.0.1:41205;");
const QString kMarketFront = QStringLiteral("tcp://127.0.0.1:41213;");
const QString kPassword = QStringLiteral("pw");
const QString kBroker = QStringLiteral("9999");
const QString kProduct = QStringLiteral("velmora");

} // namespace

LibraryLoader &SimTradingRig::loader()
{
    // Loaded once and kept: the library's threads may outlive any one test.
    static LibraryLoader *instance = [] {
        auto *l = new LibraryLoader;
        // A failed load is kept as well: isLoaded stays false and every later resolve returns
        // null, so the load is not retried and each test reports the same reason.
        l->load();
        return l;
    }();
    return *instance;
}

void *SimTradingRig::resolve(const char *name)
{
    // Null when the library did not load, so every sim<> pointer must be checked or called only
    // after unavailableReason is empty.
    return loader().isLoaded() ? loader().resolve(name) : nullptr;
}

QString SimTradingRig::unavailableReason()
{
    if (!loader().isLoaded())
        return QStringLiteral("simulated library not loadable: ") + loader().errorString();
    // simSetManualClock serves as the marker: a library that loads but does not export it is
    // rejected.
    if (!resolve("simSetManualClock"))
        return QStringLiteral("the loaded library is not the simulated broker");
    return {};
}

::testing::AssertionResult SimTradingRig::simulatedLibrary()
{
    if (const QString why = unavailableReason(); !why.isEmpty())
        return ::testing::AssertionFailure() << why.toStdString();
    return ::testing::AssertionSuccess();
}

bool SimTradingRig::waitFor(const std::function<bool()> &condition, int milliseconds)
{
    // Delegates to the shared test::waitFor, so the rig and the fixture poll the same way.
    return test::waitFor(condition, milliseconds);
}

SimTradingRig::SimTradingRig(const QStringList &accountIds)
    : context(&accounts, &instruments), orders(GridCatalog::columns(GridId::WeiTuo)),
      pending(GridCatalog::columns(GridId::GuaDan)),
      tradeDetails(GridCatalog::columns(GridId::ChengJiaoDetail)),
      tradeTotals(GridCatalog::columns(GridId::ChengJiaoCollect)),
      positionTotals(GridCatalog::columns(GridId::ChiCangCollect)),
      positionDetails(GridCatalog::columns(GridId::ChiCangDetail)),
      combinations(GridCatalog::columns(GridId::ChiCangGroup)),
      funds(GridCatalog::columns(GridId::Money)), orderStore(context), tradeStore(context),
      positionStore(context), combinationStore(context), fundsStore(context),
      consumers(orderStore, tradeStore, positionStore, combinationStore, fundsStore),
      m_ids(accountIds)
{
    // Accounts are listed before any hook can deliver a login reply, because setLogin ignores ids
    // that were not added here.
    for (const QString &id : m_ids)
        accounts.add(id);
    // Models are bound before the worker exists, so the first deliveries already land in the
    // grids.
    orderStore.bindModels(&orders, &pending);
    tradeStore.bindModels(&tradeDetails, &tradeTotals);
    positionStore.bindModels(&positionTotals, &positionDetails);
    combinationStore.bindModel(&combinations);
    fundsStore.bindModel(&funds);
    InitDictionary();
    // Without the simulated library the rig stays inert. m_gateway stays null, so logIn fails with
    // the reason and the destructor only stops a worker that was never made.
    if (!unavailableReason().isEmpty())
        return;

    // The gateway is given m_api, a copy of the loader's table, which api() exposes so a test can
    // replace entries before logIn.
    m_api = *loader().table();
    m_gateway = std::make_unique<Gateway>(&m_api, m_taps);
    // The reset, the data directory, the manual clock, the fixed time and a tick rate of zero give
    // each rig an empty broker in its own temporary folder, with no ticks of the broker's own.
    sim<void (*)()>("simReset")();
    loader().setDataDirectory()(QFile::encodeName(m_data.path()).constData());
    sim<void (*)(int)>("simSetManualClock")(1);
    sim<int (*)(const char *)>("simSetTime")("2025-01-06 10:00:00");
    sim<int (*)(double)>("simSetTickRate")(0);
}

SimTradingRig::~SimTradingRig()
{
    // The worker goes first, while the gateway whose queues it reads still exists.
    stopWorker();
    if (!m_gateway)
        return;
    // The library's session is taken down before simReset clears the broker for the next rig.
    m_gateway->control().destroyAndQuit();
    sim<void (*)()>("simReset")();
}

void SimTradingRig::stopWorker()
{
    if (m_worker)
        m_worker->stop();
}

int SimTradingRig::steps(const QHash<QString, int> &counts, const QString &id) const
{
    // The hooks increment these counters on the library's threads, so reads take m_stepsLock too.
    // An id with no entry reads 0.
    std::lock_guard lock(m_stepsLock);
    return counts.value(id);
}

::testing::AssertionResult SimTradingRig::logIn()
{
    if (!m_gateway)
        return ::testing::AssertionFailure() << unavailableReason().toStdString();
    Gateway &gateway = *m_gateway;
    // The hooks run on the library's threads. Each touches only LiveAccounts, which has its own
    // lock, the instrument table, or the counters under m_stepsLock.
    gateway.callback().updateHooks([this](DeliveryHooks &hooks) {
        hooks.userLogin = [this](const DeliveryItem &delivery) {
            // A delivery whose envelope does not hold a login reply record leaves the account not
            // logged in.
            if (const auto *reply =
                    EnvelopeReader::record<CThostFtdcRspUserLoginField>(delivery.envelope))
                accounts.setLogin(delivery.account(), reply->FrontID, reply->SessionID);
        };
        hooks.settlementConfirmed = [this](const DeliveryItem &delivery) {
            std::lock_guard lock(m_stepsLock);
            ++m_confirmations[delivery.account()];
        };
        hooks.settlementStatement = [this](const DeliveryItem &delivery) {
            std::lock_guard lock(m_stepsLock);
            ++m_statements[delivery.account()];
        };
        // Only position-detail steps are counted, because reaching them is what logIn waits for at
        // the end of each account's start-up queries.
        hooks.progressStep = [this](std::uint16_t kind, const QString &account) {
            std::lock_guard lock(m_stepsLock);
            if (kind == KindPositionDetail)
                ++m_detailSteps[account];
        };
        hooks.instrumentArrived = [this](const CThostFtdcInstrumentField &instrument,
                                         const QString &) {
            instruments.AddInstrument(&instrument);
        };
    });
    // The hooks are set before the callback is registered, so deliveries from the very start find
    // them.
    gateway.registerCallback();

    ThdAccount::Options options;
    // Short polls and pauses keep the worker's rounds fast, so the waits in tests stay short.
    options.mainWindowPoll = std::chrono::milliseconds(5);
    options.roundPause = std::chrono::milliseconds(2);
    // Each envelope the worker is done with goes back to the library through FreeMessageData.
    m_worker = std::make_unique<ThdAccount>(
        gateway.queues(), gateway.flags(), consumers,
        [&gateway](MessageEnvelope *envelope) { gateway.control().FreeMessageData(envelope); },
        &m_guiContext, options);
    // Set before the worker starts, so its first round already sees it.
    gateway.flags().mainWindowShown = true;
    m_worker->start();

    TThostControl &control = gateway.control();
    // Accounts go strictly one after another. Each must get its login reply, its settlement
    // confirmation and its start-up queries up to the position details before the next one logs
    // in.
    for (const QString &id : m_ids) {
        const auto failed = [&id](const char *step) {
            return ::testing::AssertionFailure() << id.toStdString() << ": " << step;
        };
        // A login is accepted when the call returns 1; the queries below are accepted when they
        // return 0.
        if (control.ReqUserLogin(kTradeFront, id, kPassword, kBroker, kProduct, QString()) != 1)
            return failed("login refused");
        if (!waitFor([&] { return accounts.loggedIn(id); }))
            return failed("no login reply");
        if (control.ReqQrySettlementInfoConfirm(id) != 0)
            return failed("confirmation query refused");
        // Either hook answers the query. If only a statement came back, the account is confirmed
        // explicitly below and the wait repeats for the confirmation.
        if (!waitFor([&] { return steps(m_confirmations, id) > 0 || steps(m_statements, id) > 0; }))
            return failed("no confirmation answer");
        if (steps(m_confirmations, id) == 0) {
            if (control.ReqSettlementInfoConfirm(id) != 0)
                return failed("confirmation refused");
            if (!waitFor([&] { return steps(m_confirmations, id) > 0; }))
                return failed("statement never confirmed");
        }
        if (control.ReqQryInstrument(id) != 0)
            return failed("instrument query refused");
        // Only the last stage of the chain the instrument query starts is waited for.
        if (!waitFor([&] { return steps(m_detailSteps, id) > 0; }))
            return failed("start-up queries never reached the position details");
    }
    // Market data logs in once, with the first account. With no accounts it is skipped and logIn
    // still succeeds.
    if (!m_ids.isEmpty() &&
        control.ReqUserLoginMD(kMarketFront, m_ids.first(), kPassword, kBroker, kProduct) != 1)
        return ::testing::AssertionFailure() << "market data login refused";
    gateway.flags().online = true; // the guard of the trading calls
    return ::testing::AssertionSuccess();
}

QString SimTradingRig::instrument(const char *product, int index)
{
    char code[32] = {};
    // A missing function or a negative result both give an empty code.
    const auto find = sim<int (*)(const char *, int, char *, int)>("simFindInstrument");
    if (!find || find(product, index, code, sizeof code) < 0)
        return {};
    return QString::fromLatin1(code);
}

::testing::AssertionResult SimTradingRig::setQuote(const QString &instrument, double last,
                                                   double bid, int bidVolume, double ask,
                                                   int askVolume)
{
    const auto set = sim<int (*)(const char *, double, double, int, double, int)>("simSetQuote");
    if (!set)
        return ::testing::AssertionFailure() << "no simSetQuote";
    // The code is passed as Latin-1, the same encoding instrument() reads codes back in.
    const int result = set(instrument.toLatin1().constData(), last, bid, bidVolume, ask, askVolume);
    if (result != 0)
        return ::testing::AssertionFailure() << "simSetQuote returned " << result;
    return ::testing::AssertionSuccess();
}

bool SimTradingRig::idle(int milliseconds)
{
    const auto wait = sim<int (*)(int)>("simWaitIdle");
    // Zero from simWaitIdle means the broker went idle in time. A missing function counts as not
    // idle.
    return wait && wait(milliseconds) == 0;
}

QString SimTradingRig::databasePath()
{
    char path[1024] = {};
    const auto get = sim<int (*)(char *, int)>("simGetDatabasePath");
    // A missing function or a result that is not positive gives an empty path.
    if (!get || get(path, sizeof path) <= 0)
        return {};
    return QString::fromLocal8Bit(path);
}

std::vector<QByteArray> SimTradingRig::bookBlobs(int kind)
{
    std::vector<QByteArray> list;
    sqlite3 *db = nullptr;
    // Opened read-only on each call. sqlite3_close runs even when the open fails, because
    // sqlite3_open_v2 can still hand back a handle.
    if (sqlite3_open_v2(QFile::encodeName(databasePath()).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return list;
    }
    sqlite3_stmt *statement = nullptr;
    // If the statement does not prepare, the list stays empty, and finalizing the null statement
    // does nothing.
    if (sqlite3_prepare_v2(db, "SELECT body FROM records WHERE kind = ?", -1, &statement,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_int(statement, 1, kind);
        // Each blob is copied into a QByteArray before the next step, because the column pointer
        // is valid only until then. An empty body gives an empty array, which bookRecords drops
        // for its size.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto *body = static_cast<const char *>(sqlite3_column_blob(statement, 0));
            list.emplace_back(body, sqlite3_column_bytes(statement, 0));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return list;
}

QVariant SimTradingRig::cell(const RecordTableModel &model, int row, const char16_t *column)
{
    return model.cell(row, model.columnOf(QStringView(column)));
}

QString SimTradingRig::text(const RecordTableModel &model, int row, const char16_t *column)
{
    const QVariant value = cell(model, row, column);
    // A null cell gives an empty string.
    return value.isNull() ? QString() : value.toString();
}

} // namespace velmora::test
