#pragma once

#include <functional>
#include <stop_token>

class QObject;

namespace velmora {

// Runs a piece of work on the thread of a GUI object and waits until it has run: the one
// synchronous hand-over of the session worker's grid brackets and of the order engine's
// submissions from other threads.
//
// A bare blocking queued call deadlocks when the GUI thread is itself waiting for the caller
// (joining it at shutdown). Here the wait is abandoned instead when
// - `stop` is requested while the work still waits in the GUI thread's queue, or
// - the queued work is dropped unrun (its receiver destroyed, the application gone).
// Abandoned work never runs afterwards. Once the GUI thread has started the work the caller
// waits for its end whatever happens, since the work may use the caller's stack.
class GuiHandOver
{
public:
    GuiHandOver() = delete;

    // On the receiver's own thread (or without a receiver) the work runs at once. True when
    // the work ran; false when it was abandoned, or when there is no application to run it.
    // An exception thrown by the work on the GUI thread is thrown again here.
    static bool run(QObject *receiver, const std::function<void()> &work,
                    std::stop_token stop = {});
};

} // namespace velmora
