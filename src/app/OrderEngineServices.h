#pragma once

#include "orders/OrderEngineContext.h"

#include <QObject>

namespace velmora {

class BatchWiring;
class EventSink;
class ReorderWiring;
class TAccountlist;
class TEleAccountMoney;

// The terminal as the order engine sees it: the account list, the funds, the event line, the
// over-price table with the re-order manager, and the batch order window. A child of the main
// window, made before the engine.
class OrderEngineServices : public QObject, public OrderEngineHost
{
public:
    OrderEngineServices(const TAccountlist &accounts, const TEleAccountMoney &funds,
                        EventSink &events, const ReorderWiring &reorder, BatchWiring &batch,
                        QObject *parent);

    bool accountListed(const QString &account) const override;
    bool accountLoggedIn(const QString &account) const override;
    double fundValue(const QString &account, const QString &kind) const override;
    void showEventStatus(const QString &text, bool error, bool log) override;
    int overPriceTicks(const QString &instrument, char direction, int range) const override;
    void clearBatch() override;
    void trackBatchOrder(const TOrderItem &item) override;
    void recordChaseOrder(const ChaseTemplate &chase, const QString &account,
                          int orderRef) override;

private:
    const TAccountlist &m_accounts;
    const TEleAccountMoney &m_funds;
    EventSink &m_events;
    const ReorderWiring &m_reorder;
    BatchWiring &m_batch;
};

} // namespace velmora
