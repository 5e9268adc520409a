#pragma once

#include "gateway/DeliveryItem.h"
#include "gateway/SessionFlags.h"

#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace velmora {

// The trading and market-data connection state seen by the main window: the online test and
// the exchanges' trading status. Thread-safe: the library callback calls it on its threads,
// the main window reads it on the GUI thread.
class ConnectionState
{
public:
    // One account of the account list as the online test needs it.
    struct AccountState
    {
        QString accountId;
        bool active = false;
        int loginState = 0;
    };
    using AccountList = std::function<QList<AccountState>()>;
    // Posts a message to the main window (queued, never blocking).
    using Poster = std::function<void(std::uint16_t message, const QString &accountId)>;

    ConnectionState(SessionFlags &flags, AccountList accounts, Poster post);

    // The online test, after the market-data login (1025) and after every login reply: when
    // market data is up, the system is not yet online and every active account has a login
    // state of 10 or more, the system becomes online and, once the main window has shown,
    // the main window is told (1829). True when this call made it online.
    bool testOnline();
    static bool everyActiveLoggedIn(const QList<AccountState> &accounts);

    // Exchange status (1163): keeps the exchange's status and, once the main window has
    // shown, sets its changed mark and posts 1828. Exchange numbers 1..4 of the record are
    // SHFE, CZCE, DCE, CFFEX; other numbers are ignored.
    void exchangeStatus(const DeliveryItem &delivery);
    void setExchangeStatus(int exchangeNo, char status);
    // The last status of the exchange (SessionFlags::Exchange order), '\0' before any.
    char exchangeStatusOf(int exchange) const;
    // '2' and '3' are continuous trading.
    static bool isTradingStatus(char status) { return status == '2' || status == '3'; }
    // SessionFlags::Exchange of a record's exchange number, -1 for an unknown one.
    static int exchangeOfNumber(int exchangeNo);

private:
    SessionFlags &m_flags;
    AccountList m_accounts;
    Poster m_post;
    std::array<std::atomic<char>, 4> m_status{'\0', '\0', '\0', '\0'};
};

} // namespace velmora
