/*
 * Runs one cancel-then-call job: start records the call and every row's cancel key, sends the
 * cancels outside the lock, then either waits or makes the call itself. onCancelConfirmed removes
 * keys as the orders store confirms them and makes the call when the last one goes, and finish
 * forces it. takeCallLocked is the only place a job ends, so whichever of the three reaches it
 * first under m_lock hands out the call, and the others find the job idle.
 */
#include "orders/cancel/CancelThenCallJob.h"

#include "orders/cancel/TCancelOrder.h"

#include <algorithm>
#include <utility>

namespace velmora {

CancelThenCallJob::CancelThenCallJob(TCancelOrder &cancel) : m_cancel(cancel) {}

CancelThenCallJob::Outcome CancelThenCallJob::start(Call call, const QList<CancelRow> &rows,
                                                    RequestOrigin origin)
{
    // Rows whose exchange has no code yield no key and are left out of both the wait and the
    // requests. Two rows with the same key send twice but wait once, as the set holds each key
    // once.
    QList<std::pair<QString, const CancelRow *>> requests;
    for (const CancelRow &row : rows) {
        const QString key = TCancelOrder::CancelKey(row);
        if (!key.isEmpty())
            requests.append({key, &row});
    }

    {
        // Every key is in before the first request goes out, so that a confirmation arriving
        // before its request has returned finds it, and the list cannot empty early.
        std::lock_guard guard(m_lock);
        m_active = true;
        m_call = std::move(call);
        m_pendingCancels.clear();
        for (const auto &request : std::as_const(requests))
            m_pendingCancels.insert(request.first);
    }

    QSet<QString> accepted;
    for (const auto &[key, row] : std::as_const(requests)) {
        if (m_cancel.CancelOrder(row->account, row->orderNumber, row->exchange, origin) == 0)
            accepted.insert(key);
    }

    Call ready;
    {
        std::lock_guard guard(m_lock);
        if (!m_active)
            return Outcome::Finished; // every cancel was confirmed while the requests went out
        // A request that was never accepted can never confirm.
        for (const auto &request : std::as_const(requests)) {
            if (!accepted.contains(request.first))
                m_pendingCancels.remove(request.first);
        }
        // With no rows at all nothing waits, so the call is made here at once and Finished is
        // returned, whatever the call itself returns.
        if (!m_pendingCancels.isEmpty())
            return Outcome::Waiting;
        ready = takeCallLocked();
    }
    if (ready)
        ready();
    return Outcome::Finished;
}

CancelThenCallJob::Call CancelThenCallJob::takeCallLocked()
{
    if (!m_active)
        return {};
    m_active = false;
    m_pendingCancels.clear();
    return std::exchange(m_call, {});
}

bool CancelThenCallJob::finish()
{
    Call call;
    {
        std::lock_guard guard(m_lock);
        call = takeCallLocked();
    }
    return call && call();
}

void CancelThenCallJob::onCancelConfirmed(const QString &cancelKey)
{
    Call call;
    {
        std::lock_guard guard(m_lock);
        if (!m_active || !m_pendingCancels.remove(cancelKey) || !m_pendingCancels.isEmpty())
            return;
        call = takeCallLocked();
    }
    if (call)
        call();
}

CancelThenCallJob::Snapshot CancelThenCallJob::snapshot() const
{
    std::lock_guard guard(m_lock);
    Snapshot snapshot;
    snapshot.active = m_active;
    snapshot.pendingCancels = QStringList(m_pendingCancels.begin(), m_pendingCancels.end());
    // Sorted because the set's order is unspecified, so a snapshot reads the same whatever order
    // the keys went in.
    std::sort(snapshot.pendingCancels.begin(), snapshot.pendingCancels.end());
    return snapshot;
}

} // namespace velmora
