#pragma once

#include "orders/ChaseIntent.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace velmora {

class TEleInstrument;

// What the conditional-order store and its grid need from the rest of the terminal. The
// start-up fills every slot (MainWindowAssembly lists an empty one as a wiring gap); tests fill
// their own. The store's slots are called on any thread.
struct ParkedConditionContext
{
    const TEleInstrument *instruments = nullptr; // none: TEleInstrument::instance()

    // Store: sends a fired local entry (actOrder::SubmitChaseOrder, on the firing thread);
    // returns the engine's message, empty when it took the order.
    std::function<QString(const ChaseIntent &intent)> submitChase;
    // The main window's status line: text, error look, keep in the event log.
    std::function<void(const QString &text, bool error, bool log)> showEventStatus;
    // An exchange's clock (0 SHFE, 1 DCE, 2 CZCE, 3 CFFEX) as "HH:MM:SS" or "HHMMSS".
    std::function<QString(int exchange)> exchangeClock;
    // The local date and time (the file's dates and DeleteAll's time).
    std::function<QDateTime()> now;
    // The last reported trading status of an exchange, '\0' before any.
    std::function<char(int exchange)> exchangeStatus;
    // Grid: the broker's parked-order removal and the cancel of a server conditional order.
    std::function<int(const QString &account, const QString &parkedOrderId)> removeParkedOrder;
    std::function<int(const QString &account, const QString &orderSysId, const QString &exchangeId)>
        cancelOrder;
    // A saved entry's account is an active account or an account group.
    std::function<bool(const QString &accountOrGroup)> knownTarget;
    // Grid: own session flag of the orders store: the parked-order messages are ours.
    std::function<bool()> ownSession;
    // Grid: OK/cancel question (全删).
    std::function<bool(const QString &text)> confirm;
};

} // namespace velmora
