/*
 * Forwards every DeliveryConsumers call to a target pointer that can be set or replaced while
 * calls are running. Each override loads the atomic target once into a local and calls the same
 * method on it, so a call that races with setTarget goes wholly to either the old target or the
 * new one. Subclasses override single methods, call the base version first so the target handles
 * the record, and then act on the same record themselves.
 */
#pragma once

#include "session/worker/DeliveryConsumers.h"

#include <atomic>

namespace velmora {

// The consumers the session worker is made with. The worker starts at the first login
// attempt, before the stores exist; it only hands records over once the main window has shown,
// by which time the main window has set the real consumers here. Without a target every
// record is simply released.
class ForwardingConsumers : public DeliveryConsumers
{
public:
    // A plain atomic store. The old target is not told and nothing is owned here. A worker call
    // that loaded the old pointer just before this store can still be running on it, so the caller
    // must keep each target alive past the switch.
    void setTarget(DeliveryConsumers *target) { m_target.store(target); }
    // Reads the same atomic value the forwarders read, so it returns the target that the next call
    // would go to.
    DeliveryConsumers *target() const { return m_target.load(); }

    // Begin and end are forwarded separately. A target set between a beginUpdate and its endUpdate
    // receives the end without the begin.
    void beginUpdate(GridSelector grid) override
    {
        // The pointer is loaded once into a local. Reading m_target twice could test one target
        // and then call another if setTarget ran between the two reads.
        if (DeliveryConsumers *target = m_target.load())
            target->beginUpdate(grid);
    }

    void endUpdate(GridSelector grid) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->endUpdate(grid);
    }

    void takeInstrument(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takeInstrument(delivery);
    }

    void fillInstrumentPicker() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->fillInstrumentPicker();
    }

    void takeFunds(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takeFunds(delivery);
    }

    void takeOrder(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takeOrder(delivery);
    }

    // Finish calls carry no record and are dropped when there is no target. A subclass that
    // overrides one, as GroupAnswerTap does for finishOrderRecord, still runs its own part after
    // the base call returns.
    void finishOrderRecord() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->finishOrderRecord();
    }

    void refreshOrdersGrid() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->refreshOrdersGrid();
    }

    void refreshPendingOrdersGrid() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->refreshPendingOrdersGrid();
    }

    void refreshConditionalOrdersGrid() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->refreshConditionalOrdersGrid();
    }

    void finishOrderBatch() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->finishOrderBatch();
    }

    void takeParkedOrder(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takeParkedOrder(delivery);
    }

    void takeTrade(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takeTrade(delivery);
    }

    void finishTradeRecord() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->finishTradeRecord();
    }

    void refreshTradesGrid() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->refreshTradesGrid();
    }

    void takeTradeSummary(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takeTradeSummary(delivery);
    }

    void takeCombinationDetail(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takeCombinationDetail(delivery);
    }

    void takePositionDetail(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takePositionDetail(delivery);
    }

    void takePositionSummary(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takePositionSummary(delivery);
    }

    void takeTransferSerial(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takeTransferSerial(delivery);
    }

    void takeFailedCancel(const DeliveryItem &delivery) override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->takeFailedCancel(delivery);
    }

    void reactToExchangeStatus() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->reactToExchangeStatus();
    }

    void resetAfterLostConnection() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->resetAfterLostConnection();
    }

    // Like every other forwarder, this does nothing until setTarget has given a non-null target.
    void expireUntriggeredLocalOrders() override
    {
        if (DeliveryConsumers *target = m_target.load())
            target->expireUntriggeredLocalOrders();
    }

private:
    // Starts null, so every call before setTarget is dropped. It is atomic so that one thread can
    // set it while the worker's calls read it on another.
    std::atomic<DeliveryConsumers *> m_target{nullptr};
};

} // namespace velmora
