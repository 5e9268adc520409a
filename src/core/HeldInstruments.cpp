/*
 * Tracks the volume of each open position, keyed by account, instrument, side and hedge flag. It
 * turns those volumes into the sorted set of instruments that anyone holds. That set is handed to
 * the subscriptions only when it differs from the last one handed on.
 */
#include "core/HeldInstruments.h"

#include "core/MarketSubscriptions.h"

#include <cstring>

namespace velmora {

HeldInstruments::HeldInstruments(MarketSubscriptions &subscriptions)
    : m_subscriptions(subscriptions)
{}

void HeldInstruments::take(const QString &account, const PositionSummaryField &position)
{
    const QString instrument =
        QString::fromLatin1(position.InstrumentID,
                            qsizetype(strnlen(position.InstrumentID, sizeof position.InstrumentID)))
            .trimmed();
    // A record with a blank code is ignored.
    if (instrument.isEmpty())
        return;
    const Key key{account, instrument, position.Direction, position.HedgeFlag};
    QStringList held;
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(m_lock);
        // A zero or negative total erases the key, so the map keeps only open positions.
        if (position.TotalPosition > 0)
            m_volumes[key] = position.TotalPosition;
        else
            m_volumes.erase(key);
        held = heldLocked();
        if (held == m_held)
            return;
        m_held = held;
        // The ticket is taken under the same lock that computed the set, so a later set always
        // carries a larger ticket and the subscriptions drop any older set that arrives after it.
        ticket = m_subscriptions.ticket();
    }
    m_subscriptions.setOwned(SubscriptionOwner::Held, held, ticket);
}

QStringList HeldInstruments::heldLocked() const
{
    QStringList held;
    for (const auto &[key, volume] : m_volumes)
        held.append(std::get<1>(key));
    held.removeDuplicates();
    held.sort();
    return held;
}

QStringList HeldInstruments::instruments() const
{
    std::lock_guard lock(m_lock);
    return m_held;
}

} // namespace velmora
