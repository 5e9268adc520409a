#include "session/worker/GuiHandOver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace velmora {

namespace {

// Qt's event queue orders a post before its delivery, but inside Qt, where a thread sanitizer
// does not look. The caller holds this lock while it builds and posts the call, and the call
// takes it before touching anything the caller built, so the order shows outside Qt too.
// Nothing that runs under Qt's own queue lock (a dropped call) may take it.
std::mutex g_posting;

struct Job
{
    enum State { Pending, Running, Done, Abandoned };

    std::mutex mutex;
    std::condition_variable_any changed;
    State state = Pending;
    std::exception_ptr failure;

    void set(State next)
    {
        {
            std::lock_guard lock(mutex);
            state = next;
        }
        changed.notify_all();
    }
};

// Travels with the queued call only. When the last copy goes without the call having run
// (removePostedEvents of a destroyed receiver, the application's queue torn down), the waiting
// caller learns it at once instead of waiting for ever.
struct Ticket
{
    explicit Ticket(std::shared_ptr<Job> job) : job(std::move(job)) {}
    ~Ticket()
    {
        {
            std::lock_guard lock(job->mutex);
            if (job->state != Job::Pending)
                return;
            job->state = Job::Abandoned;
        }
        job->changed.notify_all();
    }
    Ticket(const Ticket &) = delete;
    Ticket &operator=(const Ticket &) = delete;

    std::shared_ptr<Job> job;
};

} // namespace

bool GuiHandOver::run(QObject *receiver, const std::function<void()> &work, std::stop_token stop)
{
    if (!receiver || QThread::currentThread() == receiver->thread()) {
        work(); // already there: a hand-over would wait for itself
        return true;
    }
    if (!QCoreApplication::instance())
        return false; // no event loop can ever run the work

    auto job = std::make_shared<Job>();
    // Only dereferenced by the GUI thread between Pending -> Running and Done, while this frame
    // waits.
    const std::function<void()> *queued = &work;
    std::unique_lock posting(g_posting);
    auto ticket = std::make_shared<Ticket>(job);
    const bool posted = QMetaObject::invokeMethod(
        receiver,
        [ticket, queued] {
            {
                std::lock_guard posted(g_posting);
            }
            Job &job = *ticket->job;
            {
                std::lock_guard lock(job.mutex);
                if (job.state != Job::Pending)
                    return; // the caller stopped waiting
                job.state = Job::Running;
            }
            try {
                (*queued)();
            } catch (...) {
                job.failure = std::current_exception();
            }
            job.set(Job::Done);
        },
        Qt::QueuedConnection);
    posting.unlock();
    ticket.reset(); // from here the queued call holds the only ticket
    if (!posted)
        return false;

    std::unique_lock lock(job->mutex);
    job->changed.wait(lock, stop,
                      [&] { return job->state == Job::Done || job->state == Job::Abandoned; });
    if (job->state == Job::Pending) {
        job->state = Job::Abandoned; // stop requested before the GUI thread took the work
        return false;
    }
    // Stop requested while the work runs: it still uses `work`, so its end is awaited.
    job->changed.wait(lock, [&] { return job->state != Job::Running; });
    if (job->state != Job::Done)
        return false;
    if (job->failure)
        std::rethrow_exception(job->failure);
    return true;
}

} // namespace velmora
