#pragma once

#include "forms/Tformeventlog.h"
#include "orders/LossProfitList.h"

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
class TThostControl;
class TfrmMain;
class TfrmMnuMain;
struct Settings;

// The screen lock, the event log (window and daily file), the about box and the stop-loss and
// take-profit levels in the running terminal. A child of the main window.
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
        TThostControl &control;
        std::shared_ptr<ScreenLock> lock;
        QString tradingLibraryPath; // the about box
    };

    SmallWindowsWiring(Parts parts, QObject *parent);

    // The main menu's items, the tray icon, the activity of every key and mouse press, the
    // event line's log, the position menu's levels item and the levels file's settings steps.
    void attach();
    // Timer1's idle check.
    std::function<void()> idleCheck();

    ScreenLockController *lockController() const { return m_lock; }
    LossProfitList &levels() { return m_levels; }
    Tformeventlog *eventLogWindow() const { return m_eventLog.data(); }

    // "止损止盈(&P)": the levels dialog for the position summary's focused row.
    void OpenLossProfit();
    void showEventLog();
    void showAbout();

private:
    void attachLock();
    void attachEventLog();
    void attachLevels();
    QString levelsFile() const;

    Parts m_parts;
    ScreenLockController *m_lock = nullptr;
    QPointer<Tformeventlog> m_eventLog;
    LossProfitList m_levels;
};

} // namespace velmora
