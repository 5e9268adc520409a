/*
 * Tracks close volume already sent but not yet seen in the broker's order records. Claims are kept
 * per account, instrument, direction, hedge flag and part. claim() grants at most what the source
 * reports closable minus claims in flight. bind() attaches the order reference that the send
 * returned, and order() ends the claim when the broker's record for that reference arrives. A
 * record that arrives before its bind() is remembered in m_seen, so the later bind() ends the
 * claim at once. m_dropped counts every ended claim, so claim() can tell that its source read
 * raced one.
 */
#include "core/road/CloseLedger.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velmora {

namespace {

constexpr std::size_t SeenKept = 256;
// A source read while claims were taken over is read again, a few times.
constexpr int SourceReads = 4;

int orderRefOf(const CThostFtdcOrderField &record)
{
    // The buffer is one byte longer than OrderRef and zero-filled, so atoi always stops inside it.
    // Leading blanks are skipped, and text without digits gives 0.
    char text[sizeof(record.OrderRef) + 1] = {};
    std::copy(std::begin(record.OrderRef), std::end(record.OrderRef), text);
    return std::atoi(text);
}

} // namespace

bool closesApart(const QString &exchange)
{
    return exchange == QLatin1String("SHFE") || exchange == QLatin1String("INE");
}

CloseLedger::Part CloseLedger::partOf(const CloseOrder &order)
{
    if (!order.apart)
        return Part::Any;
    // With apart set, offset '3' counts as Today and every other offset as Yesterday; without it
    // every close shares Any.
    return order.offset == '3' ? Part::Today : Part::Yesterday;
}

int CloseLedger::inFlightLocked(const CloseOrder &order, Part part) const
{
    int volume = 0;
    // All five fields must match exactly, and the part too, so a Today claim never reduces Any or
    // Yesterday volume.
    for (const Entry &e : m_claims) {
        if (e.part == part && e.direction == order.direction && e.hedge == order.hedge &&
            e.account == order.account && e.instrument == order.instrument)
            volume += e.volume;
    }
    return volume;
}

int CloseLedger::inFlight(const CloseOrder &order) const
{
    std::lock_guard guard(m_lock);
    return inFlightLocked(order, partOf(order));
}

CloseLedger::Claim CloseLedger::claim(const CloseOrder &order, bool capped, ClosableSource &source)
{
    // Zero or negative volume returns an empty Claim without touching the ledger.
    if (order.volume <= 0)
        return {};
    const Part part = partOf(order);
    // Called only with m_lock held. Ids start at 1 and only grow.
    const auto record = [&](int volume) {
        Entry entry;
        entry.id = ++m_nextId;
        entry.account = order.account;
        entry.instrument = order.instrument;
        entry.direction = order.direction;
        entry.hedge = order.hedge;
        entry.part = part;
        entry.volume = volume;
        m_claims.push_back(entry);
        return Claim{entry.id, volume};
    };
    // An uncapped order claims its full volume without asking the source.
    if (!capped) {
        std::lock_guard guard(m_lock);
        return record(order.volume);
    }
    for (int read = 0; read < SourceReads; ++read) {
        std::uint64_t dropped = 0;
        {
            std::lock_guard guard(m_lock);
            dropped = m_dropped;
        }
        // The source is read without m_lock held, so a slow read blocks no other ledger call.
        const Closable broker = source.closable(order);
        std::lock_guard guard(m_lock);
        // A claim the broker's books took over since the read may be missing from both.
        if (dropped != m_dropped)
            continue;
        const int held = part == Part::Today       ? broker.today
                         : part == Part::Yesterday ? broker.yesterday
                                                   : broker.total();
        // For example, broker today 5, today claims in flight 3 and an order of 4 give free 2, so
        // 2 is granted. Claims beyond the holding make free negative, and the claim fails.
        const int free = held - inFlightLocked(order, part);
        const int granted = std::min(order.volume, free);
        if (granted <= 0)
            return {};
        return record(granted);
    }
    // If every one of the reads saw a claim ended meanwhile, the claim fails with an empty Claim.
    return {};
}

// Caller holds m_lock. Returns true while the account has any claim still waiting for its order
// reference.
bool CloseLedger::unboundOf(const QString &account) const
{
    return std::any_of(m_claims.begin(), m_claims.end(),
                       [&](const Entry &e) { return e.orderRef == 0 && e.account == account; });
}

void CloseLedger::bind(std::uint64_t id, int orderRef)
{
    // A send with no positive reference ends the claim.
    if (orderRef <= 0) {
        release(id);
        return;
    }
    std::lock_guard guard(m_lock);
    const auto entry =
        std::find_if(m_claims.begin(), m_claims.end(), [id](const Entry &e) { return e.id == id; });
    if (entry == m_claims.end())
        return;
    const auto seen = std::find_if(m_seen.begin(), m_seen.end(), [&](const Seen &s) {
        return s.orderRef == orderRef && s.account == entry->account &&
               s.instrument == entry->instrument;
    });
    const QString account = entry->account;
    // The broker's record for this reference arrived while the claim was unbound, so the claim
    // ends now and m_dropped advances just as in order().
    if (seen != m_seen.end()) {
        // its record came during the call
        m_seen.erase(seen);
        m_claims.erase(entry);
        ++m_dropped;
    } else {
        entry->orderRef = orderRef;
    }
    // Once the account has no unbound claims, no later bind can need its remembered records, so
    // they are discarded.
    if (!unboundOf(account))
        std::erase_if(m_seen, [&](const Seen &s) { return s.account == account; });
}

void CloseLedger::closingAll(Withdrawal withdrawal)
{
    std::lock_guard guard(m_lock);
    m_withdrawals.push_back(std::move(withdrawal));
    // Set under the same lock as the queue; takeWithdrawals clears both together.
    m_withdrawn.store(true, std::memory_order_release);
}

std::vector<CloseLedger::Withdrawal> CloseLedger::takeWithdrawals()
{
    std::lock_guard guard(m_lock);
    m_withdrawn.store(false, std::memory_order_release);
    return std::exchange(m_withdrawals, {});
}

void CloseLedger::release(std::uint64_t id)
{
    std::lock_guard guard(m_lock);
    // An unknown id leaves the ledger unchanged.
    std::erase_if(m_claims, [id](const Entry &e) { return e.id == id; });
}

void CloseLedger::order(std::uint64_t, const QString &account, const CThostFtdcOrderField &record)
{
    const int ref = orderRefOf(record);
    // Records without a positive reference are ignored.
    if (ref <= 0)
        return;
    std::lock_guard guard(m_lock);
    if (m_claims.empty())
        return;
    const QString instrument = QString::fromLatin1(
        record.InstrumentID, qstrnlen(record.InstrumentID, sizeof(record.InstrumentID)));
    const auto entry = std::find_if(m_claims.begin(), m_claims.end(), [&](const Entry &e) {
        return e.orderRef == ref && e.account == account && e.instrument == instrument;
    });
    // A bound claim whose record arrived ends here, since the broker's books now carry that order.
    if (entry != m_claims.end()) {
        m_claims.erase(entry);
        ++m_dropped;
        return;
    }
    // The record is kept only while the account has an unbound claim, at most SeenKept of them,
    // with the oldest dropped first.
    if (unboundOf(account)) {
        if (m_seen.size() >= SeenKept)
            m_seen.erase(m_seen.begin());
        m_seen.push_back({account, instrument, ref});
    }
}

} // namespace velmora
