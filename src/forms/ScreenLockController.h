#pragma once

#include "forms/ScreenLock.h"
#include "forms/TformUnLock.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QSystemTrayIcon;
class QWidget;

namespace velmora {

class Prompter;

// The screen lock of the running terminal. Locking hides every window of the program; the
// operator unlocks with the operator password in "解锁系统", reached by a click on the tray
// icon or, where the desktop has no system tray, shown by the lock itself (its password box
// and button are then the one visible control). Closing the unlock window without the right
// password locks again. While locked, isLocked() is what the order engine and the hot keys
// ask before they act. GUI thread only.
class ScreenLockController : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        QWidget *mainWindow = nullptr;
        TformUnLock::PasswordCheck checkPassword;
        Prompter *prompter = nullptr;
        // The idle limit in minutes ("LockScreenTime"; 0 or less never locks by itself).
        std::function<int()> lockMinutes;
        // The tray icon (may be null); used when the system tray is available.
        QSystemTrayIcon *trayIcon = nullptr;
        // Whether the desktop has a system tray (default: QSystemTrayIcon's answer).
        std::function<bool()> trayAvailable;
    };

    ScreenLockController(ScreenLock &state, Parts parts, QObject *parent = nullptr);
    // An unlock window still open (the program ends while locked) goes with the controller:
    // it has no parent that would take it.
    ~ScreenLockController() override;

    bool isLocked() const { return m_state.isLocked(); }
    ScreenLock &state() { return m_state; }
    // The unlock window while it is shown, else null.
    TformUnLock *unlockWindow() const { return m_unlock.data(); }

    void LockScreen();
    // The tray icon's click: nothing unless locked and no unlock window is up.
    void UnlockScreen();
    // Timer1 and every mouse press: locks when the idle limit is reached.
    void CheckIdleLock();
    // A key or mouse press anywhere in the program.
    void noteActivity();

signals:
    void lockedChanged(bool locked);
    void unlockRefused();

private:
    bool trayAvailable() const;
    void hideWindows();
    void restoreWindows();
    void unlockClosed(int result);

    ScreenLock &m_state;
    Parts m_parts;
    QPointer<TformUnLock> m_unlock;
    QList<QPointer<QWidget>> m_hidden;
};

} // namespace velmora
