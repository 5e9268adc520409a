#pragma once

#include "gateway/DeliveryItem.h"

namespace velmora {

// The grids whose update bracket encloses a step of the session worker. The numbers are the
// selectors the stores and the conditional orders use.
enum class GridSelector : int {
    PendingOrders = 1,
    Orders = 2,
    TradeDetails = 3,
    TradeSummary = 4,
    PositionDetails = 5,
    PositionSummary = 6,
    CombinationPositions = 7,
    ConditionalOrders = 8, // begin also takes the parked orders lock, end releases it
    Funds = 10,
    BankTransferDetail = 11,
    InstrumentList = 12,
};

// The consumer side of the delivery queues: what the session worker (ThdAccount) hands each
// queue's records to. The stores implement it; every member has an empty default so a store
// set that is still growing leaves the rest of the records simply released.
//
// Threads:
// - "GUI": called on the GUI thread, between beginUpdate and endUpdate of the step's grid;
//   the worker waits meanwhile. Models may be changed here, and only here.
// - "worker": called on the worker thread; touch no model or widget. Stage the changes
//   (TblCache) and apply them in the matching refresh, which runs on the GUI thread.
//
// Every take* receives a delivery whose envelope is released by the worker right after the
// call: copy what you keep. A take* that throws loses only its own record.
class DeliveryConsumers
{
public:
    virtual ~DeliveryConsumers() = default;

    // GUI: the update bracket of one grid (begin ... end is one model change).
    virtual void beginUpdate(GridSelector grid) { (void)grid; }
    virtual void endUpdate(GridSelector grid) { (void)grid; }

    // Start-up, once: queue 12 in bracket 12 (GUI), then the instrument picker (GUI).
    virtual void takeInstrument(const DeliveryItem &delivery) { (void)delivery; }
    virtual void fillInstrumentPicker() {}

    // Queue 10, bracket 10 (GUI).
    virtual void takeFunds(const DeliveryItem &delivery) { (void)delivery; }

    // Queue 2 (worker), then finishOrderRecord after each record (worker); after the batch
    // the three refreshes in brackets 2, 1 and 8 (GUI), then finishOrderBatch (worker).
    virtual void takeOrder(const DeliveryItem &delivery) { (void)delivery; }
    virtual void finishOrderRecord() {}
    virtual void refreshOrdersGrid() {}
    virtual void refreshPendingOrdersGrid() {}
    virtual void refreshConditionalOrdersGrid() {}
    virtual void finishOrderBatch() {}

    // Queue 8, bracket 8 (GUI).
    virtual void takeParkedOrder(const DeliveryItem &delivery) { (void)delivery; }

    // Queue 3 (worker), finishTradeRecord after each record (worker); after the batch the
    // refresh in bracket 3 (GUI).
    virtual void takeTrade(const DeliveryItem &delivery) { (void)delivery; }
    virtual void finishTradeRecord() {}
    virtual void refreshTradesGrid() {}

    // Queues 4, 7, 5, 6 in brackets 4, 7, 5, 6 (GUI).
    virtual void takeTradeSummary(const DeliveryItem &delivery) { (void)delivery; }
    virtual void takeCombinationDetail(const DeliveryItem &delivery) { (void)delivery; }
    virtual void takePositionDetail(const DeliveryItem &delivery) { (void)delivery; }
    virtual void takePositionSummary(const DeliveryItem &delivery) { (void)delivery; }

    // Queue 11, bracket 11 (GUI): the bank transfer detail window keeps the record only while
    // it exists.
    virtual void takeTransferSerial(const DeliveryItem &delivery) { (void)delivery; }

    // Queue 13 (worker), then finishOrderRecord after each record (worker).
    virtual void takeFailedCancel(const DeliveryItem &delivery) { (void)delivery; }

    // When an exchange-status-changed mark was '1' (worker; the worker has cleared the marks,
    // the statuses themselves are in ConnectionState): react; then
    // refreshConditionalOrdersGrid in bracket 8 (GUI).
    virtual void reactToExchangeStatus() {}
    // When reconnect pending was set (the worker has cleared it): resetAfterLostConnection
    // (worker), then expireUntriggeredLocalOrders in bracket 8 (GUI).
    virtual void resetAfterLostConnection() {}
    virtual void expireUntriggeredLocalOrders() {}
};

} // namespace velmora
