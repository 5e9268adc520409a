/*
 * Runs a QThread whose event loop serves one context object. Every job is a queued call on that
 * object, so jobs run on the thread in posting order. Repeating jobs are QTimers parented to the
 * context and named by their repetition number, which is how cancel finds them. A set of cancelled
 * numbers guarded by m_cancelLock covers a cancel that comes before its timer exists. stop deletes
 * the timers on the thread, then quits and joins it.
 */
#include "core/CoreLoop.h"

#include <QMetaObject>
#include <QTimer>

namespace velmora {

CoreLoop::CoreLoop() : m_thread(std::make_unique<QThread>()), m_context(std::make_unique<QObject>())
{
    m_thread->setObjectName(QStringLiteral("core tick thread"));
    // Queued calls to the context then run on m_thread once it is started.
    m_context->moveToThread(m_thread.get());
}

CoreLoop::~CoreLoop()
{
    stop();
}

void CoreLoop::start()
{
    // A finished thread is not started again, so start after stop does nothing.
    if (!m_thread->isRunning() && !m_thread->isFinished())
        m_thread->start();
}

void CoreLoop::stop()
{
    if (!m_thread->isRunning())
        return;
    // The timers belong to the loop's thread: they go there, then the loop ends.
    QObject *context = m_context.get();
    // Queued behind the jobs posted earlier, which run first; the timers are deleted on the thread
    // they belong to.
    QMetaObject::invokeMethod(
        context,
        [context] {
            qDeleteAll(context->findChildren<QTimer *>(Qt::FindDirectChildrenOnly));
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
}

bool CoreLoop::running() const
{
    return m_thread->isRunning();
}

void CoreLoop::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(job), Qt::QueuedConnection);
}

void CoreLoop::runAndWait(const std::function<void()> &job)
{
    // A blocking queued call from the loop's own thread would wait on itself for ever, and with no
    // running loop nobody would serve it.
    if (isLoopThread() || !running()) {
        job();
        return;
    }
    QMetaObject::invokeMethod(m_context.get(), job, Qt::BlockingQueuedConnection);
}

int CoreLoop::every(std::chrono::milliseconds period, std::function<void()> job)
{
    const int repetition = ++m_nextRepetition;
    QObject *context = m_context.get();
    post([this, context, period, repetition, job = std::move(job)] {
        {
            std::lock_guard lock(m_cancelLock);
            if (m_cancelled.count(repetition))
                return; // cancelled before the loop came to it
        }
        // Made here, on the loop's thread, so the timer belongs to that thread.
        auto *timer = new QTimer(context);
        timer->setObjectName(QString::number(repetition));
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(period);
        // With the context as receiver, the job runs on the loop's thread.
        QObject::connect(timer, &QTimer::timeout, context, [job] {
            try {
                job();
            } catch (...) {
                // one bad pass must not end the core tick thread or the repetition
            }
        });
        timer->start();
    });
    return repetition;
}

void CoreLoop::cancel(int repetition)
{
    {
        std::lock_guard lock(m_cancelLock);
        // Recorded first, so a pending every() post finds it and makes no timer.
        m_cancelled.insert(repetition);
    }
    QObject *context = m_context.get();
    const QString name = QString::number(repetition);
    if (running()) {
        runAndWait([context, name] {
            // A timer not yet made is not found; deleting the resulting null does nothing.
            delete context->findChild<QTimer *>(name, Qt::FindDirectChildrenOnly);
        });
    }
}

} // namespace velmora
