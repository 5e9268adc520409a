#pragma once

#include "orders/ChaseTemplate.h"
#include "orders/TOrderItem.h"

#include <QString>

#include <functional>
#include <memory>

namespace velmora {

class GroupTally;
class OrderPanelAccess;
class Prompter;
class TEUserGroupMng;
class TEleInstrument;
class TThostControl;
struct Settings;

// What the order engine needs from the rest of the terminal. The start-up sequence fills it;
// tests fill what they use. Pointers must outlive the engine. An empty function means "not
// wired": lookups answer "none" (no account, no funds, no over-price), hooks are skipped.
struct OrderEngineContext
{
    // Required. The library's queries (limits, closable volumes, prices); every request goes
    // through the engine's request road instead.
    TThostControl *control = nullptr;
    Settings *settings = nullptr;

    // Message boxes and the confirmation dialog; none: boxes are dropped and every
    // confirmation is refused.
    Prompter *prompter = nullptr;
    const TEleInstrument *instruments = nullptr; // none: TEleInstrument::instance()
    const TEUserGroupMng *groups = nullptr;      // none: no group exists
    // The active order panel (quick orders read its batch box and hedge; the panel is cleared
    // after a clean send from it).
    OrderPanelAccess *panel = nullptr;
    // The summary line of orders reaching several accounts; none: no summary.
    GroupTally *groupTally = nullptr;

    // The account list: the account is listed / listed and logged in.
    std::function<bool(const QString &account)> accountListed;
    std::function<bool(const QString &account)> accountLoggedIn;
    // Funds store: dynamic equity (kind ""), static equity ("1") or available funds ("2").
    std::function<double(const QString &account, const QString &kind)> fundValue;
    // The main window's status line: text, error look, keep in the event log.
    std::function<void(const QString &text, bool error, bool log)> showEventStatus;
    // Over-price table: ticks for an instrument, direction '0'/'1' and range 0..5.
    std::function<int(const QString &instrument, char direction, int range)> overPriceTicks;

    // Batch order window: emptied at the start of every send; every successful normal order
    // of a tracked send is handed over when orderBatchActive is on.
    std::function<void()> clearBatch;
    std::function<void(const TOrderItem &item)> trackBatchOrder;
    // Re-order manager: one successful normal order of a chase submission (with the
    // submission's own template) and its order reference.
    std::function<void(const ChaseTemplate &chase, const QString &account, int orderRef)>
        recordChaseOrder;
};

} // namespace velmora
