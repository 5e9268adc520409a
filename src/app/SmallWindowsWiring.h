#pragma once

#include "forms/Tformeventlog.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace velmora {

class Prompter;
class ScreenLock;
class ScreenLockController;
class SessionContext;
class SettingsStore;
class TfrmMain;
class TfrmMnuMain;
struct Settings;

// The screen lock, the event log (window and daily file) and the about box in the running
// terminal. A child of the main window.
class SmallWindowsWiring : public QObject
{
public:
    struct Parts
    {
        TfrmMain &window;
        TfrmMnuMain &menu;
        Settings &settings;
        SettingsStore &store;
        SessionContext &session;
        Prompter &prompter;
        std::shared_ptr<ScreenLock> lock;
        QString tradingLibraryPath; // the about box
    };

    SmallWindowsWiring(Parts parts, QObject *parent);

    // The main menu's items, the tray icon, the activity of every key and mouse press and the
    // event line's log.
    void attach();
    ScreenLockController *lockController() const { return m_lock; }
    Tformeventlog *eventLogWindow() const { return m_eventLog.data(); }

    void showEventLog();
    void showAbout();

private:
    void attachLock();
    void attachEventLog();

    Parts m_parts;
    ScreenLockController *m_lock = nullptr;
    QPointer<Tformeventlog> m_eventLog;
};

} // namespace velmora
