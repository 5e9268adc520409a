/*
 * Drives the main trading window, TfrmMain, through GoogleTest cases under an offscreen
 * QApplication, checking how it reacts to gateway deliveries, status messages, closing, saved
 * layouts, grid colours, keys, wheel turns, timers, notices, menus, cell editors, column widths
 * and row filters. Each case builds the window from a MainWindowContext that the fixture assembles
 * from its own members: settings, session flags, a temporary home folder, a ConnectionState,
 * clocks, a notice queue, a scripted prompter and a host double. A test therefore changes those
 * members before it constructs the window. Messages posted from other threads, or queued to the
 * window, arrive only while events are processed, so their results are awaited with waitUntil. The
 * account list is shared between the test thread and the delivery callbacks, and it is always read
 * and written under one mutex.
 */
#include "config/ColumnLayoutFile.h"
#include "config/Settings.h"
#include "forms/AppEventFilter.h"
#include "forms/FrmDisConnect.h"
#include "forms/MainStatusBar.h"
#include "forms/RecordGridDelegate.h"
#include "forms/TfrmInformationTabs.h"
#include "forms/TfrmMain.h"
#include "gateway/GatewayCallback.h"
#include "gateway/testing/FakeTraderApi.h"
#include "market/grid/RecordTableModel.h"
#include "market/grid/TblCache.h"
#include "session/Prompter.h"
#include "session/worker/ConnectionState.h"
#include "session/worker/MainWindowMessage.h"
#include "support/MainWindowDouble.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace velmora;

namespace {

// Upper bound for every wait. A message that never arrives makes waitUntil return false, so the
// surrounding ASSERT fails instead of the test hanging.
constexpr int WaitMs = 5000;

// Processes events until the condition holds; false after WaitMs.
bool waitUntil(const std::function<bool()> &condition)
{
    // qWaitFor keeps processing events between checks, so messages posted through the window's
    // poster can be handled while the test waits.
    return QTest::qWaitFor(condition, WaitMs);
}

// Answers the exit question from a queue; records what was asked.
class AnsweringPrompter : public Prompter
{
public:
    // Consumed front first, one entry per question; tests refill it before each close().
    std::deque<bool> answers;
    // Each question is stored as "caption|text", so one string comparison checks both parts.
    QStringList asked;

    void information(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override {}
    // Routed through yesNo, so OK/Cancel questions use the same answer queue and are recorded the
    // same way.
    bool okCancel(const QString &text, const QString &caption) override
    {
        return yesNo(text, caption);
    }
    bool yesNo(const QString &text, const QString &caption) override
    {
        asked << caption + "|" + text;
        // An unscripted question is answered no, so an unexpected prompt cannot shut the window
        // down.
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Both dialogs return a default-constructed Answer without recording anything.
    Answer orderList(const QString &, const QString &) override { return {}; }
    Answer cancelDialog(const QString &) override { return {}; }
};

class MainWindowTest : public ::testing::Test
{
protected:
    // Runs once per suite. The QApplication is created only if none exists yet, and it uses the
    // offscreen platform unless QT_QPA_PLATFORM is already set, so windows can be shown without a
    // display.
    static void SetUpTestSuite()
    {
        if (!QApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            // Static because QApplication keeps a reference to argc and to the argv array, so both
            // must outlive the application object.
            static int argc = 1;
            static char name[] = "test_forms_main_window";
            static char *argv[] = {name, nullptr};
            // The instance is never deleted here. It stays alive for the rest of the process, and
            // later suites find it through instance().
            new QApplication(argc, argv);
        }
    }

    // Every test starts with startup finished, market data up and online, plus three accounts:
    // 8001 and 8002 share the same values, and 8003 has false and 0.
    void SetUp() override
    {
        // This caption appears in the welcome line and in the exit question that the tests
        // compare.
        settings.caption.sysCaption = QStringLiteral("测试终端");
        flags.startupDone = true;
        flags.marketDataUp = true;
        flags.online = true;
        accounts = {{"8001", true, 101}, {"8002", true, 101}, {"8003", false, 0}};
    }

    // Uses the fixture's connection, which posts to no window. Tests that need connection messages
    // to reach the window pass their own state to contextWith.
    MainWindowContext context() { return contextWith(connection); }
    MainWindowContext contextWith(const ConnectionState &state)
    {
        // The host reads the same guarded account list as the connection, so changes made by
        // setLoginState are seen by both.
        host.accountStates = [this] {
            std::lock_guard lock(accountsLock);
            return accounts;
        };
        // The home folder is the temporary directory, so ini files written by saveAtExit land in a
        // folder private to this test.
        return {settings, flags, HomeFolder(home.path()), state, clocks, notices, prompter, host};
    }

    // Updates every account whose id matches and ignores unknown ids. It takes the lock because
    // the gateway hook may call it from a delivery thread.
    void setLoginState(const QString &id, int state)
    {
        std::lock_guard lock(accountsLock);
        for (auto &account : accounts)
            if (account.accountId == id)
                account.loginState = state;
    }

    // A new fixture is built for each test, and QTemporaryDir removes its folder on destruction,
    // so saved layouts never carry over between tests.
    QTemporaryDir home;
    Settings settings;
    SessionFlags flags;
    // Guards accounts for every lambda that reads or changes it, whichever thread calls them.
    std::mutex accountsLock;
    QList<ConnectionState::AccountState> accounts;
    // Declared after flags, accountsLock and accounts, so those already exist when this member is
    // constructed. The empty third argument gives it no window to post to.
    ConnectionState connection{flags,
                               [this] {
                                   std::lock_guard lock(accountsLock);
                                   return accounts;
                               },
                               {}};
    ExchangeClocks clocks;
    EventNoticeQueue notices;
    AnsweringPrompter prompter;
    MainWindowHostDouble host;
};

// Counts every FrmDisConnect alive in the application, not only the one the window points at, so a
// second offline window created by a repeated disconnect would be caught.
int offlineWindowCount()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        count += qobject_cast<FrmDisConnect *>(widget) != nullptr;
    return count;
}

TEST_F(MainWindowTest, LostConnectionsShowOneOfflineWindowUntilEverythingIsBack)
{
    // The real gateway callback sorts the library's kinds and posts to the window.
    FakeTraderApi api;
    DeliveryQueues queues;
    // The control reads the fake library's function table. The callback is installed before its
    // static entry point is registered, and it is uninstalled at the end of the test.
    TThostControl control(api.table(), flags);
    ArrivalClock arrivals;
    DeliveryTaps taps;
    GatewayCallback callback(control, flags, queues, arrivals, taps);
    callback.install();
    control.setMsgCallBack(GatewayCallback::entryPoint());

    TfrmMain window(context());
    // A second ConnectionState, this one posting to the window, so the messages produced by
    // testOnline reach TfrmMain. The fixture's own connection posts nowhere.
    ConnectionState state(
        flags,
        [this] {
            std::lock_guard lock(accountsLock);
            return accounts;
        },
        window.poster());
    DeliveryHooks hooks;
    hooks.postToMainWindow = window.poster();
    hooks.testOnline = [&] { state.testOnline(); };
    // Only ids starting with "800" are accepted, so disconnects for both 8001 and 8002 are routed
    // to the window.
    hooks.isAccountKnown = [](const QString &id) { return id.startsWith("800"); };
    hooks.setAccountLoginState = [this](const QString &id, int s) { setLoginState(id, s); };
    callback.setHooks(hooks);
    window.show();
    // show() sets the flag synchronously; deliveries are made only after it is set.
    ASSERT_TRUE(flags.mainWindowShown.load());

    // Two disconnects produce two log lines but still only one offline window, which
    // offlineWindowCount checks below.
    api.deliverEmpty(KindTradeDisconnected, "8001");
    api.deliverEmpty(KindTradeDisconnected, "8002");
    // Deliveries reach the window through posted messages, so the test waits for the log to grow.
    ASSERT_TRUE(waitUntil([&] { return window.eventLog().size() == 2; }));
    EXPECT_EQ(window.eventLog().entries()[0].text, QStringLiteral("8001: 交易主机意外断开."));
    EXPECT_EQ(window.eventLog().entries()[1].text, QStringLiteral("8002: 交易主机意外断开."));
    EXPECT_TRUE(window.eventLog().entries()[1].error);
    EXPECT_TRUE(window.statusPanel()->eventIsError());
    EXPECT_FALSE(window.statusPanel()->tradeHostConnected());
    ASSERT_TRUE(window.offlineWindow());
    EXPECT_TRUE(window.offlineWindow()->isVisible());
    EXPECT_TRUE(window.offlineWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.offlineWindow()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(offlineWindowCount(), 1);
    EXPECT_FALSE(flags.online.load());

    // Market data goes too; one account is back, the other not yet.
    api.deliverSignal(KindMarketDisconnected);
    // Only 8001 is back. With 8002 still at its old state, testOnline must leave the offline
    // window in place.
    setLoginState("8001", 10);
    state.testOnline();
    ASSERT_TRUE(waitUntil([&] { return window.eventLog().size() == 3; }));
    EXPECT_FALSE(window.statusPanel()->marketHostConnected());
    EXPECT_EQ(offlineWindowCount(), 1);

    // Every account is back but market data is still down: still offline.
    setLoginState("8002", 10);
    state.testOnline();
    // One round of events so that any message posted by testOnline is handled before the window is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.offlineWindow());
    EXPECT_FALSE(flags.online.load());

    // Market data logs in again: online, and the window goes.
    api.deliverSignal(KindMarketLoggedIn);
    // Only when market data has logged in, after both accounts were already back, does the window
    // go and the online flag turn true.
    ASSERT_TRUE(waitUntil([&] { return !window.offlineWindow(); }));
    EXPECT_TRUE(flags.online.load());
    EXPECT_TRUE(window.statusPanel()->marketHostConnected());
    EXPECT_EQ(window.statusPanel()->eventText(), QStringLiteral("行情主机重新连接."));
    EXPECT_FALSE(window.statusPanel()->eventIsError());
    EXPECT_EQ(offlineWindowCount(), 0);
    // Every record the fake library handed out has been released by the callback.
    EXPECT_EQ(api.unreleasedCount(), 0);
    callback.uninstall();
}

TEST_F(MainWindowTest, ExchangePicturesFollowTheStatusMessages)
{
    // The window needs the state inside its context, and the state needs the window in order to
    // post. The lambda therefore reads target at call time, after it has been filled in.
    TfrmMain *target = nullptr;
    ConnectionState state(
        flags, [this] { return accounts; },
        [&](std::uint16_t message, const QString &id) { target->postMessage(message, id); });
    TfrmMain window(contextWith(state));
    target = &window;
    window.show();
    state.setExchangeStatus(1, '2'); // SHFE continuous trading
    state.setExchangeStatus(3, '4'); // DCE closed
    // The status messages are posted, so the test waits until the SHFE picture has switched.
    ASSERT_TRUE(waitUntil([&] { return window.statusPanel()->exchangeOpen(MainStatusBar::SHFE); }));
    EXPECT_FALSE(window.statusPanel()->exchangeOpen(MainStatusBar::DCE));
    // The pictures are numbered 0 for SHFE, 1 for DCE and 2 for the third exchange, going by the
    // tooltips checked here.
    auto *shfeIcon = window.findChild<QLabel *>("imgExchange0");
    auto *dceIcon = window.findChild<QLabel *>("imgExchange1");
    ASSERT_TRUE(shfeIcon && dceIcon);
    EXPECT_EQ(shfeIcon->toolTip(), QStringLiteral("上期所连续交易状态"));
    EXPECT_EQ(dceIcon->toolTip(), QStringLiteral("大商所非交易状态"));
    EXPECT_EQ(window.findChild<QLabel *>("imgExchange2")->toolTip(),
              QStringLiteral("郑商所非交易状态")); // nothing received yet
}

TEST_F(MainWindowTest, EventLineLooksAndLogging)
{
    // While startup is unfinished, the event line keeps showing the welcome text built from
    // sysCaption.
    flags.startupDone = false;
    TfrmMain window(context());
    const QString welcome = window.statusPanel()->eventText();
    EXPECT_EQ(welcome, QStringLiteral("欢迎使用测试终端"));
    window.ShowEventStatus("too early", true, true); // login still running: ignored
    EXPECT_EQ(window.statusPanel()->eventText(), welcome);

    flags.startupDone = true;
    // With both flags false, the text is shown in green and is not added to the event log.
    window.ShowEventStatus("委托成功", false, false);
    EXPECT_EQ(window.statusPanel()->eventText(), QStringLiteral("委托成功"));
    EXPECT_FALSE(window.statusPanel()->eventIsError());
    auto *label = window.findChild<QLabel *>("lblEventStatus");
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(window.eventLog().size(), 0);

    // With both flags true, a 200-character text turns the line red and is logged, but the stored
    // entry is cut to 150 characters.
    window.ShowEventStatus(QString(200, QChar(u'错')), true, true);
    EXPECT_TRUE(window.statusPanel()->eventIsError());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    ASSERT_EQ(window.eventLog().size(), 1);
    EXPECT_EQ(window.eventLog().entries()[0].text.size(), 150);
    // The log keeps its time as an HH:mm:ss string rather than as a QTime.
    EXPECT_TRUE(QTime::fromString(window.eventLog().entries()[0].time, "HH:mm:ss").isValid());

    // From another thread (the library wrapper reports through it).
    const auto line = window.eventLine();
    // The callable returned by eventLine may be used from another thread. Its effect arrives later
    // through the event loop, so the test waits for the second log entry.
    std::thread([&] { line("网络已断开", true, true); }).join();
    ASSERT_TRUE(waitUntil([&] { return window.eventLog().size() == 2; }));
    EXPECT_EQ(window.statusPanel()->eventText(), QStringLiteral("网络已断开"));
}

TEST_F(MainWindowTest, FirstShowReleasesTheWorkerAndShowsTheActiveQuoteGroup)
{
    // With this setting, the window is expected to carry WindowStaysOnTopHint once shown.
    settings.base.windowsTop = true;
    QStringList groups;
    host.onShowQuoteGroup = [&](const QString &group) { groups << group; };
    TfrmMain window(context());
    window.informationTabs()->SetGroupTabs({"自选", "上期所"});
    // Construction alone does not release the worker; only the first show sets mainWindowShown.
    EXPECT_FALSE(flags.mainWindowShown.load());
    window.show();
    // A hide and a second show must leave the first-show effects intact.
    window.hide();
    window.show();
    EXPECT_TRUE(flags.mainWindowShown.load());
    EXPECT_TRUE(window.hasShown());
    // The active group is the first tab set above, "自选", and it is passed to the host's
    // quote-board callback.
    EXPECT_EQ(groups.last(), QStringLiteral("自选"));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.findChild<QTabWidget *>("pgcChengJiao")->currentIndex(), 0);
}

TEST_F(MainWindowTest, ExitQuestionNoKeepsRunningYesSavesAndShutsDown)
{
    int shutdowns = 0;
    host.onShutdown = [&] { ++shutdowns; };
    TfrmMain window(context());
    window.show();

    prompter.answers = {false};
    // Answering no keeps the window visible and does not set quitting. The question text is built
    // from sysCaption.
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(flags.quitting.load());
    EXPECT_EQ(shutdowns, 0);
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(prompter.asked[0], QStringLiteral("系统退出|确定要退出测试终端吗?"));

    // Answering yes hides the window, sets quitting and calls the host's shutdown callback exactly
    // once.
    prompter.answers = {true};
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.isClosing());
    EXPECT_TRUE(flags.quitting.load());
    EXPECT_EQ(shutdowns, 1);
    // Closing: later messages and status texts are ignored.
    window.handleMessage(MsgTradeDisconnected, "8001");
    EXPECT_FALSE(window.offlineWindow());
    EXPECT_EQ(window.eventLog().size(), 0);
}

TEST_F(MainWindowTest, WithoutAShutdownStepClosingSavesBothLayouts)
{
    {
        TfrmMain window(context());
        // No onShutdown is set here, so closing must save the layouts and stop the three timers
        // itself.
        host.window = &window;
        window.show();
        prompter.answers = {true};
        window.close();
        EXPECT_FALSE(window.findChild<QTimer *>("tmr1")->isActive());
        EXPECT_FALSE(window.findChild<QTimer *>("TimerMD")->isActive());
        EXPECT_FALSE(window.findChild<QTimer *>("Timer1")->isActive());
    }
    // Checked after the window is destroyed at the end of the block. Both files sit in the ini
    // subfolder of the home folder.
    EXPECT_TRUE(QFile::exists(home.filePath("ini/DataShowList.ini")));
    EXPECT_TRUE(QFile::exists(home.filePath("ini/Dock.ini")));
}

TEST_F(MainWindowTest, ColumnAndDockLayoutsAreSavedAndRestored)
{
    const GridColumnSet &columns = GridCatalog::columns(GridId::GuaDan);
    // The column marked internal is hidden by default and is never written to the column file.
    const int internal = columns.indexOf(u"colGuaDanOrderSysIDOrg");
    const int status = columns.indexOf(u"colGuaDanStatus");
    const int price = columns.indexOf(u"colGuaDanPrice");
    ASSERT_GE(internal, 0);
    {
        // Not shown yet: nothing is saved.
        TfrmMain window(context());
        // A window that was never shown writes no column file.
        window.saveAtExit(nullptr);
        EXPECT_FALSE(QFile::exists(home.filePath("ini/DataShowList.ini")));
    }
    {
        TfrmMain window(context());
        window.show();
        QHeaderView *header = window.view(GridId::GuaDan)->horizontalHeader();
        EXPECT_TRUE(header->isSectionHidden(internal));
        // Moves the status column to the first visual position; the saved file must then list it
        // first.
        header->moveSection(header->visualIndex(status), 0);
        header->resizeSection(price, 133);
        // The width is set before hiding, so the restore below can prove that a hidden column
        // keeps its saved width.
        header->setSectionHidden(price, true);
        // The funds panel joins the left tab group; the trades panel floats.
        QDockWidget *funds = window.dockPanel("dckpnlzijin");
        // The funds panel is tabbed with the pending-orders panel on the left, while its designed
        // area is the right, as the fallback check at the end shows.
        window.mainSite()->addDockWidget(Qt::LeftDockWidgetArea, funds);
        window.mainSite()->tabifyDockWidget(window.dockPanel("dckpnlguadan"), funds);
        // Cleared first, so the values checked below can only come from saveAtExit reading the
        // geometry.
        settings.mainFormPos = {};
        window.setGeometry(30, 40, 1100, 600);
        window.saveAtExit(nullptr);
        EXPECT_EQ(settings.mainFormPos.width, 1100);
        EXPECT_EQ(settings.mainFormPos.x, 30);
    }

    const ColumnLayoutFile file(home.filePath("ini/DataShowList.ini"));
    const QList<ColumnLayoutFile::Column> saved = file.load("NotTrade");
    // Of the pending grid's columns, every one except the internal one is written, in visual
    // order.
    ASSERT_EQ(saved.size(), columns.count() - 1); // the tagged column is not written
    EXPECT_EQ(saved[0].id, status);
    for (const auto &column : saved)
        EXPECT_NE(column.id, internal);
    EXPECT_FALSE(file.load("Quote").isEmpty());

    TfrmMain restored(context());
    // restoreLayouts reads both ini files. The column file also has a "Quote" section, so other
    // grids are saved as well.
    restored.restoreLayouts();
    QHeaderView *header = restored.view(GridId::GuaDan)->horizontalHeader();
    EXPECT_EQ(header->visualIndex(status), 0);
    EXPECT_TRUE(header->isSectionHidden(price));
    EXPECT_TRUE(header->isSectionHidden(internal));
    // The section is unhidden first so that its stored width of 133 can be read back.
    header->setSectionHidden(price, false);
    EXPECT_EQ(header->sectionSize(price), 133);
    EXPECT_EQ(restored.mainSite()->dockWidgetArea(restored.dockPanel("dckpnlzijin")),
              Qt::LeftDockWidgetArea);
    EXPECT_TRUE(restored.mainSite()
                    ->tabifiedDockWidgets(restored.dockPanel("dckpnlguadan"))
                    .contains(restored.dockPanel("dckpnlzijin")));

    // A damaged dock file leaves the designed layout.
    QFile damaged(home.filePath("ini/Dock.ini"));
    // The dock file is overwritten with a section that restoreLayouts cannot use; its values are
    // not meant to be read.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[Dock]\nVersion=1\nTopSite=AAAA\nMainSite=QUJD\n");
    damaged.close();
    TfrmMain fallback(context());
    fallback.restoreLayouts();
    // The funds panel stays in its designed right-hand area instead of taking the saved left-hand
    // position.
    EXPECT_EQ(fallback.mainSite()->dockWidgetArea(fallback.dockPanel("dckpnlzijin")),
              Qt::RightDockWidgetArea);
}

TEST_F(MainWindowTest, GridCellsAreColouredByTheRules)
{
    settings.base.isColorHighLightReferOnTable = true;
    settings.base.colorRefer = 0x00FFFF; // yellow in blue-green-red order
    host.referenceAccount = [](const QString &id) { return id == "8001"; };
    TfrmMain window(context());
    // applySettings passes the highlight settings to the grid delegates; without it, the reference
    // colour would not be used.
    window.applySettings();

    RecordTableModel *pending = window.model(GridId::GuaDan);
    TblCache cache(pending->columnSet());
    // Inserted in this order, the rows are shown newest first: row 0 "未成交" in blue, row 1 "撤单成功"
    // in purple and row 2 "全部成交" in green.
    for (const char *s : {"全部成交", "撤单成功", "未成交"}) {
        TblCacheEntry entry = cache.MakeEntry(QString::fromUtf8(s));
        entry.set(u"colGuaDanStatus", QString::fromUtf8(s));
        entry.set(u"colGuaDanSell", QStringLiteral("买   "));
        cache.StageInsert(std::move(entry));
    }
    // All staged rows are applied to the model in one step, which returns true on success.
    ASSERT_TRUE(cache.ApplyTo(*pending));
    QTableView *view = window.view(GridId::GuaDan);
    // Indexes are taken from the view's model, not from the record model, because colours are
    // looked up for what is shown.
    const QAbstractItemModel *shown = view->model();
    const int statusColumn = pending->columnOf(u"colGuaDanStatus");
    const auto coloursAt = [&](int row, int column) {
        return window.gridDelegate(GridId::GuaDan)->coloursOf(shown->index(row, column));
    };
    // Newest first: row 0 is "未成交".
    EXPECT_EQ(shown->index(0, statusColumn).data().toString(), QStringLiteral("未成交"));
    EXPECT_EQ(coloursAt(0, statusColumn).foreground, QColor(0, 0, 255));
    EXPECT_EQ(coloursAt(1, statusColumn).foreground, QColor(128, 0, 128));
    EXPECT_EQ(coloursAt(2, statusColumn).foreground, QColor(0, 128, 0));
    // The direction text "买   " with its trailing spaces still gets the red foreground.
    EXPECT_EQ(coloursAt(0, pending->columnOf(u"colGuaDanSell")).foreground, QColor(255, 0, 0));
    // An unfocused row gets the plain background; once row 1 becomes the current row, it takes the
    // focused-row colour instead.
    EXPECT_EQ(coloursAt(1, 0).background, QColor(0xC0, 0xDC, 0xC0));
    view->setCurrentIndex(shown->index(1, 0));
    EXPECT_EQ(coloursAt(1, 0).background, GridColourRules::focusedRowColour());

    RecordTableModel *funds = window.model(GridId::Money);
    TblCache fundsCache(funds->columnSet());
    // replies in another order than the account list (8001, 8002, 8003), one account unlisted
    for (const char *id : {"9001", "8002", "8001"}) {
        TblCacheEntry entry = fundsCache.MakeEntry(QString::fromLatin1(id));
        entry.set(u"colMoneyID", QString::fromLatin1(id));
        fundsCache.StageInsert(std::move(entry));
    }
    ASSERT_TRUE(fundsCache.ApplyTo(*funds));
    const QAbstractItemModel *fundsShown = window.view(GridId::Money)->model();
    const int idColumn = funds->columnOf(u"colMoneyID");
    const auto fundsBackground = [&](int row) {
        return window.gridDelegate(GridId::Money)
            ->coloursOf(fundsShown->index(row, idColumn))
            .background;
    };
    // Funds rows follow the account list; an account not on it comes last.
    QStringList shownAccounts;
    for (int row = 0; row < fundsShown->rowCount(); ++row)
        shownAccounts << fundsShown->index(row, idColumn).data().toString();
    EXPECT_EQ(shownAccounts, QStringList({"8001", "8002", "9001"}));
    // 8001 is the reference account, so its row gets the highlight colour; 8002 does not.
    EXPECT_EQ(fundsBackground(0), QColor(255, 255, 0));
    EXPECT_NE(fundsBackground(1), QColor(255, 255, 0));
}

TEST_F(MainWindowTest, KeysGoToTheOrderPanelThenTheFastOrderWindow)
{
    TfrmMain window(context());
    // The edit box is placed inside the order-panel area, so it is focused key input that the
    // application filter offers first to the order panel.
    auto *edit = new QLineEdit(window.orderPanelPlace());
    window.orderPanelPlace()->layout()->addWidget(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();

    QStringList seen;
    // The handler records each call and consumes only Return; a true result stops the key there.
    window.appEventFilter()->setOrderPanelKeyHandler([&](QKeyEvent *e) {
        seen << "panel";
        return e->key() == Qt::Key_Return;
    });
    // The fast-order handler is asked only for keys the order panel did not consume, and it
    // consumes only F2.
    window.appEventFilter()->setFastOrderKeyHandler([&](QKeyEvent *e) {
        seen << "fast";
        return e->key() == Qt::Key_F2;
    });
    // Through the window, as the keyboard delivers them.
    QWindow *handle = window.windowHandle();
    ASSERT_TRUE(handle);
    // On the offscreen platform, activation and focus arrive asynchronously, so the test waits
    // before typing.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == edit; }));
    // Keys are sent to the window handle, so they pass through the application filter as real
    // keyboard input would.
    QTest::keyClick(handle, Qt::Key_Return);
    EXPECT_EQ(seen, (QStringList{"panel"}));
    seen.clear();
    QTest::keyClick(handle, Qt::Key_F2);
    EXPECT_EQ(seen, (QStringList{"panel", "fast"}));
    seen.clear();
    // A key neither handler wants is offered to each of them once and then reaches the edit box.
    QTest::keyClick(handle, Qt::Key_A);
    EXPECT_EQ(seen, (QStringList{"panel", "fast"})); // offered once on its way up
    EXPECT_EQ(edit->text(), QStringLiteral("a"));    // neither consumed it
}

TEST_F(MainWindowTest, WheelOverTheQuoteGridScrollsOneRow)
{
    TfrmMain window(context());
    // 60 rows with instrument names cu2600 to cu2659, more than fit in the view, so the grid can
    // scroll.
    RecordTableModel quotes(GridCatalog::columns(GridId::Info));
    TblCache cache(quotes.columnSet());
    for (int i = 0; i < 60; ++i) {
        TblCacheEntry entry = cache.MakeEntry(QString::number(i));
        entry.set(u"colInfoInstrument", QStringLiteral("cu26%1").arg(i, 2, 10, QLatin1Char('0')));
        cache.StageInsert(std::move(entry));
    }
    ASSERT_TRUE(cache.ApplyTo(quotes));
    // Replaces the quote grid's model with this local one; the window is given a column-name role
    // for it.
    window.setGridModel(GridId::Info, &quotes, RecordTableModel::ColumnNameRole);
    window.resize(1200, 700);
    window.show();
    QTableView *view = window.view(GridId::Info);
    QScrollBar *bar = view->verticalScrollBar();
    // At least three positions are needed for the two downward steps below.
    ASSERT_GT(bar->maximum(), 2);

    const auto turn = [&](QWidget *target, int delta) {
        const QPoint local = target->rect().center();
        // An angle delta of ±120 is one wheel notch and no pixel delta is given. Negative values
        // move down one row and positive values move up one row.
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    turn(view->viewport(), -120);
    EXPECT_EQ(bar->value(), 1);
    turn(view->viewport(), -120);
    EXPECT_EQ(bar->value(), 2);
    turn(view->viewport(), 120);
    EXPECT_EQ(bar->value(), 1);
    // At the last position, a further downward notch leaves the value unchanged.
    bar->setValue(bar->maximum());
    turn(view->viewport(), -120);
    EXPECT_EQ(bar->value(), bar->maximum()); // last page: unchanged

    // Elsewhere the wheel is the control's own business.
    QTableView *pending = window.view(GridId::GuaDan);
    const QPoint local = pending->viewport()->rect().center();
    QWheelEvent wheel(local, pending->viewport()->mapToGlobal(local), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Over the pending grid the filter returns false, so the view handles the wheel with its own
    // scrolling.
    EXPECT_FALSE(window.appEventFilter()->eventFilter(pending->viewport(), &wheel));
}

TEST_F(MainWindowTest, MarketDataTimerHandsOverToTheQuoteBoard)
{
    int polls = 0;
    int refreshes = 0;
    // The host reports market data as logged in from the third poll onwards.
    host.marketDataLoggedIn = [&] { return ++polls >= 3; };
    host.onQuoteRefresh = [&] { ++refreshes; };
    TfrmMain window(context());
    QTimer *timer = window.findChild<QTimer *>("TimerMD");
    ASSERT_TRUE(timer);
    // The market-data timer starts by polling once a second.
    EXPECT_EQ(timer->interval(), 1000);
    timer->setInterval(1); // speed up the polling for the test
    // After the third poll succeeds, the timer switches to 30 ms and from then on refreshes the
    // quote board.
    ASSERT_TRUE(waitUntil([&] { return timer->interval() == 30; }));
    EXPECT_EQ(polls, 3);
    // Later ticks call the refresh callback instead of polling, so the poll count stays at 3.
    ASSERT_TRUE(waitUntil([&] { return refreshes >= 2; }));
    EXPECT_EQ(polls, 3); // no more polling
}

TEST_F(MainWindowTest, EventNoticesAreShownByTheirKindsSetting)
{
    settings.messageTypes.tipsTypeTrade = MessageTypes::TipsNone;
    settings.messageTypes.tipsTypeOrder = MessageTypes::TipsWindow;
    settings.messageTypes.tipsTypeCancel = MessageTypes::TipsSound;
    QList<int> windows, sounds;
    host.onNoticeWindow = [&](const EventNoticeQueue::Entry &e) { windows << e.kind; };
    host.onNoticeSound = [&](const EventNoticeQueue::Entry &e) { sounds << e.kind; };
    TfrmMain window(context());
    // Kind 6 is queued twice, to show that repeated entries also produce nothing under these
    // settings.
    for (int kind : {6, 7, 8, 6}) {
        EventNoticeQueue::Entry entry;
        entry.kind = kind;
        notices.push(entry);
    }
    // One message drains the whole queue. With these settings, kind 7 goes to a window, kind 8 to
    // a sound, and both kind 6 entries to neither.
    window.postMessage(MsgEventNotices);
    ASSERT_TRUE(waitUntil([&] { return notices.size() == 0u; }));
    EXPECT_EQ(windows, (QList<int>{7}));
    EXPECT_EQ(sounds, (QList<int>{8}));
}

TEST_F(MainWindowTest, ClearPositionItemsFollowTheSettingAndPanelsCarryTheirCaptions)
{
    TfrmMain window(context());
    QMenu *menu = window.popupMenu(GridPopupMenus::Menu::PositionSummary);
    // The account-wide clear item is hidden while the clear-all setting is off.
    EXPECT_FALSE(GridPopupMenus::action(menu, QStringLiteral("清仓 (账户)(&U)"))->isVisible());
    settings.base.isClearAll = true;
    // After isClearAll is set, applySettings makes the clear-all item visible on the same menu
    // object.
    window.applySettings();
    EXPECT_TRUE(GridPopupMenus::action(menu, QStringLiteral("清仓 (全部)(&C)"))->isVisible());

    const QStringList captions = {"行情", "挂单", "委托", "条件预埋", "挂单处理",
                                  "成交", "持仓", "资金", "合约",     "下单板"};
    // Collects every dock caption, so each expected caption is checked separately and reported by
    // name.
    QStringList found;
    for (QDockWidget *dock : window.findChildren<QDockWidget *>())
        found << dock->windowTitle();
    for (const QString &caption : captions)
        EXPECT_TRUE(found.contains(caption)) << caption.toStdString();
    // There are ten views, and the funds view comes first.
    EXPECT_EQ(window.viewTable().size(), 10);
    EXPECT_EQ(window.viewTable().first()->objectName(), QStringLiteral("viewMoney"));
    // The pending-orders panel cannot float, while the pending-processing panel can.
    EXPECT_FALSE(window.dockPanel("dckpnlguadan")->features() & QDockWidget::DockWidgetFloatable);
    EXPECT_TRUE(window.dockPanel("dckPnlNotTradeProcess")->features() &
                QDockWidget::DockWidgetFloatable);
}

// Pending-grid rows keyed by order number: account, status, price, remaining volume.
struct PendingRow
{
    const char *key;
    const char *account;
    const char *status;
    double price;
    int remaining;
};

// All rows are staged on one cache and applied together. The ASSERT returns only from this helper,
// so callers keep running after a failure.
void addPendingRows(RecordTableModel &pending, const QList<PendingRow> &rows)
{
    TblCache cache(pending.columnSet());
    for (const PendingRow &row : rows) {
        TblCacheEntry entry = cache.MakeEntry(QString::fromLatin1(row.key));
        entry.set(u"colNotTradeUserID", QString::fromLatin1(row.account));
        entry.set(u"colGuaDanStatus", QString::fromUtf8(row.status));
        entry.set(u"colGuaDanPrice", row.price);
        entry.set(u"colGuanDanNumberTotal", row.remaining);
        cache.StageInsert(std::move(entry));
    }
    ASSERT_TRUE(cache.ApplyTo(pending));
}

void setPendingStatus(RecordTableModel &pending, const char *key, const char *status)
{
    TblCache cache(pending.columnSet());
    TblCacheEntry entry = cache.MakeEntry(QString::fromLatin1(key));
    entry.set(u"colGuaDanStatus", QString::fromUtf8(status));
    // Stages an update for an existing key that carries only the status cell, then applies it.
    cache.StageUpdate(std::move(entry));
    ASSERT_TRUE(cache.ApplyTo(pending));
}

QStringList shownKeys(const QAbstractItemModel &shown)
{
    QStringList keys;
    // Reads the row key from column 0 of each shown row, in view order, so sorting and filtering
    // are both visible in the result.
    for (int row = 0; row < shown.rowCount(); ++row)
        keys << shown.index(row, 0).data(RecordTableModel::RowKeyRole).toString();
    return keys;
}

TEST_F(MainWindowTest, PendingGridEditorsComeFromThePolicyAndNeverWriteTheModel)
{
    using CellEditor = RecordGridDelegate::CellEditor;
    TfrmMain window(context());
    RecordTableModel *pending = window.model(GridId::GuaDan);
    // 3500.25 has more decimals than the editor shows.
    addPendingRows(*pending,
                   {{"1", "8001", "未成交", 3500.2, 3}, {"2", "8001", "未成交", 3500.25, 4}});
    QTableView *view = window.view(GridId::GuaDan);
    const QAbstractItemModel *shown = view->model();
    const int priceColumn = pending->columnOf(u"colGuaDanPrice");
    const int volumeColumn = pending->columnOf(u"colGuanDanNumberTotal");
    const QModelIndex price = shown->index(1, priceColumn); // key "1", newest first
    const QModelIndex volume = shown->index(1, volumeColumn);
    ASSERT_EQ(price.data(RecordTableModel::RowKeyRole).toString(), QStringLiteral("1"));

    // Without a policy nothing opens, though the column is editable.
    ASSERT_TRUE(shown->flags(price) & Qt::ItemIsEditable);
    view->edit(price);
    EXPECT_EQ(view->indexWidget(price), nullptr);

    QList<QModelIndex> asked;
    struct Commit
    {
        QModelIndex index;
        CellEditor::Kind kind;
        double value;
    };
    QList<Commit> commits;
    window.gridDelegate(GridId::GuaDan)
        ->setCellEditing(
            [&](const QModelIndex &index) -> std::optional<CellEditor> {
                // The policy is asked with the view's index, and the test records each request.
                asked << index;
                // Refuses only the volume cell of row 0, which holds key "2".
                if (index.column() == volumeColumn && index.row() == 0)
                    return std::nullopt;
                CellEditor editor;
                editor.kind = index.column() == volumeColumn ? CellEditor::Kind::Volume
                                                             : CellEditor::Kind::Price;
                // The editor starts from the raw value: 3500.2 for key "1" and 3500.25 for key
                // "2", even though one decimal is shown.
                editor.value = index.data(RecordTableModel::RawValueRole).toDouble();
                editor.step = editor.kind == CellEditor::Kind::Price ? 0.2 : 1;
                editor.decimals = editor.kind == CellEditor::Kind::Price ? 1 : 0;
                editor.maximum = 1e6;
                return editor;
            },
            [&](const QModelIndex &index, const CellEditor &editor, double value) {
                // Commits are only recorded; the handler never writes to the model, which the
                // checks on the stored cells below confirm.
                commits << Commit{index, editor.kind, value};
            });

    // Refused: asked with the view's index, no editor.
    const QModelIndex refused = shown->index(0, volumeColumn);
    view->edit(refused);
    EXPECT_EQ(view->indexWidget(refused), nullptr);
    // A refused cell still counts as one request, made with the view's own index.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), refused);

    // Ends an edit with Return after `change` and waits until the editor is gone.
    const auto finishEdit = [&](const QModelIndex &index,
                                const std::function<void(QWidget *)> &change) {
        // Returns false if no editor opens. Otherwise it applies the change, presses Return, and
        // returns true once the editor widget has gone within WaitMs.
        view->edit(index);
        QWidget *editor = view->indexWidget(index);
        if (!editor)
            return false;
        change(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        return waitUntil([&] { return view->indexWidget(index) == nullptr; });
    };

    // A changed price reaches the handler; the cell keeps the store's value.
    ASSERT_TRUE(finishEdit(price, [&](QWidget *editor) {
        auto *box = qobject_cast<QDoubleSpinBox *>(editor);
        ASSERT_NE(box, nullptr);
        EXPECT_DOUBLE_EQ(box->singleStep(), 0.2);
        EXPECT_EQ(box->decimals(), 1);
        EXPECT_DOUBLE_EQ(box->value(), 3500.2);
        // Two steps of 0.2 from 3500.2 give 3500.6, the value the commit handler receives.
        box->stepBy(2);
    }));
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits[0].index, price);
    EXPECT_EQ(commits[0].kind, CellEditor::Kind::Price);
    EXPECT_NEAR(commits[0].value, 3500.6, 1e-9);
    // The stored cell keeps 3500.2; only the handler saw the new price.
    EXPECT_DOUBLE_EQ(pending->cell(pending->rowOfKey("1"), priceColumn).toDouble(), 3500.2);

    // Left alone, nothing is called: also when the shown value was rounded (3500.25 -> 3500.2).
    for (const QModelIndex &index : {price, shown->index(0, priceColumn), volume})
        ASSERT_TRUE(finishEdit(index, [](QWidget *) {}));
    // Opening and closing an editor without changes commits nothing. This also holds for key "2",
    // whose shown value differs from the raw 3500.25.
    EXPECT_EQ(commits.size(), 1);

    // A volume edits as a whole number.
    ASSERT_TRUE(finishEdit(volume, [&](QWidget *editor) {
        auto *box = qobject_cast<QSpinBox *>(editor);
        ASSERT_NE(box, nullptr);
        // The volume editor is a QSpinBox starting at the remaining volume, 3.
        EXPECT_EQ(box->value(), 3);
        box->setValue(5);
    }));
    ASSERT_EQ(commits.size(), 2);
    EXPECT_EQ(commits[1].kind, CellEditor::Kind::Volume);
    EXPECT_EQ(commits[1].value, 5.0);
    // The model still holds 3 after the commit of 5.
    EXPECT_EQ(pending->cell(pending->rowOfKey("1"), volumeColumn).toInt(), 3);

    // The store updating the edited cell keeps what the operator typed.
    ASSERT_TRUE(finishEdit(price, [&](QWidget *editor) {
        auto *box = qobject_cast<QDoubleSpinBox *>(editor);
        box->setValue(3499.8);
        // The store changes the same cell while the editor is open; the editor keeps the
        // operator's 3499.8 rather than taking the store's 3600.
        pending->setCell(pending->rowOfKey("1"), priceColumn, 3600.0);
        EXPECT_DOUBLE_EQ(box->value(), 3499.8);
    }));
    ASSERT_EQ(commits.size(), 3);
    EXPECT_DOUBLE_EQ(commits[2].value, 3499.8);
}

TEST_F(MainWindowTest, FirstShowWidensCutColumnsUnlessWidthsWereSaved)
{
    const int status = GridCatalog::columns(GridId::GuaDan).indexOf(u"colGuaDanStatus");
    const char *longStatus = "部分成交还在队列中部分成交";
    // Measured in a separate, throwaway window at the default font, so that width is the baseline
    // for the fitted-column checks.
    const int longStatusWidth = [&] {
        TfrmMain window(context());
        return window.view(GridId::GuaDan)
            ->fontMetrics()
            .horizontalAdvance(QString::fromUtf8(longStatus));
    }();
    {
        TfrmMain window(context());
        QHeaderView *header = window.view(GridId::GuaDan)->horizontalHeader();
        // A larger system font cuts the captions at their designed widths.
        QFont large = header->font();
        // A 24-pixel header font makes some visible sections narrower than their size hints.
        large.setPixelSize(24);
        header->setFont(large);
        QList<int> cut;
        for (int c = 0; c < header->count(); ++c) {
            if (!header->isSectionHidden(c) && header->sectionSize(c) < header->sectionSizeHint(c))
                cut << c;
        }
        ASSERT_FALSE(cut.isEmpty());
        // The first show widens every cut section to at least its hint, and the quote board is
        // tall enough for eight 20-pixel rows.
        window.show();
        for (int c : cut)
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
        // The quote board shows the default group's eight rows.
        EXPECT_GE(window.view(GridId::Info)->viewport()->height(), 8 * 20);

        // The first rows widen their columns; later ones do not.
        RecordTableModel *pending = window.model(GridId::GuaDan);
        addPendingRows(*pending, {{"1", "8001", longStatus, 1, 1}});
        // The first rows widen the status column past the long text's width.
        const int fitted = header->sectionSize(status);
        EXPECT_GT(fitted, longStatusWidth);
        // A longer status arriving later leaves the width as it is.
        addPendingRows(*pending, {{"2", "8001", "部分成交还在队列中部分成交部分成交", 1, 1}});
        EXPECT_EQ(header->sectionSize(status), fitted);

        // A width of 40 is saved and must then win over any fitting.
        header->resizeSection(status, 40);
        window.saveAtExit(nullptr);
    }
    {
        // Saved widths win, before and after rows come.
        TfrmMain window(context());
        window.restoreLayouts();
        // With saved widths restored before the first show, neither the show nor new rows change
        // the status width.
        window.show();
        QHeaderView *header = window.view(GridId::GuaDan)->horizontalHeader();
        EXPECT_EQ(header->sectionSize(status), 40);
        addPendingRows(*window.model(GridId::GuaDan), {{"1", "8001", longStatus, 1, 1}});
        EXPECT_EQ(header->sectionSize(status), 40);
    }
    {
        // Rows already there at the first show count.
        ASSERT_TRUE(QFile::remove(home.filePath("ini/DataShowList.ini")));
        TfrmMain window(context());
        // Without a column file, rows that are already present at the first show still widen the
        // status column.
        addPendingRows(*window.model(GridId::GuaDan), {{"1", "8001", longStatus, 1, 1}});
        window.restoreLayouts();
        window.show();
        EXPECT_GT(window.view(GridId::GuaDan)->horizontalHeader()->sectionSize(status),
                  longStatusWidth);
    }
}

TEST_F(MainWindowTest, RowFiltersNarrowTheGridsUntilShowAll)
{
    TfrmMain window(context());
    RecordTableModel *pending = window.model(GridId::GuaDan);
    addPendingRows(*pending, {{"1", "8001", "未成交", 1, 1},
                              {"2", "8002", "未成交", 1, 1},
                              {"3", "8001", "已撤单", 1, 1},
                              {"4", "8001", "部分成交", 1, 1}});
    const QAbstractItemModel *shown = window.view(GridId::GuaDan)->model();
    const int account = pending->columnOf(u"colNotTradeUserID");
    const int status = pending->columnOf(u"colGuaDanStatus");
    // Keeps 8001 rows whose status contains "成交". Key 1 ("未成交") and key 4 ("部分成交") pass; key 3
    // ("已撤单") and key 2 (account 8002) do not.
    window.setRowFilter(GridId::GuaDan, [&](const RecordTableModel &records, int row) {
        return records.cell(row, account).toString() == QStringLiteral("8001") &&
               records.cell(row, status).toString().contains(QStringLiteral("成交"));
    });
    EXPECT_TRUE(window.hasRowFilter(GridId::GuaDan));
    // Filtering keeps the newest-first order, so key 4 comes before key 1.
    EXPECT_EQ(shownKeys(*shown), (QStringList{"4", "1"})); // still newest first

    // Rows changed later are filtered again.
    setPendingStatus(*pending, "3", "未成交");
    setPendingStatus(*pending, "1", "全部撤单");
    // After the updates, key 3 now contains "成交" and joins, and key 1's "全部撤单" no longer matches,
    // so it drops out.
    EXPECT_EQ(shownKeys(*shown), (QStringList{"4", "3"}));

    // The show-all button clears the pending grid's filter and brings back all four rows.
    window.findChild<QPushButton *>(QStringLiteral("btnShowAll"))->click();
    EXPECT_FALSE(window.hasRowFilter(GridId::GuaDan));
    EXPECT_EQ(shownKeys(*shown), (QStringList{"4", "3", "2", "1"}));

    // Each grid's "显示所有数据(&S)" clears that grid's filter only; "显示所有列表信息" all.
    const auto none = [](const RecordTableModel &, int) { return false; };
    // Every record grid gets a filter that rejects all rows, so each menu below can be checked
    // against the others.
    for (GridId id : GridCatalog::recordGrids())
        window.setRowFilter(id, none);
    EXPECT_EQ(shown->rowCount(), 0);
    using Menu = GridPopupMenus::Menu;
    const std::pair<GridId, Menu> menus[] = {
        {GridId::Money, Menu::Funds},
        {GridId::GuaDan, Menu::PendingOrders},
        {GridId::WeiTuo, Menu::Orders},
        {GridId::ParkedOrder, Menu::ParkedOrders},
        {GridId::ChengJiaoDetail, Menu::TradeDetail},
        {GridId::ChengJiaoCollect, Menu::TradeSummary},
        {GridId::ChiCangCollect, Menu::PositionSummary},
        {GridId::ChiCangDetail, Menu::PositionDetail},
        {GridId::ChiCangGroup, Menu::Combination},
        {GridId::HeYue, Menu::Instruments},
    };
    for (const auto &[id, menu] : menus) {
        // Names the menu under test in any failure message from this loop iteration.
        SCOPED_TRACE(GridPopupMenus::objectName(menu).toStdString());
        QAction *showAll =
            GridPopupMenus::action(window.popupMenu(menu), QStringLiteral("显示所有数据(&S)"));
        ASSERT_NE(showAll, nullptr);
        showAll->trigger();
        // Each menu's show-all item clears only its own grid's filter; every other grid keeps its
        // filter.
        for (GridId other : GridCatalog::recordGrids())
            EXPECT_EQ(window.hasRowFilter(other), other != id);
        // The filter is restored so the next iteration starts with every grid filtered.
        window.setRowFilter(id, none);
    }
    window.setRowFilter(GridId::GuaDan, none);
    // The funds menu's list-wide item clears the filter on every grid at once.
    GridPopupMenus::action(window.popupMenu(Menu::Funds), QStringLiteral("显示所有列表信息"))
        ->trigger();
    for (GridId id : GridCatalog::recordGrids())
        EXPECT_FALSE(window.hasRowFilter(id));
    EXPECT_EQ(shown->rowCount(), 4);
}

} // namespace
