/*
 * Keeps, per account, a deque of orders admitted recently and judges each new order against it
 * under m_lock. admit reads the clock, trims entries that are too old, applies the refusing limits
 * (lots, rate), then, unless the operator already answered, the asking limits (duplicate guard,
 * price band). The order is recorded only when the verdict is Pass, so a refused or asked order
 * counts toward neither the rate nor the duplicate guard.
 */
#include "risk/RiskGate.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace velmora {

namespace {

constexpr std::int64_t kRateWindowMs = 1000;

// A monotonic clock, so wall-clock changes do not shift the rate or duplicate windows.
std::int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString sideText(char direction)
{
    // Only '1' shows as sell; any other direction shows as buy.
    return direction == '1' ? QStringLiteral("卖") : QStringLiteral("买");
}

bool samePrice(double a, double b)
{
    // Relative tolerance with a floor of 1: 3500.0 and 3500.0000001 differ by 1e-7, within 1e-9 ×
    // 3500 = 3.5e-6, so they count as the same.
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

} // namespace

RiskGate::RiskGate(RiskConfig limits, Clock clock)
    : m_limits(limits), m_clock(clock ? std::move(clock) : Clock(steadyMs))
{}

void RiskGate::setLimits(const RiskConfig &limits)
{
    std::lock_guard guard(m_lock);
    m_limits = limits;
}

RiskConfig RiskGate::limits() const
{
    std::lock_guard guard(m_lock);
    return m_limits;
}

std::uint64_t RiskGate::newSubmission()
{
    std::lock_guard guard(m_lock);
    return ++m_lastSubmission;
}

// Called under m_lock for the admitting account only; an entry exactly keep ms old is dropped.
void RiskGate::forgetBefore(std::deque<Sent> &sent, std::int64_t now) const
{
    // The duplicate guard looks back further than the rate window when it is set longer.
    const std::int64_t keep = std::max<std::int64_t>(kRateWindowMs, m_limits.duplicateGuardMs);
    while (!sent.empty() && now - sent.front().at >= keep)
        sent.pop_front();
}

RiskVerdict RiskGate::refuseOrPass(const RiskOrder &order, std::int64_t now) const
{
    // Strictly greater: an order of exactly maxLots passes.
    if (m_limits.maxLotsActive && order.volume > m_limits.maxLots) {
        return {RiskVerdict::Refuse,
                QStringLiteral("单笔最大手数 %1 手 (本单 %2 手)")
                    .arg(m_limits.maxLots)
                    .arg(order.volume),
                {}};
    }
    if (m_limits.orderRateActive) {
        int recent = 0;
        const auto it = m_sent.constFind(order.account);
        if (it != m_sent.cend()) {
            for (const Sent &sent : *it)
                recent += now - sent.at < kRateWindowMs ? 1 : 0;
        }
        if (recent >= m_limits.maxOrdersPerSecond) {
            return {RiskVerdict::Refuse,
                    QStringLiteral("每秒最多委托 %1 笔").arg(m_limits.maxOrdersPerSecond),
                    {}};
        }
    }
    return {};
}

RiskVerdict RiskGate::ask(const RiskOrder &order, std::uint64_t submission, std::int64_t now) const
{
    if (m_limits.duplicateGuardActive) {
        const auto it = m_sent.constFind(order.account);
        if (it != m_sent.cend()) {
            for (const Sent &sent : *it) {
                // The deque may hold entries older than a short guard, so age is checked here too;
                // pieces of the same submission are never duplicates of each other.
                if (now - sent.at >= m_limits.duplicateGuardMs || sent.submission == submission)
                    continue;
                if (sent.instrument == order.instrument && sent.direction == order.direction &&
                    sent.volume == order.volume && samePrice(sent.price, order.price)) {
                    return {
                        RiskVerdict::Ask,
                        QStringLiteral("重复委托 (%1 毫秒内相同的委托)")
                            .arg(m_limits.duplicateGuardMs),
                        QStringLiteral("账户 %1: %2 %3 %4手 价格 %5 与 %6 毫秒内已发出的委托相同,"
                                       " 是否继续下单?")
                            .arg(order.account, order.instrument, sideText(order.direction))
                            .arg(order.volume)
                            .arg(order.price)
                            .arg(m_limits.duplicateGuardMs)};
                }
            }
        }
    }
    if (m_limits.priceBandActive && order.limitPrice) {
        const double last = order.lastPrice;
        const double tick = order.priceTick;
        // Without a last price or a tick there is nothing to measure against.
        if (last > 0.0 && tick > 0.0 && std::isfinite(last) && std::isfinite(order.price)) {
            // Example: price 3510, last 3500, tick 2 gives 5 ticks; with a band of 4 the operator
            // is asked. The 1e-6 lets an order exactly at the band pass despite rounding.
            const double ticks = std::fabs(order.price - last) / tick;
            if (ticks > m_limits.priceBandTicks + 1e-6) {
                return {
                    RiskVerdict::Ask,
                    QStringLiteral("委托价偏离最新价超过 %1 个价位").arg(m_limits.priceBandTicks),
                    QStringLiteral("账户 %1: %2 委托价 %3 偏离最新价 %4 共 %5 个价位 (限 %6 个),"
                                   " 是否继续下单?")
                        .arg(order.account, order.instrument)
                        .arg(order.price)
                        .arg(last)
                        .arg(qRound64(ticks))
                        .arg(m_limits.priceBandTicks)};
            }
        }
    }
    return {};
}

RiskVerdict RiskGate::admit(const RiskOrder &order, std::uint64_t submission, bool asksAnswered)
{
    std::lock_guard guard(m_lock);
    const std::int64_t now = m_clock();
    // A new account gets an empty deque here.
    std::deque<Sent> &sent = m_sent[order.account];
    forgetBefore(sent, now);
    RiskVerdict verdict = refuseOrPass(order, now);
    // An answered ask skips only the asking limits; lots and rate still refuse.
    if (verdict.kind == RiskVerdict::Pass && !asksAnswered)
        verdict = ask(order, submission, now);
    // Recording in the same locked step as the check keeps two threads from both taking the last
    // free rate slot.
    if (verdict.kind == RiskVerdict::Pass)
        sent.push_back(
            {now, order.instrument, order.direction, order.price, order.volume, submission});
    return verdict;
}

} // namespace velmora
