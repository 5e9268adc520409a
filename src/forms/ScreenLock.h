#pragma once

#include "core/road/LockState.h"

#include <QDateTime>

#include <functional>

namespace velmora {

// The screen lock of the terminal: locked or not (kept in the terminal's one lock flag, which
// the request road reads on any thread), and the time of the operator's last key or mouse
// press, from which the idle lock counts. No widgets; GUI thread only.
class ScreenLock
{
public:
    using Clock = std::function<QDateTime()>;

    explicit ScreenLock(LockState &state, Clock now = {});

    bool isLocked() const { return m_state.locked(); }
    void setLocked(bool locked) { m_state.setLocked(locked); }
    // A key or mouse button press: the idle time starts again.
    void noteActivity() { m_lastActivity = m_now(); }
    const QDateTime &lastActivity() const { return m_lastActivity; }

    // Whole minutes since the last activity.
    int idleMinutes() const;
    // Not locked, a limit above 0 and the idle minutes reach it.
    bool idleLimitReached(int lockMinutes) const;

private:
    LockState &m_state;
    Clock m_now;
    QDateTime m_lastActivity;
};

} // namespace velmora
