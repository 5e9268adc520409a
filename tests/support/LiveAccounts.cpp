/*
 * Keeps the test account list behind one mutex, so login replies arriving on the library's threads
 * can write while the stores read. An id must be added before setLogin, which ignores ids it does
 * not know.
 */
#include "support/LiveAccounts.h"

namespace velmora::test {

void LiveAccounts::add(const QString &id)
{
    std::lock_guard lock(m_lock);
    // Adding an id twice lists it twice in activeAccounts but keeps one facts entry, reset by the
    // second insert.
    m_ids.append(id);
    m_facts.insert(id, AccountFacts{true, -1, -1, QStringLiteral("投资者") + id});
}

void LiveAccounts::setLogin(const QString &id, int frontId, int sessionId)
{
    std::lock_guard lock(m_lock);
    const auto it = m_facts.find(id);
    if (it == m_facts.end())
        return;
    it->frontId = frontId;
    it->sessionId = sessionId;
}

bool LiveAccounts::loggedIn(const QString &id) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_facts.constFind(id);
    // A sessionId still at -1 counts as not logged in, so only a setLogin with a real session id
    // makes this true.
    return it != m_facts.cend() && it->sessionId != -1;
}

std::optional<AccountFacts> LiveAccounts::find(const QString &id) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_facts.constFind(id);
    // The facts are copied while the lock is held, so a caller never reads the hash after it is
    // unlocked.
    return it == m_facts.cend() ? std::nullopt : std::optional<AccountFacts>(*it);
}

QStringList LiveAccounts::activeAccounts() const
{
    std::lock_guard lock(m_lock);
    return m_ids;
}

} // namespace velmora::test
