/*
 * Counts whole idle minutes from a clock that can be swapped out, and tells when an unlocked
 * screen has reached its idle limit.
 */
#include "forms/ScreenLock.h"

namespace velmora {

ScreenLock::ScreenLock(LockState &state, Clock now) : m_state(state), m_now(std::move(now))
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTime(); };
    m_lastActivity = m_now();
}

int ScreenLock::idleMinutes() const
{
    const qint64 seconds = m_lastActivity.secsTo(m_now());
    // A clock set back before the last activity gives 0 rather than a negative count; 119 seconds
    // give 1.
    return seconds <= 0 ? 0 : int(seconds / 60);
}

bool ScreenLock::idleLimitReached(int lockMinutes) const
{
    return !isLocked() && lockMinutes > 0 && idleMinutes() >= lockMinutes;
}

} // namespace velmora
