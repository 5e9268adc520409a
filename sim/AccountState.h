// One investor account at the simulated broker: its money, its session, and the trading day's
// orders, trades, position details, parked orders and transfers, with the arithmetic that turns
// them into positions, margins, profits and funds.
#pragma once

#include "Books.h"
#include "Catalogue.h"
#include "MarketSimulator.h"
#include "ThostRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::sim {

struct OrderEntry
{
    CThostFtdcOrderField rec{};

    char status() const { return rec.OrderStatus; }
    bool working() const { return rec.OrderStatus == '1' || rec.OrderStatus == '3'; }
    bool armed() const { return rec.OrderStatus == 'b'; }
    bool closing() const { return rec.CombOffsetFlag[0] != '0'; }
    // The direction of the position a closing order closes.
    char positionDirection() const { return rec.Direction == '0' ? '1' : '0'; }
};

// Volumes of one position (instrument, direction, hedge) split by open date, and what working
// closing orders have already claimed of each part.
struct Holding
{
    int yesterday = 0;
    int today = 0;
    int frozenYesterday = 0;
    int frozenToday = 0;

    int total() const { return yesterday + today; }
    int closableYesterday() const { return std::max(0, yesterday - frozenYesterday); }
    int closableToday() const { return std::max(0, today - frozenToday); }
    int closable() const { return closableYesterday() + closableToday(); }
};

// What the arithmetic needs from the rest of the broker.
struct Valuation
{
    const Catalogue &catalogue;
    const MarketSimulator &market;
    std::string tradingDay;
};

struct HeldParcel
{
    std::uint16_t kind = 0;
    MessageEnvelope *envelope = nullptr;
};

struct CloseResult
{
    int volumeToday = 0;
    int volumeYesterday = 0;
    double closeProfit = 0;
    std::vector<std::size_t> changedDetails;
};

class AccountState
{
public:
    explicit AccountState(AccountRow row) : m_row(std::move(row)) {}

    AccountRow &row() { return m_row; }
    const AccountRow &row() const { return m_row; }
    const std::string &id() const { return m_row.id; }

    // Session of this run.
    bool loggedIn = false;
    bool connected = true;
    int frontId = 0;
    int sessionId = 0;
    std::string loginTime;
    bool startupSent = false;        // the start-up chain ran for this session
    std::vector<HeldParcel> backlog; // deliveries held while the connection is down
    // The day's orders and trades as they stood when the connection dropped: the front sends
    // them again when it comes back, before what was held.
    std::vector<CThostFtdcOrderField> replayOrders;
    std::vector<CThostFtdcTradeField> replayTrades;

    // The trading day.
    std::vector<std::unique_ptr<OrderEntry>> orders;
    std::vector<CThostFtdcTradeField> trades;
    std::vector<CThostFtdcInvestorPositionDetailField> details;
    std::vector<CThostFtdcParkedOrderField> parked;
    std::vector<CThostFtdcParkedOrderActionField> parkedActions;
    std::vector<CThostFtdcTransferSerialField> transfers;

    OrderEntry *findOrder(std::string_view sysId, std::string_view exchange);
    OrderEntry *findOrderByRef(int frontId, int sessionId, std::string_view orderRef);

    Holding holding(std::string_view instrument, char direction, char hedge,
                    const std::string &tradingDay, bool shfe) const;
    // The positions held: (instrument, direction, hedge) of every detail with volume.
    struct PositionKey
    {
        std::string instrument;
        char direction;
        char hedge;
        bool operator==(const PositionKey &) const = default;
    };
    std::vector<PositionKey> positionKeys(bool withClosedToday) const;

    // Adds an opening trade as a new position detail; returns its index.
    std::size_t open(const CThostFtdcTradeField &trade, const InstrumentSpec &spec,
                     double preSettlement, const std::string &tradingDay);
    // Closes volume of a position by the offset's rule, oldest first; the profit is by date
    // (against the previous settlement for yesterday's part, the open price for today's).
    CloseResult close(std::string_view instrument, char direction, char hedge, char offset,
                      int volume, double price, const InstrumentSpec &spec,
                      const std::string &tradingDay);

    static double commission(const ProductSpec &product, double price, int volume, bool closeToday);
    static double margin(const ProductSpec &product, char direction, double price, int volume);
    // Frozen margin and commission of a working order's remaining volume.
    static double frozenMargin(const OrderEntry &order, const ProductSpec &product);
    static double frozenCommission(const OrderEntry &order, const ProductSpec &product);

    // Marks one detail to the market (margin, position profit by date).
    void markDetail(CThostFtdcInvestorPositionDetailField &detail, const Valuation &v) const;
    PositionSummaryField positionSummary(const PositionKey &key, const Valuation &v) const;
    TradeSummaryField tradeSummary(std::string_view instrument, char direction, char offset,
                                   char hedge) const;
    std::vector<TradeSummaryField> tradeSummaries() const;
    CThostFtdcTradingAccountField funds(const Valuation &v, int purpose) const;
    // Lots that can still be opened at the price.
    int openable(const InstrumentSpec &spec, char direction, double price,
                 const Valuation &v) const;

    // The day is over: rolls details to yesterday at the settlement prices and books the
    // mark-to-market profit; clears the day's records.
    void settle(const std::map<std::string, double> &settlement, const Catalogue &catalogue,
                const std::string &settledDay);

private:
    AccountRow m_row;
};

} // namespace velmora::sim
