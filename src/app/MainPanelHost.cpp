/*
 * Answers the order panels' questions about the main window by passing them on to the session's
 * account list, the settings, the live keyboard state, and the conditional, price-overwrite and
 * main-window objects it was given. The fast order window is optional: until setFastOrder supplies
 * one, or after it has been deleted, opening the field order dialog does nothing.
 */
#include "app/MainPanelHost.h"

#include "app/ConditionalWiring.h"
#include "config/Settings.h"
#include "controls/PriceOverwrite.h"
#include "forms/TfrmMain.h"
#include "panels/actBussFastOrder.h"
#include "session/TAccountlist.h"

#include <QGuiApplication>

namespace velmora {

MainPanelHost::MainPanelHost(TfrmMain &window, const TAccountlist &accounts,
                             const Settings &settings, ConditionalWiring &conditional,
                             PriceOverwrite &overwrite)
    : QObject(&window), m_window(window), m_accounts(accounts), m_settings(settings),
      m_conditional(conditional), m_overwrite(overwrite)
{}

bool MainPanelHost::accountLoggedIn(const QString &account) const
{
    // An account the list does not know counts as not logged in.
    const TAccount *found = m_accounts.find(account);
    return found && found->isLoggedIn();
}

QStringList MainPanelHost::loggedInAccounts() const
{
    QStringList ids;
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i)->isLoggedIn())
            ids.append(m_accounts.at(i)->accountId());
    }
    return ids;
}

bool MainPanelHost::ctrlHeld() const
{
    // This reads the keyboard as it is now, not as it was at the last event.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

QString MainPanelHost::productOfHotKey(const QString &key) const
{
    return m_settings.productHotKeys.ProductOf(key);
}

void MainPanelHost::openConditionalWindow()
{
    m_conditional.openEntryWindow();
}

void MainPanelHost::openFieldOrderDialog()
{
    if (m_fastOrder)
        m_fastOrder->OpenFieldOrderDialog();
}

void MainPanelHost::filterRecordGrids(const QString &account)
{
    m_window.filterRecordGrids(account);
}

void MainPanelHost::beginOverwrite(QLineEdit *edit)
{
    m_overwrite.BeginOverwrite(edit);
}

} // namespace velmora
