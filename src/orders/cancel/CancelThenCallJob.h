#pragma once

#include "core/road/RequestOrigin.h"
#include "orders/cancel/CancelRow.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace velmora {

class TCancelOrder;

// What the clear-position and backhand jobs share: cancel some pending orders, wait until
// every accepted cancel is confirmed by the orders store, then make one library call. A new
// start replaces a job that is still waiting.
//
// start runs on the GUI thread, onCancelConfirmed on the session worker thread (or inside the
// cancel request itself), finish on either. The fields change under the job's own lock, and
// no library call (the cancels, the final call) is made while it is held: the call may write
// to the event line, which from the worker thread waits for the GUI thread, and a
// confirmation may come back before the cancel request has returned.
class CancelThenCallJob
{
public:
    // The one library call with its arguments; true when the library returned 0.
    using Call = std::function<bool()>;
    enum class Outcome {
        Finished, // the call was made
        Waiting,  // cancels sent, waiting for their confirmation
    };
    struct Snapshot
    {
        bool active = false;
        QStringList pendingCancels; // sorted
    };

    explicit CancelThenCallJob(TCancelOrder &cancel);

    // Becomes active with `call` and cancels the rows in order (a row whose exchange maps to
    // no code is skipped). A cancel key waits only when one of its requests was accepted; when
    // none waits the call is made at once. The cancels go with `origin`. GUI thread, one start
    // at a time.
    Outcome start(Call call, const QList<CancelRow> &rows, RequestOrigin origin);
    // Makes the call of an active job and ends it; false when idle or the call failed.
    bool finish();
    // The orders store confirmed a cancel (once per order); any thread.
    void onCancelConfirmed(const QString &cancelKey);

    Snapshot snapshot() const;

private:
    // Ends the job and hands out its call (empty when it was idle). Under m_lock.
    Call takeCallLocked();

    TCancelOrder &m_cancel;
    mutable std::mutex m_lock;
    bool m_active = false;
    Call m_call;
    QSet<QString> m_pendingCancels;
};

} // namespace velmora
