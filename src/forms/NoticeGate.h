#pragma once

#include <QString>

#include <functional>

namespace velmora {

// The login notice "系统通知" waits while a modal window the operator has to answer is up (the
// setting guide of a first run): two windows asking at once is one too many. GUI thread only.
class NoticeGate
{
public:
    using Show = std::function<void(const QString &text)>;

    explicit NoticeGate(Show show) : m_show(std::move(show)) {}

    // Holds may nest; the last release shows the notice that came meanwhile (the latest).
    void hold() { ++m_holds; }
    void release();
    // Shows the notice now, or at the last release while held.
    void show(const QString &text);
    bool isHeld() const { return m_holds > 0; }

private:
    Show m_show;
    int m_holds = 0;
    QString m_waiting;
    bool m_hasWaiting = false;
};

} // namespace velmora
