// A panel order for a group of three simulated accounts: the accounts log in to the simulated
// broker (libtraderapi.so), the order panel sends one group order, and the session worker
// brings the three orders into the orders grid with each member's volume.
#include "../orders/OrderTestRig.h"
#include "support/WaitFor.h"

#include "gateway/Gateway.h"
#include "gateway/LibraryLoader.h"
#include "market/grid/GridBinding.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "panels/TOrderPanel.h"
#include "panels/actBussOrderPanel.h"
#include "panels/uiCtrlOrderPanel.h"
#include "records/AccountDirectory.h"
#include "records/RecordContext.h"
#include "records/RecordsConsumers.h"
#include "records/TEleAccountMoney.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"
#include "records/TEleTrade.h"
#include "records/TEleWeiTuo.h"
#include "session/worker/ThdAccount.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using namespace velmora;
using namespace velmora::test;

namespace {

// The three account ids serve several roles. The directory knows them, the login loops use them,
// the engine's account checks accept only them, and the expected volumes at the end are keyed by
// them.
const QStringList kAccounts{QStringLiteral("e2e301"), QStringLiteral("e2e302"),
                            QStringLiteral("e2e303")};

using velmora::test::waitFor;

class Accounts : public AccountDirectory
{
public:
    // Only the three test accounts are found; any other id gives an empty optional.
    std::optional<AccountFacts> find(const QString &id) const override
    {
        if (!kAccounts.contains(id))
            return std::nullopt;
        return AccountFacts{true, 0, 0, id};
    }
    // The active list is the same three ids, in the order of kAccounts.
    QStringList activeAccounts() const override { return kAccounts; }
};

// What the library reported, from its threads.
struct Replies
{
    // The hooks run on the library's threads while the test thread polls through read, so every
    // access to these sets goes through this mutex.
    std::mutex lock;
    QSet<QString> loggedIn;
    QSet<QString> statements;
    QSet<QString> confirmed;
    // This is set once, by the first instrument whose product is rb; later rb instruments leave it
    // unchanged.
    QString rebar; // the first rb instrument

    // read runs the reader with the mutex held and returns whatever the reader returns. For
    // example, the wait lambdas get a count or a copy of rebar taken under the lock.
    template<class Read>
    auto read(Read reader)
    {
        std::lock_guard guard(lock);
        return reader(*this);
    }
};

class PanelEndToEnd : public ::testing::Test
{
protected:
    // The library is loaded once for the whole suite. If loading fails, the error text is kept and
    // the data directory is never created, and SetUp then skips each test with that text.
    static void SetUpTestSuite()
    {
        s_loader = new LibraryLoader;
        if (!s_loader->load()) {
            s_error = s_loader->errorString();
            return;
        }
        s_data = new QTemporaryDir;
        // setDataDirectory() yields a callable that takes the encoded path of the temporary
        // directory. The directory lives for the rest of the process because s_data is never
        // deleted.
        s_loader->setDataDirectory()(QFile::encodeName(s_data->path()).constData());
    }

    void SetUp() override
    {
        // Every test skips when the suite setup could not load the library, so no test body runs
        // against an unloaded loader.
        if (!s_loader->isLoaded())
            GTEST_SKIP() << "simulated library not loadable: " << s_error.toStdString();
    }

    template<class Fn>
    Fn simFunction(const char *name)
    {
        // The symbol is resolved by name and cast to the given function type. The callers treat a
        // null result as the symbol being absent and skip the call.
        return reinterpret_cast<Fn>(s_loader->resolve(name));
    }

    static LibraryLoader *s_loader;
    static QTemporaryDir *s_data;
    static QString s_error;
};

LibraryLoader *PanelEndToEnd::s_loader = nullptr;
QTemporaryDir *PanelEndToEnd::s_data = nullptr;
QString PanelEndToEnd::s_error;

TEST_F(PanelEndToEnd, GroupOrderFromThePanelReachesTheOrdersGridWithEachMembersVolume)
{
    Gateway gateway(s_loader->table());
    TThostControl &control = gateway.control();
    QStringList statusLines;
    // Status texts from the control are collected so that a failed arrival check can print them.
    control.setEventLine([&](const QString &text, bool, bool) { statusLines << text; });
    TEleInstrument instruments;
    Replies replies;

    DeliveryHooks hooks;
    // Only a login reply whose envelope carries ErrorID 0 counts as logged in. The comma
    // expression makes the reader return 0, which the hook ignores.
    hooks.userLogin = [&](const DeliveryItem &item) {
        if (item.envelope && item.envelope->ErrorID == 0)
            replies.read([&](Replies &r) { return (r.loggedIn.insert(item.account()), 0); });
    };
    // A statement reply marks that account as having a statement to confirm.
    hooks.settlementStatement = [&](const DeliveryItem &item) {
        replies.read([&](Replies &r) { return (r.statements.insert(item.account()), 0); });
    };
    // A confirmation reply marks the account as confirmed, whether it came from the query or from
    // the explicit confirm.
    hooks.settlementConfirmed = [&](const DeliveryItem &item) {
        replies.read([&](Replies &r) { return (r.confirmed.insert(item.account()), 0); });
    };
    // Every instrument goes into the store used by the record context and the engine, not only the
    // rb ones.
    hooks.instrumentArrived = [&](const CThostFtdcInstrumentField &record, const QString &) {
        instruments.AddInstrument(&record);
        if (GbkText::readText(record.ProductID) == QLatin1String("rb"))
            replies.read([&](Replies &r) {
                if (r.rebar.isEmpty())
                    r.rebar = GbkText::readText(record.InstrumentID);
                return 0;
            });
    };
    gateway.callback().setHooks(hooks);
    gateway.registerCallback();

    // Log in, confirm the statements, load the instruments.
    for (const QString &id : kAccounts)
        ASSERT_EQ(control.ReqUserLogin(QStringLiteral("tcp://127.0.0.1:41205;"), id,
                                       QStringLiteral("pw-") + id, QStringLiteral("9999"),
                                       QStringLiteral("velmora"), QString()),
                  1);
    // The market-data login uses the first account's credentials. Its result is checked, but
    // nothing waits on a reply from it.
    ASSERT_EQ(control.ReqUserLoginMD(QStringLiteral("tcp://127.0.0.1:41213;"), kAccounts[0],
                                     QStringLiteral("pw-e2e301"), QStringLiteral("9999"),
                                     QStringLiteral("velmora")),
              1);
    // All three trading logins must report success before the settlement steps start.
    ASSERT_TRUE(
        waitFor([&] { return replies.read([](Replies &r) { return r.loggedIn.size(); }) == 3; }));
    for (const QString &id : kAccounts)
        ASSERT_EQ(control.ReqQrySettlementInfoConfirm(id), 0);
    // Each account answers the query with either a statement or an existing confirmation. The sum
    // reaching 3 therefore means every account has replied one way or the other.
    ASSERT_TRUE(waitFor([&] {
        return replies.read([](Replies &r) { return r.statements.size() + r.confirmed.size(); }) >=
               3;
    }));
    // Only accounts not yet confirmed are sent a confirm request, so none is confirmed twice.
    for (const QString &id : kAccounts) {
        if (!replies.read([&](Replies &r) { return r.confirmed.contains(id); })) {
            ASSERT_EQ(control.ReqSettlementInfoConfirm(id), 0);
        }
    }
    ASSERT_TRUE(
        waitFor([&] { return replies.read([](Replies &r) { return r.confirmed.size(); }) == 3; }));
    // The instrument query goes out once, through the third account. It ends when an rb instrument
    // has arrived and set rebar.
    ASSERT_EQ(control.ReqQryInstrument(kAccounts[2]), 0);
    ASSERT_TRUE(
        waitFor([&] { return !replies.read([](Replies &r) { return r.rebar; }).isEmpty(); }));
    // The rebar code is copied out under the lock, because the hooks may still be writing to
    // replies.
    const QString rebar = replies.read([](Replies &r) { return r.rebar; });
    using SetStatus = int (*)(const char *, char);
    using SetPrice = int (*)(const char *, double);
    // Both simulator setters are optional. When present, they set the exchange status and make
    // 3300 the rebar price, the same price the panel later sends.
    if (auto setStatus = simFunction<SetStatus>("simSetExchangeStatus"))
        setStatus("SHFE", '2');
    if (auto setPrice = simFunction<SetPrice>("simSetPrice"))
        setPrice(rebar.toLatin1().constData(), 3300);
    gateway.flags().online = true;

    // The stores and the worker that feeds them.
    Accounts accounts;
    RecordContext recordContext(&accounts, &instruments);
    TEleWeiTuo orders(recordContext);
    TEleTrade trades(recordContext);
    TElePosition positions(recordContext);
    TEleComb combinations(recordContext);
    TEleAccountMoney funds(recordContext);
    // There are two grids. The order grid is the one the test counts, and the pending grid is
    // bound alongside it.
    RecordTableModel ordersGrid(GridCatalog::columns(GridId::WeiTuo));
    RecordTableModel pendingGrid(GridCatalog::columns(GridId::GuaDan));
    orders.bindModels(&ordersGrid, &pendingGrid);
    // The worker hands each delivered record to these consumers, which fill the stores and,
    // through bindModels, the grids.
    RecordsConsumers consumers(orders, trades, positions, combinations, funds);
    // After a message has been handled, the worker frees its envelope through the control.
    ThdAccount worker(
        gateway.queues(), gateway.flags(), consumers,
        [&](MessageEnvelope *envelope) { control.FreeMessageData(envelope); },
        QCoreApplication::instance());
    gateway.flags().mainWindowShown = true;
    worker.start();

    // The terminal: engine, panel, a group of three with ratios 1, 2 and 3.
    Settings settings;
    settings.base.confirmBeforeOrder = false;
    TEUserGroupMng groups;
    groups.AddGroup(QStringLiteral("批次E"));
    // The members get ratios 1, 2 and 3 in the order of kAccounts.
    for (int i = 0; i < 3; ++i)
        groups.AddMember(QStringLiteral("批次E"), kAccounts[i], i + 1);
    uiCtrlOrderPanel fields(settings);
    OrderEngineContext engineContext;
    engineContext.control = &control;
    engineContext.settings = &settings;
    engineContext.instruments = &instruments;
    engineContext.groups = &groups;
    engineContext.panel = &fields;
    // Both the listed check and the logged-in check accept exactly the three test accounts. The
    // real login state is not consulted.
    engineContext.accountListed = [](const QString &a) { return kAccounts.contains(a); };
    engineContext.accountLoggedIn = engineContext.accountListed;
    ScriptedPrompter prompter;
    engineContext.prompter = &prompter;
    actOrder engine(engineContext);
    OrderPanelContext panelContext;
    panelContext.engine = &engine;
    panelContext.control = &control;
    panelContext.settings = &settings;
    panelContext.instruments = &instruments;
    panelContext.groups = &groups;
    panelContext.prompter = &prompter;
    panelContext.accountLoggedIn = engineContext.accountListed;
    actBussOrderPanel buss(panelContext, fields);
    TOrderPanel panel;
    buss.attachMainPanel(&panel);

    // In batch mode the account field holds the group name rather than an account.
    fields.SetPanelBatch(true);
    fields.SetPanelAccount(QStringLiteral("批次E"));
    fields.SetPanelInstrument(rebar);
    fields.SetPanelDirection(QStringLiteral("0"));
    fields.SetPanelOffset(QStringLiteral("0"));
    fields.SetPanelPriceText(QStringLiteral("3300"));
    // With volume 2 and ratios 1, 2 and 3, the group order should split as 2, 4 and 6.
    fields.SetPanelVolume(2);
    panel.btnEnOrder()->click();
    // With confirmBeforeOrder off, the panel should send without asking anything. Any prompt text
    // is printed on failure.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();

    // The arrival result is stored rather than asserted here. This keeps the worker stop and the
    // queue draining below from being skipped by a failed ASSERT.
    const bool arrived = waitFor([&] { return ordersGrid.rowCount() >= 3; });
    // Volumes are keyed by account. A duplicate row for one account would overwrite its entry
    // rather than add to it.
    std::map<QString, qint64> volumes;
    for (int row = 0; row < ordersGrid.rowCount(); ++row)
        volumes[GetCell(&ordersGrid, row, u"colOrderUserID").toString()] =
            GetCell(&ordersGrid, row, u"colWeiTuoNumber").toLongLong();

    // The worker is stopped first, so it no longer takes from the queues while they are drained.
    worker.stop(std::chrono::seconds(5));
    control.destroyAndQuit();
    gateway.flags().quitting.store(true);
    // Items still queued after shutdown are taken from every queue and their envelopes freed.
    for (int queue = 0; queue < DeliveryQueues::kCount; ++queue) {
        for (const DeliveryItem &item : gateway.queues().takeAll(queue))
            control.FreeMessageData(item.envelope);
    }

    ASSERT_TRUE(arrived) << statusLines.join('|').toStdString();
    EXPECT_EQ(ordersGrid.rowCount(), 3);
    // The expected split is volume 2 times each ratio: e2e301 2, e2e302 4, e2e303 6.
    EXPECT_EQ(volumes,
              (std::map<QString, qint64>{{kAccounts[0], 2}, {kAccounts[1], 4}, {kAccounts[2], 6}}));
}

} // namespace

int main(int argc, char **argv)
{
    // The QApplication must exist before any test, because the panel and its push button are
    // widgets.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
