#pragma once

#include "forms/MainWindowContext.h"

#include <QObject>
#include <QPointer>

namespace velmora {

class Application;
class MarketSubscriptions;
class NoticeGate;
class NoticeSound;
class NoticeSwitches;
class ScreenLockController;
class SessionContext;
class TEUserGroupMng;
class TFrmAckMsg;
class TThostControl;
class teleHangQing;
struct Settings;

// The terminal as the main window sees it. Made before the window (which asks it while being
// built) and made the window's child right after; the quote board, the screen lock and the
// notice sound come later and are told here.
class MainWindowServices : public QObject, public MainWindowHost
{
public:
    MainWindowServices(SessionContext &session, TThostControl &control,
                       MarketSubscriptions &subscriptions, Application &application,
                       Settings &settings, NoticeSwitches &switches, const TEUserGroupMng &groups,
                       NoticeGate &noticeGate);

    // The window the notice windows open over, and the sound beside it.
    void setWindow(QWidget *window, NoticeSound *sound);
    void setQuoteBoard(teleHangQing *board) { m_board = board; }
    void setLockController(ScreenLockController *lock) { m_lock = lock; }
    bool lockAttached() const { return !m_lock.isNull(); }

    QList<ConnectionState::AccountState> accounts() const override;
    bool isMarketDataLoggedIn() const override;
    void quoteRefresh() override;
    void showQuoteGroup(const QString &group) override;
    void resubscribeQuotes() override;
    void checkIdleLock() override;
    QString noticeText() const override;
    void showNotice(const QString &text) override;
    void showNoticeWindow(const EventNoticeQueue::Entry &entry) override;
    void playNoticeSound(const EventNoticeQueue::Entry &entry) override;
    bool isReferenceAccount(const QString &accountId) const override;
    void shutdown() override;

private:
    SessionContext &m_session;
    TThostControl &m_control;
    MarketSubscriptions &m_subscriptions;
    Application &m_application;
    Settings &m_settings;
    NoticeSwitches &m_switches;
    const TEUserGroupMng &m_groups;
    NoticeGate &m_noticeGate;
    QPointer<QWidget> m_window;
    QPointer<NoticeSound> m_sound;
    QPointer<teleHangQing> m_board;
    QPointer<ScreenLockController> m_lock;
    QPointer<TFrmAckMsg> m_ackWindow;
};

} // namespace velmora
