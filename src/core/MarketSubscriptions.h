#pragma once

#include "core/MarketDataLine.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace velmora {

// Who wants quotes of an instrument.
enum class SubscriptionOwner : std::uint8_t {
    Groups, // the quote board's instrument groups
    Extra,  // the board's extra row (an instrument typed into the panel)
    Ladder, // the price ladder's instrument
    Held,   // an account holds a position in it
    Armed,  // a local conditional entry waits for its price
    Chart,  // the chart's instrument
};

// The library's subscription is per instrument and not counted: one unsubscribe ends it for
// everybody. So every part of the terminal states its own instruments here, and the library
// is called only when an instrument gains its first owner or loses its last.
//
// Each owner holds a set: acquiring an instrument twice is holding it once. Codes are matched
// without regard to letter case; the library gets the spelling of the first owner.
//
// Threads: changes are applied on the object's thread in the order they were made; a change
// made on another thread is posted there (so no lock is held across a library call). Queries
// may come from any thread.
class MarketSubscriptions : public QObject
{
    Q_OBJECT

public:
    explicit MarketSubscriptions(MarketDataLine &line, QObject *parent = nullptr);

    void acquire(SubscriptionOwner owner, const QStringList &codes);
    void release(SubscriptionOwner owner, const QStringList &codes);
    // The owner's instruments become exactly these.
    void setOwned(SubscriptionOwner owner, const QStringList &codes);
    // For an owner whose set changes on several threads: take a ticket while reading the set
    // under the owner's own lock, then pass both; a set older than one already applied for
    // the owner is dropped, so the latest set wins whatever order the calls arrive in.
    std::uint64_t ticket() { return m_tickets.fetch_add(1, std::memory_order_relaxed) + 1; }
    void setOwned(SubscriptionOwner owner, const QStringList &codes, std::uint64_t ticket);
    // Subscribes everything again (after the market-data connection came back).
    void resubscribeAll();

    bool isSubscribed(const QString &code) const;
    bool isOwnedBy(const QString &code, SubscriptionOwner owner) const;
    QStringList subscribed() const;                     // sorted
    QStringList ownedBy(SubscriptionOwner owner) const; // sorted

private:
    using Owners = std::uint8_t; // one bit per SubscriptionOwner
    struct Entry
    {
        QString spelling;
        Owners owners = 0;
    };
    enum class Change { Add, Remove, Replace };

    void change(Change kind, SubscriptionOwner owner, const QStringList &codes,
                std::uint64_t ticket = 0);
    void apply(Change kind, SubscriptionOwner owner, const QStringList &codes,
               std::uint64_t ticket);
    void resubscribe();

    MarketDataLine &m_line;
    mutable std::mutex m_lock;       // leaf: guards m_entries, never held across a library call
    QHash<QString, Entry> m_entries; // upper-case code -> owners (none: not kept)
    std::atomic<std::uint64_t> m_tickets{0};
    std::uint64_t m_applied[8] = {}; // per owner, the newest ticket applied (this thread only)
};

} // namespace velmora
