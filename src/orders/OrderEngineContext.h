#pragma once

#include "orders/ChaseTemplate.h"
#include "orders/TOrderItem.h"

#include <QString>

namespace velmora {

class GroupTally;
class OrderPanelAccess;
class Prompter;
class TEUserGroupMng;
class TEleInstrument;
class TThostControl;
struct Settings;

// What the order engine asks of the terminal around it. Called on the GUI thread, and on the
// core tick thread for armed orders.
class OrderEngineHost
{
public:
    // The account list: the account is listed / listed and logged in.
    virtual bool accountListed(const QString &account) const = 0;
    virtual bool accountLoggedIn(const QString &account) const = 0;
    // Funds store: dynamic equity (kind ""), static equity ("1") or available funds ("2").
    virtual double fundValue(const QString &account, const QString &kind) const = 0;
    // The main window's status line: text, error look, keep in the event log.
    virtual void showEventStatus(const QString &text, bool error, bool log) = 0;
    // Over-price table: ticks for an instrument, direction '0'/'1' and range 0..5.
    virtual int overPriceTicks(const QString &instrument, char direction, int range) const = 0;
    // Batch order window: emptied at the start of every send; every successful normal order
    // of a tracked send is handed over when orderBatchActive is on.
    virtual void clearBatch() = 0;
    virtual void trackBatchOrder(const TOrderItem &item) = 0;
    // Re-order manager: one successful normal order of a chase submission (with the
    // submission's own template) and its order reference.
    virtual void recordChaseOrder(const ChaseTemplate &chase, const QString &account,
                                  int orderRef) = 0;

protected:
    ~OrderEngineHost() = default;
};

// What the order engine needs from the rest of the terminal; all of it outlives the engine.
struct OrderEngineContext
{
    OrderEngineContext(TThostControl &control, Settings &settings, Prompter &prompter,
                       const TEleInstrument &instruments, const TEUserGroupMng &groups,
                       OrderEngineHost &host)
        : control(control), settings(settings), prompter(prompter), instruments(instruments),
          groups(groups), host(host)
    {}

    // The library's queries (limits, closable volumes, prices); every request goes through the
    // engine's request road instead.
    TThostControl &control;
    Settings &settings;
    // Message boxes and the confirmation dialog.
    Prompter &prompter;
    const TEleInstrument &instruments;
    const TEUserGroupMng &groups;
    OrderEngineHost &host;
    // The active order panel (quick orders read its batch box and hedge; the panel is cleared
    // after a clean send from it); none for an engine without panels.
    OrderPanelAccess *panel = nullptr;
    // The summary line of orders reaching several accounts; none: no summary.
    GroupTally *groupTally = nullptr;
};

} // namespace velmora
