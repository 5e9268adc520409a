#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace velmora::test {

// A bounded wait: events are processed until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace velmora::test
