#pragma once

#include "addition/AdditionCommands.h"
#include "app/ForwardingConsumers.h"
#include "app/ShutdownSequence.h"
#include "config/HomeFolder.h"
#include "config/Settings.h"
#include "core/road/CloseLedger.h"
#include "core/road/EventSink.h"
#include "core/road/LockState.h"
#include "gateway/TraderApi.h"
#include "session/worker/ExchangeClocks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QMainWindow;
class QMenu;

namespace velmora {

class AuditTrail;
class ConnectionState;
class Gateway;
class MarketCore;
class LibraryLoader;
class LoginSequence;
class Prompter;
class RequestRoad;
class RiskGate;
class ServiceRequests;
class SessionContext;
class SettingsStore;
class TFrmLogin;
class ThdAccount;

// The process phases: preparation and login, trading, shutdown.
//
// start() performs start-up in order: the plug-in host, the program-wide objects (home folder,
// settings, trading library, address book, account list), then opens the login window
// (modal, without an event loop of its own). When the login closes with OK the main window
// is made and shown, and on a first run the setting guide opens over it; a cancelled login
// ends the message loop. run() is start() and the message loop. Closing the main window asks
// the exit question and runs the shutdown, which ends the process at once.
class Application : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *Version = "1.7.1";

    struct Options
    {
        QString home;      // --home; empty: VELMORA_HOME, beside the executable, XDG
        QString traderApi; // --traderapi; empty: VELMORA_TRADERAPI, beside the executable
    };

    // Handles a message posted to the main window (numbers of MainWindowMessage).
    using MessageHandler = std::function<void(std::uint16_t message, const QString &accountId)>;

    // What the main window is made with.
    struct Services
    {
        SessionContext &session;
        Gateway &gateway;
        Settings &settings;
        SettingsStore &store;
        Prompter &prompter;
        ShutdownSequence &shutdown;
        ExchangeClocks &clocks;
        ConnectionState &connection;
        // Every request to the library goes along the road: the lock flag it reads (the screen
        // lock writes it), the pre-trade limits and the event line the window attaches.
        RequestRoad &road;
        LockState &lock;
        RiskGate &risk;
        EventLineRelay &events;
        // Transfers, password changes and the account queries, repeated off the GUI thread.
        ServiceRequests &requests;
        // Market data: the core tick thread, the latest ticks, the hand-over to the windows and
        // who wants quotes of which instrument (the held instruments own theirs from the
        // login on).
        MarketCore &market;
        // The stores the session worker hands its records to.
        std::function<void(DeliveryConsumers *consumers)> setConsumers;
        // The receiver of the main window's messages (1155, 1157, 1247, 1248, 1825-1829).
        std::function<void(MessageHandler handler)> setMessageHandler;
        // The menus plug-ins may add items to (selector 0: the funds grid's context menu).
        std::function<void(std::function<QMenu *(int selector)> menus)> setAdditionMenus;
        // The trading library loaded (the about box); empty when none came from a file.
        QString tradingLibraryPath;
    };
    // Makes the main window after the login. The window loads the settings files
    // (store.loadAll()) at the point of its creation where they belong, adds its own steps
    // (timers, layouts, event log, its objects) to the shutdown and saves the settings there.
    // By default the terminal's own window (MainWindowFactory); a test may wrap it to change
    // settings after they were read.
    using MainWindowFactory = std::function<std::unique_ptr<QMainWindow>(Services &services)>;
    // The automatic re-order manager, started with the plug-in command entry.
    using ReorderStarter = std::function<void(VelmoraAdditionCommandEntry entry)>;

    explicit Application(Options options);
    ~Application() override;

    void setMainWindowFactory(MainWindowFactory factory)
    {
        m_mainWindowFactory = std::move(factory);
    }
    // The collaborators the main window's parts were made without (see MainWindowFactory);
    // empty in a sound start-up. Reported once, as the window is made.
    void reportWiringGaps(const QStringList &gaps);
    const QStringList &wiringGaps() const { return m_wiringGaps; }
    // A first run: no settings file when prepare() looked (the login writes one).
    bool isFirstRun() const { return m_firstRun; }
    // Run once the main window is up in a normal start (run()) of a first run; start-up sets
    // it to open the setting guide.
    void setFirstRunAction(std::function<void()> action) { m_firstRunAction = std::move(action); }
    bool hasFirstRunAction() const { return bool(m_firstRunAction); }
    void setReorderStarter(ReorderStarter starter) { m_reorderStarter = std::move(starter); }
    // For tests: another message box layer, another function table, another process end.
    void setPrompter(Prompter *prompter) { m_prompterOverride = prompter; }
    void setTraderApiTable(const TraderApiTable *table) { m_tableOverride = table; }
    void setProcessEnd(std::function<void(int code)> end) { m_processEnd = std::move(end); }
    void setShippedAddressBook(const QString &path) { m_shippedAddressBook = path; }

    // All phases; returns the exit code when the process is not ended by the shutdown.
    int run();
    // Everything run() does before the message loop: false (after an error box) when the
    // trading library cannot be loaded. The rest happens as the login window closes.
    bool start();

    // The phases one by one (start() calls them in order).
    bool startAdditionHost();
    // The login window's preparation; false (after an error box) when the trading library
    // cannot be loaded.
    bool prepare();
    void createMainWindow();
    // Closing the main window: the exit question, then the shutdown. False when the operator
    // answered no.
    bool requestClose();
    // The shutdown after a yes to the exit question: hides the main window, silences the
    // callback, runs the shutdown steps and ends the process. For a main window that asks the
    // question itself (see setFilterMainWindowClose()).
    void runShutdown();
    // By default the application catches the main window's close and asks the exit question;
    // a main window that asks itself turns this off and calls runShutdown() on a yes.
    void setFilterMainWindowClose(bool filter) { m_filterClose = filter; }

    Prompter &prompter();
    TFrmLogin *loginWindow() const;
    QMainWindow *mainWindow() const { return m_mainWindow.get(); }
    SessionContext *session() const { return m_session.get(); }
    Gateway *gateway() const { return m_gateway.get(); }
    RequestRoad *road() const { return m_road.get(); }
    AuditTrail *audit() const { return m_audit.get(); }
    MarketCore *market() const { return m_market.get(); }
    ShutdownSequence &shutdownSequence() { return m_shutdown; }
    ThdAccount *worker() const { return m_worker.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool createWorker();
    void loginFinished(int result);
    void postToMainWindow(std::uint16_t message, const QString &accountId);
    void mainWindowFirstShown();
    void fillShutdownSteps();
    void endLoginPhase();

    Options m_options;
    HomeFolder m_home;
    Settings m_settings;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Prompter> m_widgetPrompter;
    Prompter *m_prompterOverride = nullptr;
    std::unique_ptr<LibraryLoader> m_loader;
    const TraderApiTable *m_tableOverride = nullptr;
    // The audit trail taps the gateway's deliveries; the road writes to both.
    std::unique_ptr<AuditTrail> m_audit;
    // Closes claimed until the broker's books hold them (the road claims, the taps release).
    CloseLedger m_closes;
    std::unique_ptr<DeliveryTapsPair> m_taps;
    std::unique_ptr<Gateway> m_gateway;
    LockState m_lock;
    std::unique_ptr<RiskGate> m_risk;
    EventLineRelay m_events;
    std::unique_ptr<RequestRoad> m_road;
    std::unique_ptr<ServiceRequests> m_requests;
    std::unique_ptr<MarketCore> m_market;
    std::unique_ptr<SessionContext> m_session;
    std::unique_ptr<LoginSequence> m_sequence;
    std::unique_ptr<TFrmLogin> m_login;
    ExchangeClocks m_clocks;
    std::unique_ptr<ConnectionState> m_connection;
    ForwardingConsumers m_consumers;
    std::unique_ptr<ThdAccount> m_worker;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<QMainWindow> m_mainWindow;
    bool m_mainWindowShown = false;
    bool m_shuttingDown = false;
    bool m_filterClose = true;
    MessageHandler m_messageHandler;
    MainWindowFactory m_mainWindowFactory;
    QStringList m_wiringGaps;
    std::function<void()> m_firstRunAction;
    bool m_firstRun = false;
    ReorderStarter m_reorderStarter;
    ShutdownSequence m_shutdown;
    std::function<void(int)> m_processEnd;
    QString m_shippedAddressBook;
};

} // namespace velmora
