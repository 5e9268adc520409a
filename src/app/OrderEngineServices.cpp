/*
 * Adapts the terminal's account list, funds table, event line, re-order wiring and batch wiring to
 * the order engine's host interface. Each method forwards to one of the references taken at
 * construction, and the object keeps no state of its own, so every referenced object must outlive
 * it.
 */
#include "app/OrderEngineServices.h"

#include "app/BatchWiring.h"
#include "app/ReorderWiring.h"
#include "core/road/EventSink.h"
#include "records/TEleAccountMoney.h"
#include "session/TAccount.h"
#include "session/TAccountlist.h"

namespace velmora {

OrderEngineServices::OrderEngineServices(const TAccountlist &accounts,
                                         const TEleAccountMoney &funds, EventSink &events,
                                         const ReorderWiring &reorder, BatchWiring &batch,
                                         QObject *parent)
    : QObject(parent), m_accounts(accounts), m_funds(funds), m_events(events), m_reorder(reorder),
      m_batch(batch)
{}

bool OrderEngineServices::accountListed(const QString &account) const
{
    // Listed means present in the list, whatever its login state.
    return m_accounts.find(account) != nullptr;
}

bool OrderEngineServices::accountLoggedIn(const QString &account) const
{
    const TAccount *found = m_accounts.find(account);
    // An account missing from the list counts as not logged in instead of failing.
    return found && found->isLoggedIn();
}

double OrderEngineServices::fundValue(const QString &account, const QString &kind) const
{
    return m_funds.FundValue(account, kind);
}

// Any thread: an armed order fires where its trigger is.
void OrderEngineServices::showEventStatus(const QString &text, bool error, bool log)
{
    m_events.show(text, error, log);
}

int OrderEngineServices::overPriceTicks(const QString &instrument, char direction, int range) const
{
    return m_reorder.overPriceTicks(instrument, direction, range);
}

void OrderEngineServices::clearBatch()
{
    m_batch.clearBatch();
}

void OrderEngineServices::trackBatchOrder(const TOrderItem &item)
{
    m_batch.trackBatchOrder(item);
}

void OrderEngineServices::recordChaseOrder(const ChaseTemplate &chase, const QString &account,
                                           int orderRef)
{
    // The chase is recorded through a static member of ReorderWiring, not through the m_reorder
    // reference held here.
    ReorderWiring::recordChaseOrder(chase, account, orderRef);
}

} // namespace velmora
