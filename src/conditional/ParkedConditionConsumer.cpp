/*
 * Sits in the session worker's chain of delivery consumers and passes every call on to the next
 * one unchanged. Four calls first do conditional-order work: a conditional-orders refresh applies
 * the grid's staged server rows, a parked order goes to the grid, an exchange status change
 * reaches the store, and the expiry call expires the store's untriggered entries. In each of these
 * the local work runs before the call is forwarded.
 */
#include "conditional/ParkedConditionConsumer.h"

#include "conditional/ParkedGridView.h"
#include "conditional/TEleParkedCondition.h"

namespace velmora {

ParkedConditionConsumer::ParkedConditionConsumer(TEleParkedCondition &store, ParkedGridView &grid,
                                                 DeliveryConsumers &next)
    : m_store(store), m_grid(grid), m_next(next)
{}

void ParkedConditionConsumer::beginUpdate(GridSelector grid)
{
    m_next.beginUpdate(grid);
}
void ParkedConditionConsumer::endUpdate(GridSelector grid)
{
    m_next.endUpdate(grid);
}
void ParkedConditionConsumer::takeInstrument(const DeliveryItem &d)
{
    m_next.takeInstrument(d);
}
void ParkedConditionConsumer::fillInstrumentPicker()
{
    m_next.fillInstrumentPicker();
}
void ParkedConditionConsumer::takeFunds(const DeliveryItem &d)
{
    m_next.takeFunds(d);
}
void ParkedConditionConsumer::takeOrder(const DeliveryItem &d)
{
    m_next.takeOrder(d);
}
void ParkedConditionConsumer::finishOrderRecord()
{
    m_next.finishOrderRecord();
}
void ParkedConditionConsumer::refreshOrdersGrid()
{
    m_next.refreshOrdersGrid();
}
void ParkedConditionConsumer::refreshPendingOrdersGrid()
{
    m_next.refreshPendingOrdersGrid();
}

// The staged server rows land in the grid before the next consumer refreshes.
void ParkedConditionConsumer::refreshConditionalOrdersGrid()
{
    m_grid.ApplyServerConditions();
    m_next.refreshConditionalOrdersGrid();
}

void ParkedConditionConsumer::finishOrderBatch()
{
    m_next.finishOrderBatch();
}

// The envelope and account go to the grid, which shows its own status message for a failed parked
// order.
void ParkedConditionConsumer::takeParkedOrder(const DeliveryItem &d)
{
    m_grid.OnParkedOrder(d.envelope, d.account());
    m_next.takeParkedOrder(d);
}

void ParkedConditionConsumer::takeTrade(const DeliveryItem &d)
{
    m_next.takeTrade(d);
}
void ParkedConditionConsumer::finishTradeRecord()
{
    m_next.finishTradeRecord();
}
void ParkedConditionConsumer::refreshTradesGrid()
{
    m_next.refreshTradesGrid();
}
void ParkedConditionConsumer::takeTradeSummary(const DeliveryItem &d)
{
    m_next.takeTradeSummary(d);
}
void ParkedConditionConsumer::takeCombinationDetail(const DeliveryItem &d)
{
    m_next.takeCombinationDetail(d);
}
void ParkedConditionConsumer::takePositionDetail(const DeliveryItem &d)
{
    m_next.takePositionDetail(d);
}
void ParkedConditionConsumer::takePositionSummary(const DeliveryItem &d)
{
    m_next.takePositionSummary(d);
}
void ParkedConditionConsumer::takeTransferSerial(const DeliveryItem &d)
{
    m_next.takeTransferSerial(d);
}
void ParkedConditionConsumer::takeFailedCancel(const DeliveryItem &d)
{
    m_next.takeFailedCancel(d);
}

// The store is given no argument and reads the exchange status itself.
void ParkedConditionConsumer::reactToExchangeStatus()
{
    m_store.OnExchangeStatus();
    m_next.reactToExchangeStatus();
}

void ParkedConditionConsumer::resetAfterLostConnection()
{
    m_next.resetAfterLostConnection();
}

void ParkedConditionConsumer::expireUntriggeredLocalOrders()
{
    m_store.ExpireAll();
    m_next.expireUntriggeredLocalOrders();
}

} // namespace velmora
