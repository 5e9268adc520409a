/*
 * Routes the session worker's deliveries. Orders, trades, failed cancels, trade summaries,
 * positions, combination legs and funds go straight to their record stores, and everything else is
 * passed on to the optional `others` consumer. The stores stage rows as records arrive, and the
 * finish, refresh and endUpdate calls write the staged work, each store first and `others` after.
 * Order and trade deliveries use an account text cached per account id; the rest use the
 * delivery's own account().
 */
#include "records/RecordsConsumers.h"

#include "gateway/EnvelopeReader.h"
#include "records/TEleAccountMoney.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"
#include "records/TEleTrade.h"
#include "records/TEleWeiTuo.h"

namespace velmora {

RecordsConsumers::RecordsConsumers(TEleWeiTuo &orders, TEleTrade &trades, TElePosition &positions,
                                   TEleComb &combinations, TEleAccountMoney &funds,
                                   DeliveryConsumers *others)
    : m_orders(orders), m_trades(trades), m_positions(positions), m_combinations(combinations),
      m_funds(funds), m_others(others)
{}

// The stores have nothing to prepare when a bracket opens, so only `others` is told.
void RecordsConsumers::beginUpdate(GridSelector grid)
{
    if (m_others)
        m_others->beginUpdate(grid);
}

void RecordsConsumers::endUpdate(GridSelector grid)
{
    // Grids outside this switch, such as orders and trades, are written by their refresh calls
    // instead.
    switch (grid) {
    case GridSelector::TradeSummary:
        m_trades.ApplyTradeTotals();
        break;
    case GridSelector::PositionDetails:
        m_positions.ApplyPositionDetails();
        break;
    case GridSelector::PositionSummary:
        m_positions.ApplyPositionTotals();
        break;
    case GridSelector::CombinationPositions:
        m_combinations.ApplyCombinations();
        break;
    case GridSelector::Funds:
        m_funds.ApplyFunds();
        break;
    default:
        break;
    }
    if (m_others)
        m_others->endUpdate(grid);
}

void RecordsConsumers::takeInstrument(const DeliveryItem &delivery)
{
    if (m_others)
        m_others->takeInstrument(delivery);
}

void RecordsConsumers::fillInstrumentPicker()
{
    if (m_others)
        m_others->fillInstrumentPicker();
}

// Funds go only to the funds store and are never forwarded.
void RecordsConsumers::takeFunds(const DeliveryItem &delivery)
{
    m_funds.OnTradingAccount(delivery.envelope, delivery.account());
}

// A null accountId is looked up as the empty id, so all such deliveries share one text. The
// transparent hash and equal_to<> let a string_view find an entry without building a std::string.
// Only a first sighting copies the id and calls account(). The returned reference stays valid,
// since unordered_map does not move its elements when it rehashes.
const QString &RecordsConsumers::workerAccount(const DeliveryItem &delivery)
{
    const std::string_view id =
        delivery.accountId ? std::string_view(delivery.accountId) : std::string_view();
    const auto known = m_accounts.find(id);
    if (known != m_accounts.end())
        return known->second;
    return m_accounts.emplace(std::string(id), delivery.account()).first->second;
}

void RecordsConsumers::takeOrder(const DeliveryItem &delivery)
{
    m_orders.OnOrder(delivery.envelope, workerAccount(delivery));
}

// Messages staged by the orders store are flushed after each order record, before `others`
// finishes it.
void RecordsConsumers::finishOrderRecord()
{
    m_orders.FlushMessages();
    if (m_others)
        m_others->finishOrderRecord();
}

void RecordsConsumers::refreshOrdersGrid()
{
    m_orders.ApplyOrders();
    if (m_others)
        m_others->refreshOrdersGrid();
}

void RecordsConsumers::refreshPendingOrdersGrid()
{
    m_orders.ApplyPending();
    if (m_others)
        m_others->refreshPendingOrdersGrid();
}

// Conditional orders have no store here, so the call is only forwarded.
void RecordsConsumers::refreshConditionalOrdersGrid()
{
    if (m_others)
        m_others->refreshConditionalOrdersGrid();
}

// The batch window gets one flush per batch, from the orders store, ahead of `others`.
void RecordsConsumers::finishOrderBatch()
{
    m_orders.FlushBatchWindow();
    if (m_others)
        m_others->finishOrderBatch();
}

void RecordsConsumers::takeParkedOrder(const DeliveryItem &delivery)
{
    if (m_others)
        m_others->takeParkedOrder(delivery);
}

void RecordsConsumers::takeTrade(const DeliveryItem &delivery)
{
    m_trades.OnTrade(delivery.envelope, workerAccount(delivery));
}

void RecordsConsumers::finishTradeRecord()
{
    m_trades.FlushTradeMessages();
    if (m_others)
        m_others->finishTradeRecord();
}

void RecordsConsumers::refreshTradesGrid()
{
    m_trades.ApplyTrades();
    if (m_others)
        m_others->refreshTradesGrid();
}

void RecordsConsumers::takeTradeSummary(const DeliveryItem &delivery)
{
    m_trades.OnTradeTotal(delivery.envelope, delivery.account());
}

void RecordsConsumers::takeCombinationDetail(const DeliveryItem &delivery)
{
    m_combinations.OnCombinationPosition(delivery.envelope, delivery.account());
}

void RecordsConsumers::takePositionDetail(const DeliveryItem &delivery)
{
    m_positions.OnPositionDetail(delivery.envelope, delivery.account());
}

void RecordsConsumers::takePositionSummary(const DeliveryItem &delivery)
{
    m_positions.OnPositionTotal(delivery.envelope, delivery.account());
}

void RecordsConsumers::takeTransferSerial(const DeliveryItem &delivery)
{
    if (m_transferSerials) {
        try {
            // Any exception from the handler is swallowed, so `others` still receives the serial.
            m_transferSerials(delivery);
        } catch (...) {
        }
    }
    if (m_others)
        m_others->takeTransferSerial(delivery);
}

// Failed cancels go to the orders store only.
void RecordsConsumers::takeFailedCancel(const DeliveryItem &delivery)
{
    m_orders.OnOrderActionError(delivery.envelope, delivery.account());
}

void RecordsConsumers::reactToExchangeStatus()
{
    if (m_others)
        m_others->reactToExchangeStatus();
}

void RecordsConsumers::resetAfterLostConnection()
{
    if (m_others)
        m_others->resetAfterLostConnection();
}

void RecordsConsumers::expireUntriggeredLocalOrders()
{
    if (m_others)
        m_others->expireUntriggeredLocalOrders();
}

} // namespace velmora
