#pragma once

#include "config/HomeFolder.h"
#include "session/worker/ConnectionState.h"
#include "session/worker/EventNoticeQueue.h"

#include <QList>
#include <QString>

#include <functional>

namespace velmora {

class ExchangeClocks;
class Prompter;
struct SessionFlags;
struct Settings;

// What the main window needs from the rest of the program. The start-up sequence fills it
// after the login; tests fill only what they use. Pointers must outlive the window; empty
// functions mean "not wired yet" and are skipped.
struct MainWindowContext
{
    // Required.
    Settings *settings = nullptr;
    SessionFlags *flags = nullptr;

    // Where "DataShowList.ini" and "Dock.ini" live (its "ini" folder).
    HomeFolder home;
    // Exchange trading states (1828); none: every exchange shows "non-trading".
    const ConnectionState *connection = nullptr;
    // Exchange clocks; none: the clocks show local time.
    const ExchangeClocks *clocks = nullptr;
    // The event notices drained on 1250.
    EventNoticeQueue *notices = nullptr;
    // The exit question; none: the window closes without asking.
    Prompter *prompter = nullptr;

    // The account list: id, active flag, login state.
    std::function<QList<ConnectionState::AccountState>()> accounts;
    // TThostControl::IsMDlogined, polled by TimerMD until market data is up.
    std::function<bool()> isMarketDataLoggedIn;
    // The quote board's refresh, run by TimerMD every 30 ms once market data is up.
    std::function<void()> quoteRefresh;
    // The quote board shows a group (group tab changes and the first show).
    std::function<void(const QString &group)> showQuoteGroup;
    // Market data is back (1248): the quote board subscribes again.
    std::function<void()> resubscribeQuotes;
    // Timer1: the idle lock check.
    std::function<void()> checkIdleLock;
    // The login notice for 1825 and the window that shows it (default: a plain window).
    std::function<QString()> noticeText;
    std::function<void(const QString &text)> showNotice;
    // 1250: one event notice, shown as the notice window or played as a sound, by the tips
    // setting of its kind.
    std::function<void(const EventNoticeQueue::Entry &entry)> showNoticeWindow;
    std::function<void(const EventNoticeQueue::Entry &entry)> playNoticeSound;
    // Whether an account is the reference account of its group (cell highlight).
    std::function<bool(const QString &accountId)> isReferenceAccount;
    // The rest of the shutdown after the exit question was answered yes and the window has
    // hidden (timers stopped, settings saved, library down, worker stopped, process end).
    // None: the layouts are saved and the window closes.
    std::function<void()> shutdown;
};

} // namespace velmora
