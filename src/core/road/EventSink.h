#pragma once

#include <QString>

#include <functional>
#include <mutex>

namespace velmora {

// The main window's event line as the core sees it: callable on any thread, never waits for
// the GUI thread.
class EventSink
{
public:
    virtual ~EventSink() = default;
    // text, error look, keep in the event log
    virtual void show(const QString &text, bool error, bool log) = 0;
};

// The event line of whichever window shows it. Before a window has attached its line (and
// after it went) a text goes to the program's log only.
class EventLineRelay : public EventSink
{
public:
    using Line = std::function<void(const QString &text, bool error, bool log)>;

    void attach(Line line);
    void detach();
    void show(const QString &text, bool error, bool log) override;

private:
    std::mutex m_lock;
    Line m_line;
};

} // namespace velmora
