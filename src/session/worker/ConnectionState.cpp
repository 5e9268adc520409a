/*
 * Decides when the session becomes online and keeps the last trading status of four exchanges,
 * telling the main window through the Poster callback. The online and window-shown flags live in
 * the shared SessionFlags. The statuses live in this object's atomic array, so library threads
 * write them while the GUI thread reads them without a lock. Each status change also sets a mark
 * in SessionFlags::exchangeStatusChanged for the session worker to handle.
 */
#include "session/worker/ConnectionState.h"

#include "gateway/EnvelopeReader.h"
#include "session/worker/MainWindowMessage.h"

namespace velmora {

namespace {
constexpr int LoggedIn = 10;
}

ConnectionState::ConnectionState(SessionFlags &flags, AccountList accounts, Poster post)
    : m_flags(flags), m_accounts(std::move(accounts)), m_post(std::move(post))
{}

bool ConnectionState::everyActiveLoggedIn(const QList<AccountState> &accounts)
{
    // Inactive accounts never block the test, and an empty list counts as all logged in.
    for (const AccountState &account : accounts) {
        if (account.active && account.loginState < LoggedIn)
            return false;
    }
    return true;
}

bool ConnectionState::testOnline()
{
    // These early checks may see stale values; the compare-exchange below is what decides.
    if (!m_flags.marketDataUp.load() || m_flags.online.load())
        return false;
    // With no account list provider the list is empty, so this check passes.
    if (!everyActiveLoggedIn(m_accounts ? m_accounts() : QList<AccountState>()))
        return false;
    bool expected = false;
    // Two threads may test at once (login reply and market-data login): tell the window once.
    if (!m_flags.online.compare_exchange_strong(expected, true))
        return false;
    // Online is set even before the window has shown; in that case only the post is skipped.
    if (m_flags.mainWindowShown.load() && m_post)
        m_post(MsgOnline, QString());
    return true;
}

int ConnectionState::exchangeOfNumber(int exchangeNo)
{
    switch (exchangeNo) {
    case 1:
        return SessionFlags::Shfe;
    case 2:
        return SessionFlags::Czce;
    case 3:
        return SessionFlags::Dce;
    case 4:
        return SessionFlags::Cffex;
    default:
        return -1;
    }
}

void ConnectionState::exchangeStatus(const DeliveryItem &delivery)
{
    const auto *record = EnvelopeReader::record<ExchangeStatusField>(delivery.envelope);
    if (!record)
        return;
    setExchangeStatus(record->ExchangeNo, record->TradingStatus);
}

void ConnectionState::setExchangeStatus(int exchangeNo, char status)
{
    // An unknown number, for example 0 or 5, gives -1 and the status is dropped.
    const int exchange = exchangeOfNumber(exchangeNo);
    if (exchange < 0)
        return;
    m_status[exchange].store(status);
    // Before the window has shown, the status is stored but no mark is set and nothing is posted.
    if (!m_flags.mainWindowShown.load())
        return;
    m_flags.exchangeStatusChanged[exchange].store('1');
    if (m_post)
        m_post(MsgExchangeStatus, QString());
}

char ConnectionState::exchangeStatusOf(int exchange) const
{
    // An out-of-range index gives '\0', the same as "no status yet".
    if (exchange < 0 || exchange >= int(m_status.size()))
        return '\0';
    return m_status[exchange].load();
}

} // namespace velmora
