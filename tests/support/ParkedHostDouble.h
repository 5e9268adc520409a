/*
 * Each override forwards to the matching public std::function when a test has set it, and
 * otherwise returns a fixed default, so a test sets only the answers it checks.
 */
#pragma once

#include "conditional/ParkedConditionContext.h"

#include <functional>

namespace velmora::test {

// The terminal around the conditional-order store, as a test sets it. Unset answers: the
// engine is missing ("下单功能不可用"), clocks show local time, no exchange status, every
// target is known, the session is not ours, questions are declined.
class ParkedHostDouble : public ParkedConditionHost
{
public:
    std::function<QString(const ChaseIntent &intent)> onSubmit;
    std::function<void(const QString &text, bool error, bool log)> onStatus;
    std::function<QString(int exchange)> clock;
    std::function<char(int exchange)> status;
    std::function<int(const QString &account, const QString &parkedOrderId)> onRemoveParked;
    std::function<int(const QString &account, const QString &orderSysId, const QString &exchangeId)>
        onCancel;
    std::function<bool(const QString &accountOrGroup)> known;
    std::function<bool()> ours;
    std::function<bool(const QString &text)> onConfirm;

    QString submitChase(const ChaseIntent &intent) override
    {
        return onSubmit ? onSubmit(intent) : QStringLiteral("下单功能不可用");
    }
    void showEventStatus(const QString &text, bool error, bool log) override
    {
        // Without onStatus, status lines are dropped.
        if (onStatus)
            onStatus(text, error, log);
    }
    QString exchangeClock(int exchange) const override
    {
        return clock ? clock(exchange) : QString();
    }
    // Without status, every exchange answers '\0'.
    char exchangeStatus(int exchange) const override { return status ? status(exchange) : '\0'; }
    int removeParkedOrder(const QString &account, const QString &parkedOrderId) override
    {
        // Unset removal and cancel callbacks both return 0 without doing anything.
        return onRemoveParked ? onRemoveParked(account, parkedOrderId) : 0;
    }
    int cancelOrder(const QString &account, const QString &orderSysId,
                    const QString &exchangeId) override
    {
        return onCancel ? onCancel(account, orderSysId, exchangeId) : 0;
    }
    bool knownTarget(const QString &accountOrGroup) const override
    {
        // The negation makes an unset predicate accept every target. This is the reverse of
        // ownSession and confirm, where an unset function gives false.
        return !known || known(accountOrGroup);
    }
    bool ownSession() const override { return ours && ours(); }
    // Short-circuits: without onConfirm every question is declined and its text is never looked
    // at.
    bool confirm(const QString &text) override { return onConfirm && onConfirm(text); }
};

} // namespace velmora::test
