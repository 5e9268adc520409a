#pragma once

#include "session/worker/DeliveryConsumers.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

class TEleAccountMoney;
class TEleComb;
class TElePosition;
class TEleTrade;
class TEleWeiTuo;
struct CThostFtdcOrderField;
struct CThostFtdcTradeField;

// The record stores as the session worker's consumers: orders, failed cancels, trades, trade
// summaries, positions, combination legs and funds go to their stores; every other delivery
// and call goes on to `others` (conditional orders, bank transfers, instruments, views).
//
// Grids written inside a bracket are staged record by record and written at the bracket's end,
// before `others` ends it, so every bracket is one model change.
class RecordsConsumers : public DeliveryConsumers
{
public:
    RecordsConsumers(TEleWeiTuo &orders, TEleTrade &trades, TElePosition &positions,
                     TEleComb &combinations, TEleAccountMoney &funds,
                     DeliveryConsumers *others = nullptr);

    void setOthers(DeliveryConsumers *others) { m_others = others; }
    DeliveryConsumers *others() const { return m_others; }
    // Bank transfer serials (1170) are seen here first, on the worker thread, before `others`;
    // the handler copies what it keeps (the envelope is released after the call).
    void setTransferSerialHandler(std::function<void(const DeliveryItem &delivery)> handler)
    {
        m_transferSerials = std::move(handler);
    }
    bool hasTransferSerialHandler() const { return bool(m_transferSerials); }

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
    // The account text of an order or trade delivery, decoded once per account id (worker
    // thread only).
    const QString &workerAccount(const DeliveryItem &delivery);

    TEleWeiTuo &m_orders;
    TEleTrade &m_trades;
    TElePosition &m_positions;
    TEleComb &m_combinations;
    TEleAccountMoney &m_funds;
    DeliveryConsumers *m_others;
    std::function<void(const DeliveryItem &delivery)> m_transferSerials;
    struct IdHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const noexcept
        {
            return std::hash<std::string_view>()(id);
        }
    };
    std::unordered_map<std::string, QString, IdHash, std::equal_to<>> m_accounts;
};

} // namespace velmora
