#include "forms/ScreenLockController.h"

#include <QApplication>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace velmora {

ScreenLockController::ScreenLockController(ScreenLock &state, Parts parts, QObject *parent)
    : QObject(parent), m_state(state), m_parts(std::move(parts))
{
    if (m_parts.trayIcon) {
        connect(m_parts.trayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick)
                        UnlockScreen();
                });
    }
}

bool ScreenLockController::trayAvailable() const
{
    if (m_parts.trayAvailable)
        return m_parts.trayAvailable();
    return m_parts.trayIcon && QSystemTrayIcon::isSystemTrayAvailable();
}

void ScreenLockController::noteActivity()
{
    m_state.noteActivity();
}

void ScreenLockController::CheckIdleLock()
{
    const int minutes = m_parts.lockMinutes ? m_parts.lockMinutes() : 0;
    if (m_state.idleLimitReached(minutes))
        LockScreen();
}

void ScreenLockController::hideWindows()
{
    // Every window the operator could act in goes: the main window, floating panels, the
    // program's own dialogs (a dialog waiting in its own loop ends unanswered).
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == m_unlock || !window->isVisible() || !window->isWindow())
            continue;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        // A modal dialog ends unanswered when hidden (an order confirmation: no order) and
        // is not shown again; other windows come back at the unlock.
        if (!window->isModal() && !m_hidden.contains(window))
            m_hidden.append(window);
        window->hide();
    }
    if (m_parts.mainWindow && m_parts.mainWindow->isVisible())
        m_parts.mainWindow->hide();
}

void ScreenLockController::restoreWindows()
{
    const QList<QPointer<QWidget>> hidden = m_hidden;
    m_hidden.clear();
    if (m_parts.mainWindow) {
        m_parts.mainWindow->showNormal();
        m_parts.mainWindow->raise();
        m_parts.mainWindow->activateWindow();
    }
    for (const QPointer<QWidget> &window : hidden) {
        if (window && window != m_parts.mainWindow)
            window->show();
    }
}

void ScreenLockController::LockScreen()
{
    const bool wasLocked = m_state.isLocked();
    m_state.setLocked(true);
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    hideWindows();
    if (!wasLocked)
        emit lockedChanged(true);
    if (trayAvailable()) {
        if (m_parts.trayIcon && !m_parts.trayIcon->isVisible())
            m_parts.trayIcon->show();
        return;
    }
    // No tray to click: the unlock window itself stays up while locked. Shown from the event
    // loop, never from inside the closing window's own handler.
    QTimer::singleShot(0, this, [this] { UnlockScreen(); });
}

ScreenLockController::~ScreenLockController()
{
    if (m_unlock) {
        disconnect(m_unlock, nullptr, this, nullptr);
        delete m_unlock.data();
    }
}

void ScreenLockController::UnlockScreen()
{
    if (!m_state.isLocked() || m_unlock)
        return;
    auto *window = new TformUnLock(m_parts.checkPassword, m_parts.prompter);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_unlock = window;
    window->passwordBox()->clear();
    connect(window, &TformUnLock::wrongPassword, this, &ScreenLockController::unlockRefused);
    connect(window, &QDialog::finished, this, &ScreenLockController::unlockClosed);
    window->open();
    window->raise();
    window->activateWindow();
    window->passwordBox()->setFocus();
}

void ScreenLockController::unlockClosed(int result)
{
    m_unlock = nullptr;
    if (result != QDialog::Accepted) {
        LockScreen();
        return;
    }
    m_state.noteActivity();
    m_state.setLocked(false);
    restoreWindows();
    emit lockedChanged(false);
}

} // namespace velmora
