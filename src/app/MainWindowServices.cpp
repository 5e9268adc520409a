/*
 * Turns the main window's requests into calls on the session, gateway control, market
 * subscriptions, application, settings, notice switches, user groups and notice gate, all held by
 * reference. The window, the notice sound, the quote board and the lock controller are held as
 * pointers and may be null. Calls that need one of them do nothing while it is null. setWindow
 * should run before the first notice, because that notice's window takes m_window as its parent.
 */
#include "app/MainWindowServices.h"

#include "app/Application.h"
#include "config/Settings.h"
#include "core/MarketSubscriptions.h"
#include "forms/NoticeGate.h"
#include "forms/ScreenLockController.h"
#include "gateway/TThostControl.h"
#include "market/teleHangQing.h"
#include "orders/ui/NoticeSound.h"
#include "orders/ui/TFrmAckMsg.h"
#include "records/NoticeSwitches.h"
#include "records/TEUserGroupMng.h"
#include "session/SessionContext.h"
#include "session/TAccount.h"
#include "session/TAccountlist.h"

namespace velmora {

MainWindowServices::MainWindowServices(SessionContext &session, TThostControl &control,
                                       MarketSubscriptions &subscriptions, Application &application,
                                       Settings &settings, NoticeSwitches &switches,
                                       const TEUserGroupMng &groups, NoticeGate &noticeGate)
    : m_session(session), m_control(control), m_subscriptions(subscriptions),
      m_application(application), m_settings(settings), m_switches(switches), m_groups(groups),
      m_noticeGate(noticeGate)
{}

void MainWindowServices::setWindow(QWidget *window, NoticeSound *sound)
{
    m_window = window;
    m_sound = sound;
}

// Lists every account in the session, active or not, in list order. Each entry carries the
// account's id, its active flag and its login state.
QList<ConnectionState::AccountState> MainWindowServices::accounts() const
{
    QList<ConnectionState::AccountState> states;
    const TAccountlist &accounts = m_session.accounts();
    for (int i = 0; i < accounts.size(); ++i) {
        const TAccount *account = accounts.at(i);
        states.append({account->accountId(), account->isActive(), account->loginState()});
    }
    return states;
}

bool MainWindowServices::isMarketDataLoggedIn() const
{
    return m_control.IsMDlogined();
}

void MainWindowServices::quoteRefresh()
{
    // While no board is set, both quote calls do nothing.
    if (m_board)
        m_board->DecayHighlights();
}

void MainWindowServices::showQuoteGroup(const QString &group)
{
    if (m_board)
        m_board->ShowGroup(group);
}

// After the market-data connection came back: everything anybody holds.
void MainWindowServices::resubscribeQuotes()
{
    m_subscriptions.resubscribeAll();
}

void MainWindowServices::checkIdleLock()
{
    // Does nothing while no lock controller is set.
    if (m_lock)
        m_lock->CheckIdleLock();
}

QString MainWindowServices::noticeText() const
{
    return m_session.noticeText();
}

void MainWindowServices::showNotice(const QString &text)
{
    m_noticeGate.show(text);
}

// One notice window, made at the first notice. The worker reads the notice switches, never
// the settings the window's "下次不提示" changes.
void MainWindowServices::showNoticeWindow(const EventNoticeQueue::Entry &entry)
{
    // The first notice creates the window, and every later notice reuses it. The connection's
    // context is the window itself, so the lambda stops when the window is destroyed. After each
    // tips change it copies the edited message types into the switches.
    if (!m_ackWindow) {
        m_ackWindow = new TFrmAckMsg(m_settings.messageTypes, m_window);
        QObject::connect(m_ackWindow, &TFrmAckMsg::tipsChanged, m_ackWindow,
                         [this] { m_switches.refresh(m_settings.messageTypes); });
    }
    m_ackWindow->ShowNotice(entry.kind, entry.accountId, entry.orderSysId, entry.instrument,
                            entry.volume, entry.price, entry.offset, entry.direction);
}

void MainWindowServices::playNoticeSound(const EventNoticeQueue::Entry &entry)
{
    // There is no sound unless setWindow was given one.
    if (m_sound)
        m_sound->Play(entry.kind);
}

bool MainWindowServices::isReferenceAccount(const QString &accountId) const
{
    return m_groups.IsReferAccount(accountId);
}

// The window has already asked the exit question, so this only runs the application's shutdown.
void MainWindowServices::shutdown()
{
    m_application.runShutdown();
}

} // namespace velmora
