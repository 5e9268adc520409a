#pragma once

#include "session/worker/DeliveryConsumers.h"

namespace velmora {

class ParkedGridView;
class TEleParkedCondition;

// The session worker's calls for the conditional orders, in front of the next consumer
// (the instrument list): the parked-order queue, the server-condition staging after each
// order batch, exchange open and the expiry after a lost trading connection. Every call
// also goes on to `next`.
class ParkedConditionConsumer : public DeliveryConsumers
{
public:
    ParkedConditionConsumer(TEleParkedCondition &store, ParkedGridView &grid,
                            DeliveryConsumers &next);

    void beginUpdate(GridSelector grid) override;
    void endUpdate(GridSelector grid) override;
    void takeInstrument(const DeliveryItem &delivery) override;
    void fillInstrumentPicker() override;
    void takeFunds(const DeliveryItem &delivery) override;
    void takeOrder(const DeliveryItem &delivery) override;
    void finishOrderRecord() override;
    void refreshOrdersGrid() override;
    void refreshPendingOrdersGrid() override;
    void refreshConditionalOrdersGrid() override;
    void finishOrderBatch() override;
    void takeParkedOrder(const DeliveryItem &delivery) override;
    void takeTrade(const DeliveryItem &delivery) override;
    void finishTradeRecord() override;
    void refreshTradesGrid() override;
    void takeTradeSummary(const DeliveryItem &delivery) override;
    void takeCombinationDetail(const DeliveryItem &delivery) override;
    void takePositionDetail(const DeliveryItem &delivery) override;
    void takePositionSummary(const DeliveryItem &delivery) override;
    void takeTransferSerial(const DeliveryItem &delivery) override;
    void takeFailedCancel(const DeliveryItem &delivery) override;
    void reactToExchangeStatus() override;
    void resetAfterLostConnection() override;
    void expireUntriggeredLocalOrders() override;

private:
    TEleParkedCondition &m_store;
    ParkedGridView &m_grid;
    DeliveryConsumers &m_next;
};

} // namespace velmora
