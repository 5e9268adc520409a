/*
 * Keeps one entry per trimmed, upper-cased code, holding the first spelling given and a bit mask
 * of owners. acquire, release and setOwned all reach apply(). apply() runs at once on the object's
 * thread, or is posted there from any other thread. It edits the entries under the lock and
 * collects the codes whose mask went from empty to set (gained) or from set to empty (lost). It
 * then calls the line outside the lock, unsubscribing before subscribing, each list sorted without
 * regard to case. A ticketed replace older than the newest ticket applied for its owner is
 * discarded.
 */
#include "core/MarketSubscriptions.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace velmora {

namespace {

constexpr std::uint8_t bitOf(SubscriptionOwner owner)
{
    // Owner values 0 to 5 map to bits 1 to 32, which fit the eight-bit mask; Held (3), for
    // example, is 0x08.
    return std::uint8_t(1u << unsigned(owner));
}

QString keyOf(const QString &code)
{
    return code.trimmed().toUpper();
}

QStringList sortedCaseless(QStringList codes)
{
    std::sort(codes.begin(), codes.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return codes;
}

} // namespace

MarketSubscriptions::MarketSubscriptions(MarketDataLine &line, QObject *parent)
    : QObject(parent), m_line(line)
{}

void MarketSubscriptions::acquire(SubscriptionOwner owner, const QStringList &codes)
{
    change(Change::Add, owner, codes);
}

void MarketSubscriptions::release(SubscriptionOwner owner, const QStringList &codes)
{
    change(Change::Remove, owner, codes);
}

void MarketSubscriptions::setOwned(SubscriptionOwner owner, const QStringList &codes)
{
    change(Change::Replace, owner, codes);
}

void MarketSubscriptions::setOwned(SubscriptionOwner owner, const QStringList &codes,
                                   std::uint64_t ticket)
{
    change(Change::Replace, owner, codes, ticket);
}

void MarketSubscriptions::change(Change kind, SubscriptionOwner owner, const QStringList &codes,
                                 std::uint64_t ticket)
{
    // On the object's own thread the change is in force when the call returns. From any other
    // thread the lambda carries its own copy of the codes, and queued calls run in posting order.
    if (QThread::currentThread() == thread()) {
        apply(kind, owner, codes, ticket);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, kind, owner, codes, ticket] { apply(kind, owner, codes, ticket); },
        Qt::QueuedConnection);
}

void MarketSubscriptions::apply(Change kind, SubscriptionOwner owner, const QStringList &codes,
                                std::uint64_t ticket)
{
    // Ticket 0, which the untimed overloads pass, skips this check and leaves the recorded ticket
    // unchanged.
    if (ticket != 0) {
        std::uint64_t &applied = m_applied[unsigned(owner)];
        // An equal ticket is still applied; if tickets 5 and then 4 arrive, 4 is dropped.
        if (ticket < applied)
            return; // a newer set of this owner is in force already
        applied = ticket;
    }
    const std::uint8_t bit = bitOf(owner);
    QStringList gained;
    QStringList lost;
    {
        std::lock_guard lock(m_lock);
        // Blank codes are skipped, and codes differing only in case collapse to the first
        // spelling. For example, ["ag2412", "AG2412 ", ""] yields one key, AG2412, spelled ag2412.
        QHash<QString, QString> wanted; // key -> spelling
        for (const QString &code : codes) {
            const QString trimmed = code.trimmed();
            if (!trimmed.isEmpty() && !wanted.contains(trimmed.toUpper()))
                wanted.insert(trimmed.toUpper(), trimmed);
        }
        // Clears this owner's bit; an entry left with no owners is erased and its stored spelling
        // is reported lost. Either way the iterator past the entry is returned, so the Replace
        // loop can continue.
        auto drop = [&](QHash<QString, Entry>::iterator it) {
            it->owners &= std::uint8_t(~bit);
            if (it->owners == 0) {
                lost.append(it->spelling);
                return m_entries.erase(it);
            }
            return std::next(it);
        };
        if (kind == Change::Replace) {
            // Replace first removes this owner from every entry it holds but no longer wants; an
            // entry other owners still hold only loses the bit.
            for (auto it = m_entries.begin(); it != m_entries.end();) {
                if ((it->owners & bit) && !wanted.contains(it.key()))
                    it = drop(it);
                else
                    ++it;
            }
        }
        for (auto want = wanted.cbegin(); want != wanted.cend(); ++want) {
            auto it = m_entries.find(want.key());
            if (kind == Change::Remove) {
                // Remove touches only entries this owner holds; codes it never acquired are
                // ignored.
                if (it != m_entries.end() && (it->owners & bit))
                    drop(it);
                continue;
            }
            // Only a brand-new entry counts as gained; joining an entry that others own just sets
            // the bit and keeps the earlier spelling.
            if (it == m_entries.end()) {
                m_entries.insert(want.key(), Entry{want.value(), bit});
                gained.append(want.value());
            } else {
                it->owners |= bit;
            }
        }
    }
    // Called on this object's thread only, so the library sees the changes in their order.
    if (!lost.isEmpty())
        m_line.unsubscribe(sortedCaseless(lost));
    // A single apply never puts one code in both lists, because a code is dropped only when
    // unwanted and added only when wanted.
    if (!gained.isEmpty())
        m_line.subscribe(sortedCaseless(gained));
}

void MarketSubscriptions::resubscribeAll()
{
    if (QThread::currentThread() == thread()) {
        // Resends every current code with its stored spelling and leaves the owner masks
        // untouched.
        resubscribe();
        return;
    }
    QMetaObject::invokeMethod(
        this, [this] { resubscribe(); }, Qt::QueuedConnection);
}

void MarketSubscriptions::resubscribe()
{
    // subscribed() releases the lock before the line is called.
    const QStringList codes = subscribed();
    if (!codes.isEmpty())
        m_line.subscribe(codes);
}

bool MarketSubscriptions::isSubscribed(const QString &code) const
{
    std::lock_guard lock(m_lock);
    // Lookups build the same trimmed, upper-cased key that apply stores, so " ag2412" finds
    // AG2412.
    return m_entries.contains(keyOf(code));
}

bool MarketSubscriptions::isOwnedBy(const QString &code, SubscriptionOwner owner) const
{
    std::lock_guard lock(m_lock);
    auto it = m_entries.constFind(keyOf(code));
    return it != m_entries.cend() && (it->owners & bitOf(owner));
}

QStringList MarketSubscriptions::subscribed() const
{
    QStringList codes;
    {
        std::lock_guard lock(m_lock);
        for (const Entry &entry : m_entries)
            codes.append(entry.spelling);
    }
    // The copied spellings are sorted after the lock is released.
    return sortedCaseless(codes);
}

QStringList MarketSubscriptions::ownedBy(SubscriptionOwner owner) const
{
    QStringList codes;
    {
        std::lock_guard lock(m_lock);
        for (const Entry &entry : m_entries) {
            if (entry.owners & bitOf(owner))
                codes.append(entry.spelling);
        }
    }
    return sortedCaseless(codes);
}

} // namespace velmora
