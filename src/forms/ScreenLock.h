#pragma once

#include <QDateTime>

#include <functional>

namespace velmora {

// The lock state of the terminal: locked or not, and the time of the operator's last key or
// mouse press, from which the idle lock counts. No widgets; GUI thread only.
class ScreenLock
{
public:
    using Clock = std::function<QDateTime()>;

    explicit ScreenLock(Clock now = {});

    bool isLocked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    // A key or mouse button press: the idle time starts again.
    void noteActivity() { m_lastActivity = m_now(); }
    const QDateTime &lastActivity() const { return m_lastActivity; }

    // Whole minutes since the last activity.
    int idleMinutes() const;
    // Not locked, a limit above 0 and the idle minutes reach it.
    bool idleLimitReached(int lockMinutes) const;

private:
    Clock m_now;
    QDateTime m_lastActivity;
    bool m_locked = false;
};

} // namespace velmora
