// The simulated broker's state shared by the order desk, the account services and the broker's
// threads: catalogue, market, clock, books, accounts and the way out to the callback.
//
// Everything here is touched under the broker's state lock (see Broker), except the clock, the
// market (own locks), the exchange status overrides (own lock) and the delivery queue.
#pragma once

#include "AccountState.h"
#include "Books.h"
#include "Catalogue.h"
#include "Delivery.h"
#include "ExchangeClock.h"
#include "MarketSimulator.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace velmora::sim {

class BrokerCore
{
public:
    static constexpr int kFrontId = 1;
    static constexpr double kDefaultStartingBalance = 1000000.0;
    static constexpr double kStartingBankBalance = 500000.0;

    Catalogue catalogue;
    MarketSimulator market;
    ExchangeClock clock;
    Books books;
    Delivery delivery;
    std::map<std::string, std::unique_ptr<AccountState>, std::less<>> accounts;
    std::string tradingDay;
    double startingBalance = kDefaultStartingBalance;

    AccountState *account(std::string_view id);
    Valuation valuation() const { return Valuation{catalogue, market, tradingDay}; }
    std::string now() const { return ExchangeClock::timeText(clock.now()); }
    std::string today() const { return ExchangeClock::dateText(clock.now()); }

    // Sessions with the exchange status overrides applied.
    void setOverride(const std::string &exchange, char status);
    void clearOverrides();
    char exchangeStatus(const std::string &exchange, std::int64_t at) const;
    bool productTrading(const ProductSpec &product) const;
    // Trading, or between the day's sessions: orders are taken and wait.
    bool productAccepting(const ProductSpec &product) const;

    // Deliveries. Only logged-in accounts receive anything; while an account's connection is
    // down its deliveries are held. errorMsg is UTF-8.
    void emit(AccountState &account, std::uint16_t kind, const void *record, std::size_t size,
              int errorId = 0, std::string_view errorMsg = {}, bool isLast = true,
              bool evenLoggedOut = false);
    template<typename Record>
    void emitRecord(AccountState &account, std::uint16_t kind, const Record &record,
                    bool isLast = true)
    {
        emit(account, kind, &record, sizeof record, 0, {}, isLast);
    }
    // A record pushed by an event (a fill, a cancel, a revaluation), not the answer to a query:
    // it never carries the last flag, which the terminal reads as the end of a query's answer.
    template<typename Record>
    void pushRecord(AccountState &account, std::uint16_t kind, const Record &record)
    {
        emit(account, kind, &record, sizeof record, 0, {}, false);
    }
    // An answer without record: an empty reply (errorId 0) or an error.
    void emitEmpty(AccountState &account, std::uint16_t kind, int errorId = 0,
                   std::string_view errorMsg = {})
    {
        emit(account, kind, nullptr, 0, errorId, errorMsg, true);
    }
    void emitText(AccountState &account, std::uint16_t kind, std::string_view utf8, int errorId = 0,
                  std::string_view errorMsg = {});
    // A kind without envelope (1025, 1247, 1248) with a text that stays valid.
    void emitBare(std::uint16_t kind, const char *accountId);
    // Sends what was held for an account while its connection was down.
    void flushBacklog(AccountState &account);
    // Drops held deliveries and the pending replay (the account logs out or the broker stops).
    void dropBacklog(AccountState &account);

    // Numbers.
    std::string nextSystemId(const char *counter, std::int64_t first); // right-aligned, width 12
    int nextSequence();

    // Sessions as the callers' threads see them, without waiting for the state lock.
    struct SessionView
    {
        bool loggedIn = false;
        bool connected = false;
    };
    SessionView session(std::string_view account) const;
    void setSession(const AccountState &account);
    void clearSessions();
    // Order references of the account's session, shared by the callers and the broker thread.
    int takeOrderRef(std::string_view account);
    void resetOrderRefs(std::string_view account);

    // Persistence of one account's records.
    void saveAccount(const AccountState &account);
    void saveOrder(const AccountState &account, const OrderEntry &order);
    void saveTrade(const AccountState &account, const CThostFtdcTradeField &trade);
    void saveDetail(const AccountState &account, const CThostFtdcInvestorPositionDetailField &d);
    void saveParked(const AccountState &account, const CThostFtdcParkedOrderField &parked);
    void saveParkedAction(const AccountState &account,
                          const CThostFtdcParkedOrderActionField &action);
    void saveTransfer(const AccountState &account, const CThostFtdcTransferSerialField &transfer);
    void loadDay(AccountState &account);

private:
    struct SessionEntry
    {
        SessionView view;
        int nextRef = 1;
    };
    mutable std::mutex m_sessionMutex;
    std::map<std::string, SessionEntry, std::less<>> m_sessions;
    mutable std::mutex m_overrideMutex;
    std::map<std::string, char> m_overrides;
};

} // namespace velmora::sim
