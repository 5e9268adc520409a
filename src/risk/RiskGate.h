#pragma once

#include "config/RiskConfig.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace velmora {

// One order to one account as the pre-trade limits see it.
struct RiskOrder
{
    QString account;
    QString instrument;
    char direction = '0';
    double price = 0.0;
    int volume = 0;
    // A limit price the price band can judge (not a market or follow-price order).
    bool limitPrice = true;
    // The price band's measure, read by the caller before it asks the gate (the gate calls
    // nobody under its lock); 0: unknown, the band passes.
    double lastPrice = 0.0;
    double priceTick = 0.0;
};

// The gate's answer for one order.
struct RiskVerdict
{
    enum Kind { Pass, Ask, Refuse };
    Kind kind = Pass;
    // The limit that stopped the order, e.g. "单笔最大手数 100 手 (本单 120 手)".
    QString limit;
    // Ask: the question for the operator.
    QString question;

    // The refusal as the failure box and the event line show it after the account.
    QString refusal() const { return QStringLiteral("超过风控限制: ") + limit; }
};

// The pre-trade limits of every order the terminal sends, per account: maximum lots per order
// and orders per second (refused), the duplicate guard and the price band (asked). Admitting an
// order counts it for the rate and remembers it for the duplicate guard in one step under the
// gate's lock, so two threads (the GUI and the session worker's chase re-entries) never both
// pass the last free slot. Thread-safe; the limits are a copy the GUI thread replaces when the
// settings change. The gate's lock is held only over its own figures: it calls nobody.
class RiskGate
{
public:
    using Clock = std::function<std::int64_t()>; // milliseconds, monotonic

    // The default clock is std::chrono::steady_clock.
    explicit RiskGate(RiskConfig limits = {}, Clock clock = {});

    void setLimits(const RiskConfig &limits);
    RiskConfig limits() const;

    // Checks the order and, when it passes, counts and remembers it. `submission` names the
    // submission the order belongs to: the pieces of one split submission are not duplicates
    // of each other. With `asksAnswered` the asking limits are skipped (the operator said yes).
    RiskVerdict admit(const RiskOrder &order, std::uint64_t submission, bool asksAnswered = false);
    // A fresh submission number.
    std::uint64_t newSubmission();

private:
    struct Sent
    {
        std::int64_t at = 0;
        QString instrument;
        char direction = '0';
        double price = 0.0;
        int volume = 0;
        std::uint64_t submission = 0;
    };

    RiskVerdict refuseOrPass(const RiskOrder &order, std::int64_t now) const;
    RiskVerdict ask(const RiskOrder &order, std::uint64_t submission, std::int64_t now) const;
    void forgetBefore(std::deque<Sent> &sent, std::int64_t now) const;

    mutable std::mutex m_lock;
    RiskConfig m_limits;
    Clock m_clock;
    std::uint64_t m_lastSubmission = 0;
    QHash<QString, std::deque<Sent>> m_sent; // per account, oldest first
};

} // namespace velmora
