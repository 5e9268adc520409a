#include "core/CoreLoop.h"

#include <QMetaObject>
#include <QTimer>

namespace velmora {

CoreLoop::CoreLoop() : m_thread(std::make_unique<QThread>()), m_context(std::make_unique<QObject>())
{
    m_thread->setObjectName(QStringLiteral("core tick thread"));
    m_context->moveToThread(m_thread.get());
}

CoreLoop::~CoreLoop()
{
    stop();
}

void CoreLoop::start()
{
    if (!m_thread->isRunning() && !m_thread->isFinished())
        m_thread->start();
}

void CoreLoop::stop()
{
    if (!m_thread->isRunning())
        return;
    // The timers belong to the loop's thread: they go there, then the loop ends.
    QObject *context = m_context.get();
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

void CoreLoop::every(std::chrono::milliseconds period, std::function<void()> job)
{
    QObject *context = m_context.get();
    post([context, period, job = std::move(job)] {
        auto *timer = new QTimer(context);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(period);
        QObject::connect(timer, &QTimer::timeout, context, job);
        timer->start();
    });
}

} // namespace velmora
