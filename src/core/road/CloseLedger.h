#pragma once

#include "gateway/DeliveryTaps.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace velmora {

// What may be closed of a position now, per part. Where today's and yesterday's lots are
// closed apart (see closesApart) `today` is for close-today and `yesterday` for close; elsewhere
// everything is in `yesterday`.
struct Closable
{
    int today = 0;
    int yesterday = 0;
    int total() const { return today + yesterday; }
};

// Whether an exchange closes today's lots ('3') apart from yesterday's ('1').
bool closesApart(const QString &exchange);

// A closing order as the ledger sees it.
struct CloseOrder
{
    QString account;
    QString instrument;
    char direction = '1'; // the order's: a sell closes a long
    char offset = '1';
    char hedge = '1';
    int volume = 0;
    bool apart = false; // closesApart() of the instrument's exchange
};

// What the broker's books let close now, net of the closing orders they already hold.
class ClosableSource
{
public:
    virtual ~ClosableSource() = default;
    virtual Closable closable(const CloseOrder &order) = 0;
};

// Never over-close: every closing order is claimed before its library call and stays claimed
// until the broker's books hold it (its first order record arrives) or the call fails. A capped
// claim (an armed level's close) gets at most what the broker's books let close minus the
// claims still in flight, so two levels, or a level and a manual close in the same moment, never
// ask for more than is held; an uncapped claim (the operator's) is recorded as it is, and the
// broker refuses what it cannot close.
//
// Any thread; one leaf lock, the source is asked outside it.
class CloseLedger : public DeliveryTaps
{
public:
    struct Claim
    {
        std::uint64_t id = 0; // 0: nothing claimed
        int granted = 0;
    };

    Claim claim(const CloseOrder &order, bool capped, ClosableSource &source);
    // The order reference the library gave; a call that failed releases instead.
    void bind(std::uint64_t id, int orderRef);
    void release(std::uint64_t id);

    // Drops the claim of the order this record is about.
    void order(std::uint64_t arrival, const QString &account,
               const CThostFtdcOrderField &record) override;

    // The volume still in flight for a position's part (tests and the event line).
    int inFlight(const CloseOrder &order) const;

    // A clear or backhand closes whole positions with orders the library makes itself: the
    // levels of those positions step aside. Empty accounts: every account; empty instrument:
    // every instrument; direction 0: both (else the position's direction).
    struct Withdrawal
    {
        QStringList accounts;
        QString instrument;
        char direction = 0;
        QString reason; // "清仓", "反手"
    };
    void closingAll(Withdrawal withdrawal);
    bool hasWithdrawals() const { return m_withdrawn.load(std::memory_order_acquire); }
    std::vector<Withdrawal> takeWithdrawals();

private:
    enum class Part : std::uint8_t { Today, Yesterday, Any };
    struct Entry
    {
        std::uint64_t id = 0;
        QString account;
        QString instrument;
        char direction = '1';
        char hedge = '1';
        Part part = Part::Any;
        int volume = 0;
        int orderRef = 0; // 0: the call has not returned yet
    };
    struct Seen
    {
        QString account;
        QString instrument;
        int orderRef = 0;
    };

    static Part partOf(const CloseOrder &order);
    int inFlightLocked(const CloseOrder &order, Part part) const;
    bool unboundOf(const QString &account) const;

    mutable std::mutex m_lock;
    std::vector<Entry> m_claims;
    // records that came while a claim of their account was still in its call
    std::vector<Seen> m_seen;
    std::uint64_t m_nextId = 0;
    std::uint64_t m_dropped = 0; // claims the broker's books took over
    std::vector<Withdrawal> m_withdrawals;
    std::atomic<bool> m_withdrawn{false};
};

} // namespace velmora
