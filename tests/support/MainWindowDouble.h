#pragma once

#include "config/HomeFolder.h"
#include "forms/MainWindowContext.h"
#include "forms/TfrmMain.h"
#include "session/testing/ScriptedPrompter.h"
#include "session/worker/ConnectionState.h"
#include "session/worker/EventNoticeQueue.h"
#include "session/worker/ExchangeClocks.h"

#include <QPointer>

#include <functional>

namespace velmora {

// The terminal around a main window that has none behind it. Each answer can be set by a
// test; unset ones answer as a terminal that has not logged in: no accounts, no market data,
// no notice. Without a shutdown step, closing saves the window's layouts (when `window` is
// set) and nothing else.
class MainWindowHostDouble : public MainWindowHost
{
public:
    std::function<QList<ConnectionState::AccountState>()> accountStates;
    std::function<bool()> marketDataLoggedIn;
    std::function<void()> onQuoteRefresh;
    std::function<void(const QString &group)> onShowQuoteGroup;
    std::function<void()> onResubscribe;
    std::function<void()> onIdleCheck;
    QString notice;
    QStringList noticesShown;
    std::function<void(const EventNoticeQueue::Entry &entry)> onNoticeWindow;
    std::function<void(const EventNoticeQueue::Entry &entry)> onNoticeSound;
    std::function<bool(const QString &accountId)> referenceAccount;
    std::function<void()> onShutdown;
    QPointer<TfrmMain> window;

    QList<ConnectionState::AccountState> accounts() const override
    {
        return accountStates ? accountStates() : QList<ConnectionState::AccountState>{};
    }
    bool isMarketDataLoggedIn() const override
    {
        return marketDataLoggedIn && marketDataLoggedIn();
    }
    void quoteRefresh() override { call(onQuoteRefresh); }
    void showQuoteGroup(const QString &group) override
    {
        if (onShowQuoteGroup)
            onShowQuoteGroup(group);
    }
    void resubscribeQuotes() override { call(onResubscribe); }
    void checkIdleLock() override { call(onIdleCheck); }
    QString noticeText() const override { return notice; }
    void showNotice(const QString &text) override { noticesShown.append(text); }
    void showNoticeWindow(const EventNoticeQueue::Entry &entry) override
    {
        if (onNoticeWindow)
            onNoticeWindow(entry);
    }
    void playNoticeSound(const EventNoticeQueue::Entry &entry) override
    {
        if (onNoticeSound)
            onNoticeSound(entry);
    }
    bool isReferenceAccount(const QString &accountId) const override
    {
        return referenceAccount && referenceAccount(accountId);
    }
    void shutdown() override
    {
        if (onShutdown)
            onShutdown();
        else if (window)
            window->saveAtExit(nullptr);
    }

private:
    static void call(const std::function<void()> &f)
    {
        if (f)
            f();
    }
};

// A main window's surroundings standing still: no exchange status (every exchange shows
// non-trading), local clocks, no notices, an exit question answered yes.
struct StillTerminal
{
    explicit StillTerminal(SessionFlags &flags) : connection(flags, {}, {})
    {
        prompter.setDefaultAnswer(Prompter::Answer{true, false});
    }

    MainWindowContext context(Settings &settings, SessionFlags &flags, const HomeFolder &home)
    {
        return {settings, flags, home, connection, clocks, notices, prompter, host};
    }

    ConnectionState connection;
    ExchangeClocks clocks;
    EventNoticeQueue notices;
    ScriptedPrompter prompter;
    MainWindowHostDouble host;
};

} // namespace velmora
