#pragma once

#include "config/HomeFolder.h"
#include "session/worker/ConnectionState.h"
#include "session/worker/EventNoticeQueue.h"

#include <QList>
#include <QString>

namespace velmora {

class ExchangeClocks;
class Prompter;
struct SessionFlags;
struct Settings;

// What the main window asks of the terminal around it: the accounts, the market data and the
// quote board, the lock, the notices and the exit.
class MainWindowHost
{
public:
    // The account list: id, active flag, login state.
    virtual QList<ConnectionState::AccountState> accounts() const = 0;
    // Polled by TimerMD until market data is up.
    virtual bool isMarketDataLoggedIn() const = 0;
    // The quote board's refresh, run by TimerMD every 30 ms once market data is up.
    virtual void quoteRefresh() = 0;
    // The quote board shows a group (group tab changes and the first show).
    virtual void showQuoteGroup(const QString &group) = 0;
    // Market data is back (1248): the quote board subscribes again.
    virtual void resubscribeQuotes() = 0;
    // Timer1: the idle lock check.
    virtual void checkIdleLock() = 0;
    // The login notice for 1825 (empty: none) and the window that shows it.
    virtual QString noticeText() const = 0;
    virtual void showNotice(const QString &text) = 0;
    // 1250: one event notice, shown as the notice window or played as a sound, by the tips
    // setting of its kind.
    virtual void showNoticeWindow(const EventNoticeQueue::Entry &entry) = 0;
    virtual void playNoticeSound(const EventNoticeQueue::Entry &entry) = 0;
    // Whether an account is the reference account of its group (cell highlight).
    virtual bool isReferenceAccount(const QString &accountId) const = 0;
    // The rest of the shutdown after the exit question was answered yes and the window has
    // hidden: timers stopped, layouts and settings saved, library down, worker stopped,
    // process end.
    virtual void shutdown() = 0;

protected:
    ~MainWindowHost() = default;
};

// What the main window needs from the rest of the program; all of it outlives the window.
struct MainWindowContext
{
    Settings &settings;
    SessionFlags &flags;
    // Where "DataShowList.ini" and "Dock.ini" live (its "ini" folder).
    HomeFolder home;
    // Exchange trading states (1828).
    const ConnectionState &connection;
    const ExchangeClocks &clocks;
    // The event notices drained on 1250.
    EventNoticeQueue &notices;
    // The exit question.
    Prompter &prompter;
    MainWindowHost &host;
};

} // namespace velmora
