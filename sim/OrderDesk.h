// Orders at the simulated broker and exchanges: acceptance checks, matching against the
// simulated market, fills into positions and funds, cancels, server conditional orders, parked
// orders and parked cancels, clear position and backhand.
//
// Matching: a buy at or above the best ask (a sell at or below the best bid) fills at once at
// that price, up to the volume shown there; the rest rests. A resting order fills at its own
// price when a later snapshot's best ask (bid) reaches it, again up to the shown volume. Market
// orders fill their whole volume at the best counter price.
#pragma once

#include "BrokerCore.h"

#include <string>
#include <vector>

namespace velmora::sim {

struct OrderRequest
{
    std::string instrument;
    char direction = '0';
    char offset = '0';
    char hedge = '1';
    int volume = 0;
    double price = 0;
    char priceType = '2';     // '2' limit, '1' any price (market)
    char timeCondition = '3'; // '3' good for the day, '1' immediate or cancel
    char condition = '1';     // contingent condition; '5'...'H' server conditional
    double stopPrice = 0;
    int orderRef = 0;
    std::string relatedSysId;
};

class OrderDesk
{
public:
    explicit OrderDesk(BrokerCore &core) : m_core(core) {}

    void insert(AccountState &account, const OrderRequest &request);
    void cancel(AccountState &account, const std::string &sysId, const std::string &exchange);

    void insertParked(AccountState &account, const OrderRequest &request);
    void removeParked(AccountState &account, const std::string &parkedId);
    void parkCancel(AccountState &account, const std::string &sysId, const std::string &exchange,
                    const std::string &instrument);

    void clearPositions(AccountState &account, int priceMode);
    void backHand(AccountState &account, const std::string &instrument, char direction, char hedge,
                  int priceMode);

    // New snapshots: resting orders and armed conditional orders react.
    void onQuotes(const std::vector<std::string> &instruments);
    // An exchange began trading: parked orders and cancels go out, resting orders match.
    void onExchangeOpen(const std::string &exchange);

    // The trading day ends: working and armed orders are withdrawn.
    void expireDay(AccountState &account);

    // Sends every record that shows the account's positions and funds now (after a day roll).
    void refresh(AccountState &account);

private:
    // A reference for an order the broker sends itself (trigger, parked, clear, backhand).
    int brokerOrderRef(AccountState &account);
    OrderEntry &createOrder(AccountState &account, const OrderRequest &request,
                            const InstrumentSpec &spec);
    void reject(AccountState &account, OrderEntry &order, int errorId, const std::string &text);
    void emitOrder(AccountState &account, OrderEntry &order);
    void match(AccountState &account, OrderEntry &order, bool incoming);
    void fill(AccountState &account, OrderEntry &order, double price, int volume);
    void finishImmediate(AccountState &account, OrderEntry &order);
    void cancelOrder(AccountState &account, OrderEntry &order, const std::string &reason);
    bool conditionHolds(const OrderEntry &order, const Quote &quote) const;
    void trigger(AccountState &account, OrderEntry &order);
    void sendParked(AccountState &account, CThostFtdcParkedOrderField &parked);
    void runParkedCancel(AccountState &account, CThostFtdcParkedOrderActionField &action);
    void emitPosition(AccountState &account, const std::string &instrument, char direction,
                      char hedge);
    void emitFunds(AccountState &account);
    // Closing orders for the closable volume of a position; returns the volume closed.
    int closeAll(AccountState &account, const std::string &instrument, char direction, char hedge,
                 int priceMode);
    double closingPrice(const std::string &instrument, char orderDirection, int priceMode) const;
    void orderActionError(AccountState &account, const std::string &sysId,
                          const std::string &exchange, int errorId, const std::string &text);

    BrokerCore &m_core;
};

} // namespace velmora::sim
