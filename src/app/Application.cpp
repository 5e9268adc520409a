/*
 * Runs the process phases and owns every program-wide object. start() starts the plug-in manager
 * and then prepare() builds the folders, trading library, audit trail, gateway, market core,
 * request road, session, connection state and login hooks before opening the login window. The
 * host's road and menu hooks are filled in later, as the road and the main window come into being.
 * An accepted login creates the main window and registers the shutdown steps, which runShutdown()
 * runs before ending the process through m_processEnd. The destructor tears objects down in order
 * for runs that never reached the shutdown.
 */
#include "app/Application.h"

#include "addition/TAdditionManager.h"
#include "addition/TadditionImpl.h"
#include "app/MainWindowFactory.h"
#include "config/SettingsFiles.h"
#include "config/SettingsStore.h"
#include "core/MarketCore.h"
#include "core/road/CloseLedger.h"
#include "core/road/RequestRoad.h"
#include "core/road/ServiceRequests.h"
#include "gateway/Gateway.h"
#include "gateway/LibraryLoader.h"
#include "market/TEleInstrument.h"
#include "orders/TReOrderManager.h"
#include "orders/ui/OrderPrompter.h"
#include "risk/AuditTrail.h"
#include "risk/RiskGate.h"
#include "session/LoginSequence.h"
#include "session/SessionContext.h"
#include "session/TFrmLogin.h"
#include "session/WidgetPrompter.h"
#include "session/worker/ConnectionState.h"
#include "session/worker/MainWindowMessage.h"
#include "session/worker/ThdAccount.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

// The total bound is the number of wait rounds multiplied by the milliseconds per round.
constexpr std::chrono::milliseconds
kWorkerStopWait(ShutdownSequence::WorkerWaitRounds *ShutdownSequence::WorkerWaitMilliseconds);

// Stops the worker within the shutdown's bound; a worker that does not end is left behind
// (destroying it would wait for it) and goes with the process.
void stopWorker(std::unique_ptr<ThdAccount> &worker)
{
    if (!worker)
        return;
    if (worker->stop(kWorkerStopWait))
        worker.reset();
    else
        (void)worker.release();
}

} // namespace

// The default process end flushes every C stream and then calls std::_Exit, which runs no
// destructors or atexit handlers, so ~Application is not reached after a shutdown.
Application::Application(Options options)
    : m_options(std::move(options)), m_mainWindowFactory([this](Services &services) {
          return velmora::MainWindowFactory::create(services, *this);
      }),
      m_reorderStarter(&TReOrderManager::StartReorderManager), m_processEnd([](int code) {
          std::fflush(nullptr);
          std::_Exit(code);
      })
{}

Application::~Application()
{
    // a run that ended without the shutdown (cancelled login, a test): quiet down in order,
    // nothing firing into the library while it goes down
    if (m_mainWindow && !m_shuttingDown)
        m_shutdown.runStep(ShutdownSequence::StopTimers);
    if (m_requests)
        m_requests->stop();
    if (m_market)
        m_market->loop().stop();
    if (m_gateway) {
        m_gateway->flags().quitting.store(true);
        m_gateway->control().destroyAndQuit();
    }
    // The worker is stopped only after the library was told to quit, and the plug-in manager is
    // freed before the windows are destroyed.
    stopWorker(m_worker);
    TAdditionManager::free();
    m_mainWindow.reset();
    m_login.reset();
}

Prompter &Application::prompter()
{
    // A test's prompter takes precedence; otherwise the widget prompter is created on first use,
    // so an error box works even before prepare().
    if (m_prompterOverride)
        return *m_prompterOverride;
    if (!m_widgetPrompter)
        m_widgetPrompter = std::make_unique<OrderPrompter>();
    return *m_widgetPrompter;
}

TFrmLogin *Application::loginWindow() const
{
    return m_login.get();
}

int Application::run()
{
    // Returns 1 when start-up fails; otherwise the loop's code, unless the shutdown ends the
    // process first.
    return start() ? QCoreApplication::exec() : 1;
}

bool Application::start()
{
    startAdditionHost();
    if (!prepare()) {
        // The manager started just before is freed again, so a failed start leaves no plug-in host
        // behind.
        TAdditionManager::free();
        return false;
    }
    // The connection is made before open(), which returns at once, so the message loop in run()
    // drives the login and delivers finished().
    connect(m_login.get(), &QDialog::finished, this, &Application::loginFinished);
    m_login->open();
    return true;
}

void Application::loginFinished(int result)
{
    // Every result other than Accepted, such as a cancel or a close, ends the login phase and the
    // loop with code 0.
    if (result != QDialog::Accepted) {
        endLoginPhase();
        QCoreApplication::exit(0);
        return;
    }
    createMainWindow();
    // this runs inside the login window's own signal
    m_login.release()->deleteLater();
    m_mainWindow->show();
    // A zero-delay timer runs the first-run action after this signal returns and the window has
    // been shown.
    if (m_firstRun && m_firstRunAction)
        QTimer::singleShot(0, this, m_firstRunAction);
}

bool Application::startAdditionHost()
{
    auto host = std::make_unique<TadditionImpl>();
    TadditionImpl::Services &services = host->services();
    services.activeAccountIds = [this] {
        // The session is read at call time, so calls made before prepare() get an empty list.
        return m_session ? m_session->accounts().activeAccountIds() : QStringList();
    };
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absolutePath();
    if (!TAdditionManager::start(std::move(host), QString::fromLatin1(Version), folder)) {
        prompter().error(QStringLiteral("插件管理器初始化失败"), QStringLiteral("插件管理问题"));
        return false;
    }
    if (m_reorderStarter)
        m_reorderStarter(&velmoraAdditionCommand);
    return true;
}

bool Application::prepare()
{
    m_home = HomeFolder::resolve(m_options.home);
    m_home.ensureFolders();
    // The first-run test looks for the base settings file before the settings store exists.
    m_firstRun = !QFileInfo::exists(m_home.iniFile(QString::fromLatin1(SettingsFiles::BaseConfig)));
    m_store = std::make_unique<SettingsStore>(m_settings, m_home);

    const TraderApiTable *table = m_tableOverride;
    // A table given by a test skips loading the library, which leaves m_loader null and the
    // library path empty.
    if (!table) {
        m_loader = std::make_unique<LibraryLoader>();
        if (!m_loader->load(m_options.traderApi)) {
            prompter().error(QStringLiteral("交易接口加载失败") + QLatin1Char('\n') +
                             m_loader->errorString());
            return false;
        }
        table = m_loader->table();
        // the simulated broker keeps its books below the home folder
        if (LibraryLoader::SetDataDirectoryFn setDirectory = m_loader->setDataDirectory())
            setDirectory(QFile::encodeName(m_home.root()).constData());
    }
    // The trail's writer runs from here to the end: order records and trades are tapped as
    // they arrive, during the login too.
    m_audit = std::make_unique<AuditTrail>(m_home.logDir());
    // The audit trail is started before the gateway because the delivery taps write into it.
    m_audit->start();
    // The close ledger sees the order records as they arrive, to know when the broker's books
    // hold a close it claimed.
    m_taps = std::make_unique<DeliveryTapsPair>(*m_audit, m_closes);
    m_gateway = std::make_unique<Gateway>(table, *m_taps);
    // before the login and the road (its price band reads the book): the start-up's position
    // replies already own their quotes
    m_market = std::make_unique<MarketCore>(m_gateway->control());
    // the chase scan runs beside the ticks, never behind the GUI thread or the worker
    m_market->loop().every(std::chrono::milliseconds(10), [] {
        if (std::shared_ptr<TReOrderManager> manager = TReOrderManager::instance())
            manager->ScanChases();
    });
    m_risk = std::make_unique<RiskGate>();
    m_road = std::make_unique<RequestRoad>(m_gateway->control(), *m_risk, m_lock,
                                           TEleInstrument::instance(), m_market->book(), *m_audit,
                                           m_gateway->arrivals(), m_events, m_closes);
    m_requests = std::make_unique<ServiceRequests>(*m_road, m_gateway->control());
    // The plug-in host (started before) reaches the library along the road from now on.
    if (TAdditionManager *manager = TAdditionManager::instance()) {
        // Only a TadditionImpl host gets the road, and until this point its clearPosition returns
        // 0.
        if (auto *host = dynamic_cast<TadditionImpl *>(manager->host()))
            host->services().road = m_road.get();
    }

    m_session = std::make_unique<SessionContext>(m_home, m_settings, m_store.get());
    // Without an explicit path, the shipped address book is Server.dat beside the executable.
    const QString shipped =
        m_shippedAddressBook.isEmpty()
            ? QCoreApplication::applicationDirPath() + QStringLiteral("/Server.dat")
            : m_shippedAddressBook;
    m_session->prepare(shipped);

    SessionFlags &flags = m_gateway->flags();
    m_connection = std::make_unique<ConnectionState>(
        flags,
        [this] {
            QList<ConnectionState::AccountState> states;
            const TAccountlist &accounts = m_session->accounts();
            // Each call builds a fresh snapshot of every account in the session's list.
            for (int i = 0; i < accounts.size(); ++i) {
                const TAccount *account = accounts.at(i);
                states.append({account->accountId(), account->isActive(), account->loginState()});
            }
            return states;
        },
        [this](std::uint16_t message, const QString &accountId) {
            postToMainWindow(message, accountId);
        });

    m_sequence = std::make_unique<LoginSequence>(*m_session, *m_gateway);
    LoginSequence::Hooks hooks;
    hooks.createWorker = [this] { return createWorker(); };
    hooks.postToMainWindow = [this](std::uint16_t message, const QString &accountId) {
        postToMainWindow(message, accountId);
    };
    hooks.loginReply = [this](const CThostFtdcRspUserLoginField &reply, const QDateTime &arrival) {
        m_clocks.setLoginReply(reply, arrival);
    };
    hooks.testOnline = [this] { m_connection->testOnline(); };
    // The hooks are stored first and then installed.
    m_sequence->setHooks(std::move(hooks));
    m_sequence->installHooks();
    m_gateway->callback().updateHooks([this](DeliveryHooks &deliveryHooks) {
        deliveryHooks.postToMainWindow = [this](std::uint16_t message, const QString &accountId) {
            postToMainWindow(message, accountId);
        };
        deliveryHooks.exchangeStatus = [this](const DeliveryItem &delivery) {
            m_connection->exchangeStatus(delivery);
        };
        deliveryHooks.instrumentArrived = [](const CThostFtdcInstrumentField &instrument,
                                             const QString &) {
            TEleInstrument::instance().AddInstrument(&instrument);
        };
        deliveryHooks.positionSummary =
            [held = &m_market->held()](const QString &accountId,
                                       const PositionSummaryField &position) {
                held->take(accountId, position);
            };
        // copied at once, never waiting for any other thread
        deliveryHooks.marketData =
            [ticks = &m_market->ticks()](const CThostFtdcDepthMarketDataField *record,
                                         const QString &) { ticks->take(*record); };
    });

    m_login = std::make_unique<TFrmLogin>(*m_session, *m_sequence, prompter());
    // The login window owns message boxes until createMainWindow() moves them to the main window.
    if (auto *widgetPrompter = dynamic_cast<WidgetPrompter *>(&prompter()))
        widgetPrompter->setOwner(m_login.get());
    return true;
}

void Application::endLoginPhase()
{
    if (m_gateway) {
        m_gateway->flags().quitting.store(true);
        m_gateway->control().destroyAndQuit();
    }
    stopWorker(m_worker);
    TAdditionManager::free();
}

bool Application::createWorker()
{
    // Repeated calls keep the existing worker and still report success.
    if (m_worker)
        return true;
    auto worker = std::make_unique<ThdAccount>(
        m_gateway->queues(), m_gateway->flags(), m_consumers,
        [this](MessageEnvelope *envelope) { m_gateway->control().FreeMessageData(envelope); },
        this);
    // The plug-in tick is set before start(), so every worker round fires AdditionEventWorkerRound
    // with 0.
    worker->setPluginTick([] { TAdditionManager::fire(AdditionEventWorkerRound, 0); });
    worker->start();
    // The worker is stored only once it has started.
    m_worker = std::move(worker);
    return true;
}

void Application::postToMainWindow(std::uint16_t message, const QString &accountId)
{
    // from the library's threads: the handler runs on the GUI thread
    QMetaObject::invokeMethod(
        this,
        [this, message, accountId] {
            if (m_messageHandler && m_mainWindow)
                m_messageHandler(message, accountId);
        },
        Qt::QueuedConnection);
}

void Application::createMainWindow()
{
    // The main window's services refer to objects this application owns, so those objects must
    // outlive the window.
    m_services = std::unique_ptr<Services>(
        new Services{*m_session, *m_gateway, m_settings, *m_store, prompter(), m_shutdown, m_clocks,
                     *m_connection, *m_road, m_lock, *m_risk, m_events, *m_requests, *m_market,
                     [this](DeliveryConsumers *consumers) { m_consumers.setTarget(consumers); },
                     [this](MessageHandler handler) { m_messageHandler = std::move(handler); },
                     [](std::function<QMenu *(int)> menus) {
                         // The manager is looked up at call time; when it has already been freed,
                         // the menus are not passed on.
                         if (TAdditionManager *manager = TAdditionManager::instance()) {
                             if (auto *host = dynamic_cast<TadditionImpl *>(manager->host()))
                                 host->services().menu = std::move(menus);
                         }
                     },
                     m_loader ? m_loader->libraryPath() : QString()});
    m_mainWindow = m_mainWindowFactory(*m_services);
    m_mainWindow->setWindowTitle(m_settings.caption.sysCaption);
    // The filter catches the window's first show and its close.
    m_mainWindow->installEventFilter(this);
    m_gateway->flags().mainWindowExists.store(true);
    if (auto *widgetPrompter = dynamic_cast<WidgetPrompter *>(&prompter()))
        widgetPrompter->setOwner(m_mainWindow.get());
    // The shutdown steps are added after the factory, which registers the window's own steps while
    // creating it.
    fillShutdownSteps();
}

void Application::fillShutdownSteps()
{
    // first: no armed order fires and no chase is scanned while the rest goes down
    m_shutdown.addToStep(ShutdownSequence::StopTimers, [this] { m_market->loop().stop(); });
    m_shutdown.addToStep(ShutdownSequence::DestroyLibrary, [this] {
        // Request repeats stop before the library is destroyed.
        m_requests->stop(); // a request still being repeated ends at its next pause
        m_gateway->control().destroyAndQuit();
    });
    m_shutdown.addToStep(ShutdownSequence::StopWorker, [this] { stopWorker(m_worker); });
    m_shutdown.addToStep(ShutdownSequence::FreeAdditionHost, [] { TAdditionManager::free(); });
    // after the worker and the library: nothing is delivered or sent any more
    m_shutdown.addToStep(ShutdownSequence::FreeObjects, [this] { m_audit->stop(); });
}

void Application::reportWiringGaps(const QStringList &gaps)
{
    m_wiringGaps = gaps;
    // Gaps are logged only when there are any.
    if (!gaps.isEmpty())
        qCritical("velmora: started without %s", qPrintable(gaps.join(QStringLiteral(", "))));
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    if (m_mainWindow && watched == m_mainWindow.get()) {
        // m_mainWindowShown limits this to the first show.
        if (event->type() == QEvent::Show && !m_mainWindowShown) {
            m_mainWindowShown = true;
            // after the show event: changing window flags re-creates the window
            QTimer::singleShot(0, this, [this] { mainWindowFirstShown(); });
        } else if (event->type() == QEvent::Close && m_filterClose) {
            // The close is ignored and filtered out; when the operator answers no, the window
            // stays open.
            event->ignore();
            requestClose();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Application::mainWindowFirstShown()
{
    if (!m_mainWindow)
        return;
    if (m_settings.base.windowsTop) {
        // Changing the window flag hides the window, so it is shown again.
        m_mainWindow->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_mainWindow->show();
    }
    m_gateway->flags().mainWindowShown.store(true);
    if (m_worker)
        m_worker->wake();
    // The native window id becomes the message handle for each active account.
    void *handle = reinterpret_cast<void *>(m_mainWindow->winId());
    for (const QString &accountId : m_session->accounts().activeAccountIds())
        m_gateway->control().setMessageHandle(accountId, handle);
}

bool Application::requestClose()
{
    // Once the shutdown has begun, a further close is accepted without asking again.
    if (m_shuttingDown)
        return true;
    if (!ShutdownSequence::confirmExit(prompter(), m_settings.caption.sysCaption))
        return false;
    runShutdown();
    return true;
}

void Application::runShutdown()
{
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    if (m_mainWindow)
        m_mainWindow->hide();
    // Quitting is flagged before any step runs.
    if (m_gateway)
        m_gateway->flags().quitting.store(true);
    m_shutdown.run();
    // With a process end set by a test, this returns instead of ending the process.
    m_processEnd(0);
}

} // namespace velmora
