/*
 * Tests for start-up, the login cancel, the exit question and the shutdown order of the
 * application. They also cover the default instrument group and orders sent from the order panel.
 * `ApplicationTest` fixtures share `m_app`, a `m_fake` trader API that counts calls by name and
 * delivers records, a `m_prompter` that answers questions from a queue, and `m_endedWith`, which
 * the close tests expect to read -1 until the process ends and then the exit code. A test queues
 * an answer on `m_prompter` before each `close()`, because the exit question is asked inside that
 * call.
 */
#include "app/Application.h"
#include "AppFixture.h"

#include "addition/TAdditionManager.h"
#include "app/MainWindowFactory.h"
#include "app/ShutdownSequence.h"
#include "config/DataFile.h"
#include "config/DataFileKeys.h"
#include "config/MachineKey.h"
#include "forms/TfrmMain.h"
#include "gateway/Gateway.h"
#include "gateway/GbkText.h"
#include "gateway/testing/FakeTraderApi.h"
#include "market/TEleInstrument.h"
#include "market/THeyueList.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "panels/TOrderPanel.h"
#include "session/SessionContext.h"
#include "session/TFrmLogin.h"
#include "session/testing/ScriptedPrompter.h"
#include "session/worker/ThdAccount.h"
#include <QPushButton>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace velmora;
using velmora::test::ApplicationTest;
using velmora::test::instrument;
using velmora::test::waitFor;

namespace {

// The steps are set in the order 9, 0, 4, 6, yet they run as 0, 4, 41, 6, 9, so `run()` follows
// the step order of `ShutdownSequence` and not the order of the `setStep` calls. The throw in the
// destroy-library action does not skip the 41 action added to the same step, nor any later step.
TEST(ShutdownSequence, EveryStepRunsInOrderEvenAfterAFailure)
{
    ShutdownSequence sequence;
    std::vector<int> ran;
    sequence.setStep(ShutdownSequence::HideTrayIcon, [&] { ran.push_back(9); });
    sequence.setStep(ShutdownSequence::StopTimers, [&] { ran.push_back(0); });
    sequence.setStep(ShutdownSequence::DestroyLibrary, [&] {
        ran.push_back(4);
        throw std::runtime_error("library gone");
    });
    sequence.addToStep(ShutdownSequence::DestroyLibrary, [&] { ran.push_back(41); });
    sequence.setStep(ShutdownSequence::StopWorker, [&] { ran.push_back(6); });
    // `run()` returns one name per failed step, so one throwing step gives a single-entry list.
    const QStringList failed = sequence.run();
    EXPECT_EQ(ran, (std::vector<int>{0, 4, 41, 6, 9}));
    EXPECT_EQ(failed, QStringList{"destroy library"});
}

// With a "no" answer `confirmExit` returns false after exactly one yes/no question, and the system
// name passed in is built into its text.
TEST(ShutdownSequence, ExitQuestionNamesTheSystem)
{
    ScriptedPrompter prompter;
    prompter.answer(false);
    EXPECT_FALSE(ShutdownSequence::confirmExit(prompter, QStringLiteral("velmora")));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().text, QStringLiteral("确定要退出velmora吗?"));
    EXPECT_EQ(prompter.shown().first().caption, QStringLiteral("系统退出"));
    EXPECT_EQ(prompter.shown().first().kind, ScriptedPrompter::Kind::YesNo);
}

// The zero-delay timer fires only once `run()` has entered the event loop and shown the login
// window, so the exit button exists when it is clicked.
TEST_F(ApplicationTest, CancellingTheLoginLeavesNoMainWindow)
{
    QTimer::singleShot(0, [this] {
        m_app.loginWindow()->findChild<QPushButton *>(QStringLiteral("btnExit"))->click();
    });
    // A cancelled login still ends `run()` with 0, but no main window is built, no login request
    // reaches the trader API and the addition manager is never created.
    EXPECT_EQ(m_app.run(), 0);
    EXPECT_EQ(m_app.mainWindow(), nullptr);
    EXPECT_TRUE(m_app.gateway()->flags().quitting.load());
    EXPECT_EQ(m_fake.callCount(QStringLiteral("ReqUserLogin")), 0);
    EXPECT_EQ(TAdditionManager::instance(), nullptr);
    // the shipped default password hint of a fresh account file is not shown: it exists
    EXPECT_TRUE(m_app.session()->accountFileExisted());
}

// `startUp()` gets through the login, so the main window, the worker and the addition manager
// exist before the closes below.
TEST_F(ApplicationTest, MainWindowShowsThenNoKeepsItAndYesShutsDown)
{
    startUp();
    EXPECT_EQ(m_app.mainWindow()->windowTitle(), m_app.session()->settings().caption.sysCaption);
    EXPECT_TRUE(waitFor([&] { return m_guideShown; })); // a fresh home
    // right after the first show
    EXPECT_TRUE(waitFor([&] { return m_fake.callCount(QStringLiteral("setMessageHandle")) == 1; }));
    // These must exist here so that the checks after the second close show that shutdown cleared
    // them.
    ASSERT_NE(m_app.worker(), nullptr);
    ASSERT_NE(TAdditionManager::instance(), nullptr);

    // A "no" to the exit question keeps the window open, leaves `m_endedWith` at -1 and does not
    // set the quitting flag.
    m_prompter.answer(false);
    m_app.mainWindow()->close();
    EXPECT_TRUE(m_app.mainWindow()->isVisible());
    EXPECT_EQ(m_endedWith, -1);
    EXPECT_FALSE(m_app.gateway()->flags().quitting.load());

    // A "yes" runs the shutdown. The library is destroyed exactly once, the worker is gone, the
    // addition manager is cleared and the base configuration file is written under the home
    // folder.
    m_prompter.answer(true);
    m_app.mainWindow()->close();
    EXPECT_EQ(m_endedWith, 0);
    EXPECT_FALSE(m_app.mainWindow()->isVisible());
    EXPECT_TRUE(m_app.gateway()->flags().quitting.load());
    EXPECT_EQ(m_fake.callCount(QStringLiteral("destroyAndQuit")), 1);
    EXPECT_EQ(m_app.worker(), nullptr); // stopped within its bound
    EXPECT_EQ(TAdditionManager::instance(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(m_home.path() + QStringLiteral("/ini/BaseConfig.ini")));
    // Two yes/no questions in total, one for each `close()`, show that the refused close asked
    // too.
    const QList<ScriptedPrompter::Shown> questions =
        m_prompter.shown(ScriptedPrompter::Kind::YesNo);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0].caption, QStringLiteral("系统退出"));
}

// The extra action throws in the timer step, which runs first. The later destroy-library step
// still calls `destroyAndQuit` once and the process still ends with 0.
TEST_F(ApplicationTest, AFailingShutdownStepDoesNotStopTheProcessEnd)
{
    startUp();
    m_app.shutdownSequence().addToStep(ShutdownSequence::StopTimers,
                                       [] { throw std::runtime_error("timer"); });
    m_prompter.answer(true);
    m_app.mainWindow()->close();
    EXPECT_EQ(m_endedWith, 0);
    EXPECT_EQ(m_fake.callCount(QStringLiteral("destroyAndQuit")), 1);
}

// Three instruments on two exchanges are loaded so the default group has something to order.
TEST(MainWindowFactory, GroupFileLinesWinOverTheMadeUpDefaultGroup)
{
    TEleInstrument instruments;
    for (const CThostFtdcInstrumentField &record :
         {instrument("rb2701", "SHFE"), instrument("cu2701", "SHFE"), instrument("c2701", "DCE")})
        instruments.AddInstrument(&record);
    // Lines from a group file come back unchanged, even though IF2701 is not among the loaded
    // instruments.
    const QStringList file{QStringLiteral("[mine]IF2701;IF2701|")};
    EXPECT_EQ(MainWindowFactory::startGroupLines(file, instruments), file);

    // no file: the default group, exchanges taking turns
    const QList<THeyueList> groups =
        THeyueList::ParsedGroups(MainWindowFactory::startGroupLines({}, instruments));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].name(), THeyueList::kDefaultGroupName);
    QStringList codes;
    for (const TheyueItem &item : groups[0].items())
        codes.append(item.code);
    EXPECT_EQ(codes, (QStringList{"c2701", "cu2701", "rb2701"}));
}

// With no instruments there is still one group, holding zero items, so a group file can always be
// parsed from the result.
TEST(MainWindowFactory, DefaultGroupIsBoundedAndEmptyWithoutInstruments)
{
    TEleInstrument none;
    const QList<THeyueList> empty =
        THeyueList::ParsedGroups(MainWindowFactory::startGroupLines({}, none));
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].count(), 0);

    TEleInstrument many;
    // Three times `DefaultGroupSize` instruments on one exchange are loaded, and the group is
    // expected to hold exactly `DefaultGroupSize` of them.
    for (int i = 0; i < 3 * MainWindowFactory::DefaultGroupSize; ++i) {
        const QByteArray code = "x" + QByteArray::number(2700 + i);
        const CThostFtdcInstrumentField record = instrument(code.constData(), "CZCE");
        many.AddInstrument(&record);
    }
    const QList<THeyueList> bounded =
        THeyueList::ParsedGroups(MainWindowFactory::startGroupLines({}, many));
    EXPECT_EQ(bounded[0].count(), MainWindowFactory::DefaultGroupSize);
}

// The instruments go into the shared instrument table before `startUp()`, so the real main
// window's default group finds them.
TEST_F(ApplicationTest, RealMainWindowShowsQuotesAndAsksTheExitQuestionOnce)
{
    for (const CThostFtdcInstrumentField &record :
         {instrument("IF2701", "CFFEX"), instrument("rb2701", "SHFE")})
        TEleInstrument::instance().AddInstrument(&record);
    // The real factory replaces the fixture's default window, so this test runs against a
    // `TfrmMain`.
    m_app.setMainWindowFactory([this](Application::Services &services) {
        return MainWindowFactory::create(services, m_app);
    });
    startUp();
    auto *window = m_app.mainWindow();
    EXPECT_EQ(window->metaObject()->className(), QByteArray("velmora::TfrmMain"));
    // the default group puts the known instruments on the board and subscribes them
    EXPECT_GE(m_fake.callCount(QStringLiteral("SubscribeMarketData")), 1);
    QTableView *quotes = nullptr;
    // The quote board is found as a table view with at least two rows, one for each instrument
    // added above.
    for (QTableView *view : window->findChildren<QTableView *>()) {
        if (view->model() && view->model()->rowCount() >= 2)
            quotes = view;
    }
    ASSERT_NE(quotes, nullptr);

    m_prompter.answer(false);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(m_endedWith, -1);

    // The real window must still ask exactly one question per close, end with 0, stop the worker
    // and destroy the library once.
    m_prompter.answer(true);
    window->close();
    EXPECT_EQ(m_endedWith, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(m_app.gateway()->flags().quitting.load());
    EXPECT_EQ(m_fake.callCount(QStringLiteral("destroyAndQuit")), 1);
    EXPECT_EQ(m_app.worker(), nullptr);
    EXPECT_EQ(m_prompter.shown(ScriptedPrompter::Kind::YesNo).size(), 2); // once per close
    // The docking layout is saved on shutdown.
    EXPECT_TRUE(QFileInfo::exists(m_home.path() + QStringLiteral("/ini/Dock.ini")));
    // the made-up default group is not written back
    EXPECT_FALSE(QFileInfo::exists(m_home.path() + QStringLiteral("/ini/InstrumentGroup.ini")));
}

// The factory turns off the order confirmation in the services' settings, so the click below sends
// without a question.
TEST_F(ApplicationTest, OrderPanelSendsAnOrderThroughTheEngine)
{
    for (const CThostFtdcInstrumentField &record : {instrument("rb2701", "SHFE")})
        TEleInstrument::instance().AddInstrument(&record);
    m_app.setMainWindowFactory([this](Application::Services &services) {
        services.settings.base.confirmBeforeOrder = false;
        return MainWindowFactory::create(services, m_app);
    });
    startUp();
    auto *window = qobject_cast<TfrmMain *>(m_app.mainWindow());
    ASSERT_NE(window, nullptr);
    auto *panel = window->orderPanelPlace()->findChild<TOrderPanel *>();
    ASSERT_NE(panel, nullptr);
    // The online flag is set directly on the gateway after start-up, just before the order is
    // entered.
    m_app.gateway()->flags().online = true;

    // Direction and offset are passed as code strings, and the price and volume as text, as a user
    // would type them.
    panel->setBatch(false);
    panel->setAccountText(QStringLiteral("A1"));
    panel->setInstrumentText(QStringLiteral("rb2701"));
    panel->setDirectionCode(QStringLiteral("0"));
    panel->setOffsetCode(QStringLiteral("0"));
    panel->setPriceText(QStringLiteral("3300"));
    panel->setVolumeText(QStringLiteral("2"));
    panel->btnEnOrder()->click();
    // If the order is not sent, the failure message shows every text the prompter displayed, so a
    // refusal shown to the user appears in the test output.
    EXPECT_EQ(m_fake.callCount(QStringLiteral("ReqNormalOrderInsert")), 1)
        << m_prompter.texts().join('|').toStdString();

    m_prompter.answer(true);
    window->close();
    EXPECT_EQ(m_endedWith, 0);
}

// The account groups come from "userGroup.ini" at start-up, so a batch order names a saved group.
TEST_F(ApplicationTest, BatchOrderReachesTheMembersOfASavedGroup)
{
    // The group file is written before `startUp()` so the account groups loaded then contain G
    // with the single member A1.
    QFile groups(m_home.path() + QStringLiteral("/ini/userGroup.ini"));
    ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
    groups.write("[Group0]\ngroupname=G\ngroupRefer=A1\nmoneyRefer=0\nUserList=A1:1;\n");
    groups.close();
    for (const CThostFtdcInstrumentField &record : {instrument("rb2701", "SHFE")})
        TEleInstrument::instance().AddInstrument(&record);
    m_app.setMainWindowFactory([this](Application::Services &services) {
        services.settings.base.confirmBeforeOrder = false;
        return MainWindowFactory::create(services, m_app);
    });
    startUp();
    auto *window = qobject_cast<TfrmMain *>(m_app.mainWindow());
    ASSERT_NE(window, nullptr);
    auto *panel = window->orderPanelPlace()->findChild<TOrderPanel *>();
    ASSERT_NE(panel, nullptr);
    m_app.gateway()->flags().online = true;

    // In batch mode the account field names the group G and not an account.
    panel->setBatch(true);
    panel->setAccountText(QStringLiteral("G"));
    panel->setInstrumentText(QStringLiteral("rb2701"));
    panel->setDirectionCode(QStringLiteral("0"));
    panel->setOffsetCode(QStringLiteral("0"));
    panel->setPriceText(QStringLiteral("3300"));
    panel->setVolumeText(QStringLiteral("2"));
    panel->btnEnOrder()->click();
    ASSERT_EQ(m_fake.callCount(QStringLiteral("ReqNormalOrderInsert")), 1)
        << m_prompter.texts().join('|').toStdString();
    // Group G's only member is A1, so a 2-lot batch order gives one insert call for A1 with volume
    // 2.
    const QString call = m_fake.calls(QStringLiteral("ReqNormalOrderInsert")).back().text();
    EXPECT_TRUE(call.startsWith(QStringLiteral("ReqNormalOrderInsert(A1, rb2701, 0, 0, 2,")))
        << call.toStdString();

    m_prompter.answer(true);
    window->close();
}

// A click on a position row fills the order panel with that account and instrument.
TEST_F(ApplicationTest, PositionRowClickFillsTheOrderPanel)
{
    for (const CThostFtdcInstrumentField &record : {instrument("rb2701", "SHFE")})
        TEleInstrument::instance().AddInstrument(&record);
    m_app.setMainWindowFactory([this](Application::Services &services) {
        return MainWindowFactory::create(services, m_app);
    });
    startUp();
    auto *window = qobject_cast<TfrmMain *>(m_app.mainWindow());
    ASSERT_NE(window, nullptr);
    auto *panel = window->orderPanelPlace()->findChild<TOrderPanel *>();
    ASSERT_NE(panel, nullptr);

    // The position record starts zeroed, and only the fields the grid needs are filled.
    PositionSummaryField position{};
    qstrncpy(position.InstrumentID, "rb2701", sizeof position.InstrumentID);
    qstrncpy(position.ExchangeID, "SHFE", sizeof position.ExchangeID);
    position.Direction = '0';
    position.HedgeFlag = '1';
    position.TotalPosition = 3;
    position.TodayPosition = 3;
    position.ClosableFirst = 3;
    // The record is delivered for account A1, and the row is waited for because it reaches the
    // grid model asynchronously.
    m_fake.deliver(KindPositionSummary, position, QStringLiteral("A1"));
    RecordTableModel *positions = window->model(GridId::ChiCangCollect);
    ASSERT_NE(positions, nullptr);
    ASSERT_TRUE(waitFor([&] { return positions->rowCount() == 1; }));

    QTableView *view = window->view(GridId::ChiCangCollect);
    ASSERT_NE(view, nullptr);
    // The click signal is emitted directly on the first cell, without a mouse event.
    emit view->clicked(view->model()->index(0, 0));
    EXPECT_EQ(panel->accountText(), QStringLiteral("A1"));
    EXPECT_EQ(panel->instrumentText(), QStringLiteral("rb2701"));

    m_prompter.answer(true);
    window->close();
}

// A pending order built by hand is delivered, and the grid's cancel-all button must send one
// cancel request for it.
TEST_F(ApplicationTest, PendingOrderReachesItsGridAndCancelAllCancelsIt)
{
    m_app.setMainWindowFactory([this](Application::Services &services) {
        return MainWindowFactory::create(services, m_app);
    });
    startUp();
    auto *window = qobject_cast<TfrmMain *>(m_app.mainWindow());
    ASSERT_NE(window, nullptr);
    m_app.gateway()->flags().online = true;

    CThostFtdcOrderField order{};
    // `put` copies text into a fixed char field, bounded by the field's size.
    auto put = [](auto &field, const char *text) { qstrncpy(field, text, sizeof field); };
    put(order.InvestorID, "A1");
    put(order.InstrumentID, "rb2701");
    put(order.OrderRef, "1");
    put(order.ExchangeID, "SHFE");
    // The exchange order id keeps its leading spaces.
    put(order.OrderSysID, "      100001");
    put(order.InsertTime, "09:30:00");
    order.OrderPriceType = '2';
    order.Direction = '0';
    order.CombOffsetFlag[0] = '0';
    order.CombHedgeFlag[0] = '1';
    order.LimitPrice = 3300;
    order.VolumeTotalOriginal = 2;
    order.VolumeTotal = 2;
    order.ContingentCondition = '1';
    order.OrderStatus = '3'; // queued, nothing traded
    order.SequenceNo = 1;
    m_fake.deliver(KindOrder, order, QStringLiteral("A1"));
    RecordTableModel *pending = window->model(GridId::GuaDan);
    ASSERT_NE(pending, nullptr);
    ASSERT_TRUE(waitFor([&] { return pending->rowCount() == 1; }));

    auto *cancelAll = window->findChild<QPushButton *>(QStringLiteral("btnGuaDanCancelAll"));
    ASSERT_NE(cancelAll, nullptr);
    // This answer is taken by the cancel-all question, so the exit below needs its own answer.
    m_prompter.answer(true); // the cancel question
    cancelAll->click();
    EXPECT_EQ(m_fake.callCount(QStringLiteral("ReqCancelOrderAction")), 1)
        << m_prompter.texts().join('|').toStdString();

    // A default answer covers every question left, including the exit question, whatever the
    // cancel leaves queued.
    m_prompter.setDefaultAnswer(ScriptedPrompter::Answer{true, false});
    window->close();
    EXPECT_EQ(m_endedWith, 0);
}

} // namespace
