/*
 * Implements the shared broker state's helpers: account lookup, per-account session views and
 * order references under one lock, exchange status with manual overrides under another, delivery
 * of reply envelopes, and saving and loading an account's records in the books. Every emitted
 * reply passes through emit, which discards it for a logged-out account, keeps it in the account's
 * backlog while its connection is down, or queues it for delivery; flushBacklog and dropBacklog
 * later send or discard what was kept. Each save keys a record by account, trading day and an id
 * text, and loadDay reads the current trading day back into the account's lists.
 */
#include "BrokerCore.h"

#include "EnvelopePool.h"
#include "TextCodec.h"

#include <cstdio>

namespace velmora::sim {

AccountState *BrokerCore::account(std::string_view id)
{
    // The transparent comparator lets a string_view be looked up without building a string; an
    // unknown id gives nullptr.
    const auto it = accounts.find(id);
    return it == accounts.end() ? nullptr : it->second.get();
}

BrokerCore::SessionView BrokerCore::session(std::string_view account) const
{
    std::lock_guard lock(m_sessionMutex);
    const auto it = m_sessions.find(account);
    // An account never stored gives the default view, neither logged in nor connected.
    return it == m_sessions.end() ? SessionView{} : it->second.view;
}

void BrokerCore::setSession(const AccountState &account)
{
    std::lock_guard lock(m_sessionMutex);
    // Creates the entry when absent; only the view is written, so the entry's next order reference
    // is kept.
    auto &entry = m_sessions[account.id()];
    entry.view.loggedIn = account.loggedIn;
    entry.view.connected = account.connected;
}

void BrokerCore::clearSessions()
{
    std::lock_guard lock(m_sessionMutex);
    // Order references live in the same entries, so this also restarts every account's numbering
    // at 1.
    m_sessions.clear();
}

int BrokerCore::takeOrderRef(std::string_view account)
{
    std::lock_guard lock(m_sessionMutex);
    auto it = m_sessions.find(account);
    // An account without an entry gets one here, so a reference can be taken before any session is
    // stored.
    if (it == m_sessions.end())
        it = m_sessions.emplace(std::string(account), SessionEntry{}).first;
    // Post-increment returns the current value and advances it: a fresh entry hands out 1, then 2,
    // then 3.
    return it->second.nextRef++;
}

void BrokerCore::resetOrderRefs(std::string_view account)
{
    std::lock_guard lock(m_sessionMutex);
    auto it = m_sessions.find(account);
    if (it == m_sessions.end())
        it = m_sessions.emplace(std::string(account), SessionEntry{}).first;
    it->second.nextRef = 1;
}

void BrokerCore::setOverride(const std::string &exchange, char status)
{
    std::lock_guard lock(m_overrideMutex);
    // Status 0 removes the override, so the status computed from product hours applies again.
    if (status == 0)
        m_overrides.erase(exchange);
    else
        m_overrides[exchange] = status;
}

void BrokerCore::clearOverrides()
{
    std::lock_guard lock(m_overrideMutex);
    m_overrides.clear();
}

char BrokerCore::exchangeStatus(const std::string &exchange, std::int64_t at) const
{
    {
        // An override wins whatever the time passed in.
        std::lock_guard lock(m_overrideMutex);
        const auto it = m_overrides.find(exchange);
        if (it != m_overrides.end())
            return it->second;
    }
    bool inBreak = false;
    // Any product of this exchange in session makes the exchange trading ('2') at once; otherwise
    // '1' if any is in its day break, else '6', which is also the answer for an exchange with no
    // products.
    for (const auto &product : Catalogue::products()) {
        if (product.exchange != exchange)
            continue;
        if (ExchangeClock::inSession(product.hours, at))
            return '2';
        inBreak = inBreak || ExchangeClock::inDayBreak(product.hours, at);
    }
    return inBreak ? '1' : '6';
}

bool BrokerCore::productTrading(const ProductSpec &product) const
{
    {
        std::lock_guard lock(m_overrideMutex);
        const auto it = m_overrides.find(product.exchange);
        if (it != m_overrides.end())
            return it->second == '2' || it->second == '3';
    }
    return ExchangeClock::inSession(product.hours, clock.now());
}

bool BrokerCore::productAccepting(const ProductSpec &product) const
{
    {
        std::lock_guard lock(m_overrideMutex);
        const auto it = m_overrides.find(product.exchange);
        // Accepting also admits '1', the status given for a day break.
        if (it != m_overrides.end())
            return it->second == '1' || it->second == '2' || it->second == '3';
    }
    const std::int64_t at = clock.now();
    return ExchangeClock::inSession(product.hours, at) ||
           ExchangeClock::inDayBreak(product.hours, at);
}

void BrokerCore::emit(AccountState &account, std::uint16_t kind, const void *record,
                      std::size_t size, int errorId, std::string_view errorMsg, bool isLast,
                      bool evenLoggedOut)
{
    // evenLoggedOut lets a caller reach an account that is not logged in.
    if (!account.loggedIn && !evenLoggedOut)
        return;
    // The envelope is built before the connection check, so a held reply is the same envelope
    // later flushed or dropped.
    MessageEnvelope *envelope = EnvelopePool::instance().make(account.id(), record, size, errorId,
                                                              TextCodec::toGbk(errorMsg), isLast);
    if (!account.connected) {
        account.backlog.push_back({kind, envelope});
        return;
    }
    delivery.push(Parcel{kind, envelope, nullptr});
}

void BrokerCore::emitText(AccountState &account, std::uint16_t kind, std::string_view utf8,
                          int errorId, std::string_view errorMsg)
{
    const std::string gbk = TextCodec::toGbk(utf8);
    // One byte more than the text so the terminating null is part of the record.
    emit(account, kind, gbk.c_str(), gbk.size() + 1, errorId, errorMsg, true);
}

void BrokerCore::emitBare(std::uint16_t kind, const char *accountId)
{
    // No envelope is made, so accountId must stay valid until the reply thread has delivered it.
    delivery.push(Parcel{kind, nullptr, accountId});
}

void BrokerCore::flushBacklog(AccountState &account)
{
    for (const HeldParcel &held : account.backlog)
        delivery.push(Parcel{held.kind, held.envelope, nullptr});
    account.backlog.clear();
}

void BrokerCore::dropBacklog(AccountState &account)
{
    for (const HeldParcel &held : account.backlog)
        EnvelopePool::instance().drop(held.envelope);
    account.backlog.clear();
    account.replayOrders.clear();
    account.replayTrades.clear();
}

std::string BrokerCore::nextSystemId(const char *counter, std::int64_t first)
{
    char buffer[32];
    // Right-aligned to width 12: counter value 42 becomes ten spaces then "42"; a value of more
    // than 12 digits just widens, and 32 bytes hold any long long.
    std::snprintf(buffer, sizeof buffer, "%12lld",
                  static_cast<long long>(books.next(counter, first)));
    return buffer;
}

int BrokerCore::nextSequence()
{
    // The 64-bit counter value is narrowed to int.
    return static_cast<int>(books.next("sequence", 1));
}

void BrokerCore::saveAccount(const AccountState &account)
{
    books.saveAccount(account.row());
}

void BrokerCore::saveOrder(const AccountState &account, const OrderEntry &order)
{
    // The local order number is unique in the books, whatever session sent the order.
    const auto &r = order.rec;
    // The key is the trimmed text of the field, so spaces around the stored id are not part of it.
    books.saveRecord(KindOrder, account.id(), TextCodec::get(r.TradingDay),
                     TextCodec::trimmed(TextCodec::get(r.OrderLocalID)), &r, sizeof r);
}

void BrokerCore::saveTrade(const AccountState &account, const CThostFtdcTradeField &trade)
{
    books.saveRecord(KindTrade, account.id(), TextCodec::get(trade.TradingDay),
                     TextCodec::trimmed(TextCodec::get(trade.TradeID)), &trade, sizeof trade);
}

void BrokerCore::saveDetail(const AccountState &account,
                            const CThostFtdcInvestorPositionDetailField &d)
{
    // Position details are saved with an empty day, so they stay readable on every trading day.
    books.saveRecord(KindPositionDetail, account.id(), {},
                     TextCodec::trimmed(TextCodec::get(d.TradeID)), &d, sizeof d);
}

void BrokerCore::saveParked(const AccountState &account, const CThostFtdcParkedOrderField &parked)
{
    // Parked records take the broker's current trading day rather than a field of the record.
    books.saveRecord(KindParkedOrder, account.id(), tradingDay,
                     TextCodec::trimmed(TextCodec::get(parked.ParkedOrderID)), &parked,
                     sizeof parked);
}

void BrokerCore::saveParkedAction(const AccountState &account,
                                  const CThostFtdcParkedOrderActionField &action)
{
    books.saveRecord(KindParkedOrderAction, account.id(), tradingDay,
                     TextCodec::trimmed(TextCodec::get(action.ParkedOrderActionID)), &action,
                     sizeof action);
}

void BrokerCore::saveTransfer(const AccountState &account,
                              const CThostFtdcTransferSerialField &transfer)
{
    // The transfer's future serial number, as decimal text, is its key.
    books.saveRecord(KindTransferSerial, account.id(), TextCodec::get(transfer.TradingDay),
                     std::to_string(transfer.FutureSerial), &transfer, sizeof transfer);
}

void BrokerCore::loadDay(AccountState &account)
{
    // Orders are rebuilt as fresh entries holding only the stored record; the other lists are
    // replaced whole.
    account.orders.clear();
    for (const auto &r :
         books.recordsAs<CThostFtdcOrderField>(KindOrder, account.id(), tradingDay)) {
        auto order = std::make_unique<OrderEntry>();
        order->rec = r;
        account.orders.push_back(std::move(order));
    }
    account.trades = books.recordsAs<CThostFtdcTradeField>(KindTrade, account.id(), tradingDay);
    // Details are read with the same empty day they were saved with, so open positions survive a
    // day change.
    account.details = books.recordsAs<CThostFtdcInvestorPositionDetailField>(KindPositionDetail,
                                                                             account.id(), {});
    account.parked =
        books.recordsAs<CThostFtdcParkedOrderField>(KindParkedOrder, account.id(), tradingDay);
    account.parkedActions = books.recordsAs<CThostFtdcParkedOrderActionField>(
        KindParkedOrderAction, account.id(), tradingDay);
    account.transfers = books.recordsAs<CThostFtdcTransferSerialField>(KindTransferSerial,
                                                                       account.id(), tradingDay);
}

} // namespace velmora::sim
