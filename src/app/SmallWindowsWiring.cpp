/*
 * Creates the screen-lock controller, connects the event log's daily file and its window, and
 * binds the lock and about menu items. attach must run attachLock first, because the mnusysLock
 * action calls through m_lock. The event-log window is made on the first click of the event status
 * and reused while it lives. The about box is built and shown modally each time.
 */
#include "app/SmallWindowsWiring.h"

#include "app/Application.h"
#include "app/BuildInfo.h"
#include "config/Settings.h"
#include "config/SettingsStep.h"
#include "config/SettingsStore.h"
#include "forms/AppEventFilter.h"
#include "forms/EventLogFile.h"
#include "forms/GridPopupMenus.h"
#include "forms/ScreenLockController.h"
#include "forms/Tformeventlog.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "forms/TfrmhAbout.h"
#include "gateway/TThostControl.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "session/SessionContext.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QSystemTrayIcon>
#include <QTableView>

namespace velmora {

SmallWindowsWiring::SmallWindowsWiring(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts))
{}

void SmallWindowsWiring::attach()
{
    // The order matters: m_lock is created here before the lock item's lambda can call it.
    attachLock();
    attachEventLog();
    const auto bind = [this](const char *name, std::function<void()> action) {
        QAction *item = m_parts.menu.action(QString::fromLatin1(name));
        if (!item)
            return;
        item->setEnabled(true);
        // Missing menu actions are skipped, so an absent item never gets a handler.
        connect(item, &QAction::triggered, this, std::move(action));
    };
    bind("mnusysLock", [this] { m_lock->LockScreen(); });
    bind("mnuHelpAbout", [this] { showAbout(); });
}

void SmallWindowsWiring::attachLock()
{
    TfrmMain &window = m_parts.window;
    SessionContext &session = m_parts.session;
    Settings &settings = m_parts.settings;
    ScreenLockController::Parts lockParts;
    lockParts.mainWindow = &window;
    // The operator password as the login checks it; the text is not kept.
    lockParts.checkPassword = [&session](const QString &password) {
        return session.checkOperatorPassword(password);
    };
    lockParts.prompter = &m_parts.prompter;
    // The minutes are read on each call, so a changed setting applies without rewiring.
    lockParts.lockMinutes = [&settings] { return settings.base.lockScreenTime; };
    // A tray icon with that object name may not exist, in which case the controller gets null.
    lockParts.trayIcon = window.findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon1"));
    // The controller is a child of this object and is deleted with it.
    m_lock = new ScreenLockController(*m_parts.lock, std::move(lockParts), this);

    ScreenLockController *lock = m_lock;
    // Every activity the application's event filter reports is passed to the controller.
    window.appEventFilter()->setActivityHandler([lock] { lock->noteActivity(); });
    connect(m_lock, &ScreenLockController::lockedChanged, this, [&window](bool locked) {
        window.ShowEventStatus(locked ? QStringLiteral("系统已锁定") : QStringLiteral("系统已解锁"),
                               false, true);
    });
    // Only the fact is kept, never what was typed.
    connect(m_lock, &ScreenLockController::unlockRefused, this, [&window] {
        window.ShowEventStatus(QStringLiteral("解锁系统失败: 密码错误"), true, true);
    });
}

void SmallWindowsWiring::attachEventLog()
{
    TfrmMain &window = m_parts.window;
    const Settings &settings = m_parts.settings;
    // With "WriteLog" each kept status text goes to the day's file as it comes, so a crash
    // loses none of them.
    window.eventLog().setAppended([&settings, file = EventLogFile(m_parts.session.home().logDir())](
                                      const EventLogList::Entry &entry) {
        // writeLog is checked for each entry, so switching it takes effect for the next line. The
        // file object captured by value is reused for all appends.
        if (settings.base.writeLog)
            file.append(QDate::currentDate(), {entry});
    });
    connect(&window, &TfrmMain::eventStatusClicked, this, [this] { showEventLog(); });
}

void SmallWindowsWiring::showEventLog()
{
    // QPointer goes null if the window was deleted, and a new one is then created.
    if (!m_eventLog) {
        m_eventLog = new Tformeventlog(m_parts.window.eventLog(), &m_parts.window);
    }
    m_eventLog->showLog();
}

void SmallWindowsWiring::showAbout()
{
    const Settings &settings = m_parts.settings;
    TfrmhAbout::Texts texts;
    texts.sysCaption = settings.caption.sysCaption;
    // The product text is the same system caption as sysCaption.
    texts.product = settings.caption.sysCaption;
    texts.version = QString::fromLatin1(Application::Version);
    texts.buildDate = QString::fromLatin1(BuildInfo::date());
    texts.tradingLibraryPath = m_parts.tradingLibraryPath;
    texts.homeFolder = m_parts.session.home().root();
    texts.webCaption = settings.caption.webCaption;
    texts.webAddress = settings.caption.webAddress;
    texts.oemDir = m_parts.session.home().oemDir();
    TfrmhAbout about(texts, &m_parts.window);
    // exec blocks until the about box is closed; it is destroyed on return.
    about.exec();
}

} // namespace velmora
