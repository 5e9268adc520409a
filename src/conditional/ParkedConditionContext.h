#pragma once

#include "orders/ChaseIntent.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace velmora {

class TEleInstrument;

// What the conditional-order store and its grid ask of the rest of the terminal. The store's
// calls come on any thread.
class ParkedConditionHost
{
public:
    // Store: sends a fired local entry (the engine's armed path, on the firing thread); returns
    // the engine's message, empty when it took the order.
    virtual QString submitChase(const ChaseIntent &intent) = 0;
    // The main window's status line: text, error look, keep in the event log.
    virtual void showEventStatus(const QString &text, bool error, bool log) = 0;
    // An exchange's clock (0 SHFE, 1 DCE, 2 CZCE, 3 CFFEX) as "HH:MM:SS" or "HHMMSS"; empty:
    // local time.
    virtual QString exchangeClock(int exchange) const = 0;
    // The last reported trading status of an exchange, '\0' before any.
    virtual char exchangeStatus(int exchange) const = 0;
    // Grid: the broker's parked-order removal and the cancel of a server conditional order.
    virtual int removeParkedOrder(const QString &account, const QString &parkedOrderId) = 0;
    virtual int cancelOrder(const QString &account, const QString &orderSysId,
                            const QString &exchangeId) = 0;
    // A saved entry's account is an active account or an account group.
    virtual bool knownTarget(const QString &accountOrGroup) const = 0;
    // Grid: own session flag of the orders store: the parked-order messages are ours.
    virtual bool ownSession() const = 0;
    // Grid: OK/cancel question (全删).
    virtual bool confirm(const QString &text) = 0;

protected:
    ~ParkedConditionHost() = default;
};

// What the conditional-order store and its grid need; all of it outlives them.
struct ParkedConditionContext
{
    ParkedConditionContext(const TEleInstrument &instruments, ParkedConditionHost &host)
        : instruments(instruments), host(host)
    {}

    const TEleInstrument &instruments;
    ParkedConditionHost &host;
    // The local date and time (the file's dates and DeleteAll's time); empty: the system clock
    // (tests set their own).
    std::function<QDateTime()> now;
};

} // namespace velmora
