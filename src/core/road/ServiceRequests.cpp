/*
 * Runs the account services' requests on one worker thread. Each caller's request becomes a job
 * holding its retry policy, a call and an answer, and goes into a locked queue. The worker takes
 * jobs one at a time, repeats each call under its policy and posts the last result back through an
 * object living on the constructing thread. Because stop() clears the queue and sets a flag that
 * later queue() calls obey, nothing runs or answers after it.
 */
#include "core/road/ServiceRequests.h"

#include "gateway/TThostControl.h"
#include "gateway/TraderApi.h"

#include <chrono>

namespace velmora {

ServiceRequests::ServiceRequests(RequestRoad &road, TThostControl &library, Pause pause)
    : m_road(road), m_library(library), m_pause(std::move(pause))
{
    // The default pause waits on a condition variable that nobody notifies, so it only returns on
    // the timeout or on the stop. It yields true after a full wait and false once the stop was
    // requested.
    if (!m_pause) {
        m_pause = [](std::stop_token stop, int milliseconds) {
            std::mutex lock;
            std::condition_variable_any never;
            std::unique_lock guard(lock);
            return !never.wait_for(guard, stop, std::chrono::milliseconds(milliseconds), [] {
                return false;
            }) && !stop.stop_requested();
        };
    }
    // The thread starts last, after m_pause is set, because run() may use it at once.
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

ServiceRequests::~ServiceRequests()
{
    stop();
}

void ServiceRequests::stop()
{
    // The thread is moved out under the lock but joined outside it, because the worker needs
    // m_lock to leave its wait. A second stop() finds an empty, non-joinable thread.
    std::jthread thread;
    {
        std::lock_guard guard(m_lock);
        m_stopped = true;
        m_jobs.clear();
        thread = std::move(m_thread);
    }
    if (thread.joinable()) {
        thread.request_stop();
        thread.join();
    }
}

void ServiceRequests::queue(Policy policy, Call call, QObject *receiver, Done done)
{
    std::lock_guard guard(m_lock);
    if (m_stopped)
        return;
    // hasReceiver keeps apart "no receiver given" and "receiver destroyed", which a null QPointer
    // alone cannot tell.
    m_jobs.push_back({policy, std::move(call), QPointer<QObject>(receiver), receiver != nullptr,
                      std::move(done)});
    m_wake.notify_one();
}

void ServiceRequests::bankTransfer(BankRequest request, QObject *receiver, Done done)
{
    queue(
        BankPolicy,
        [this, request = std::move(request)] {
            return m_road.bankTransfer(request, {RequestOrigin::AccountServices});
        },
        receiver, std::move(done));
}

void ServiceRequests::passwordUpdate(PasswordKind kind, QString account, QString oldPassword,
                                     QString newPassword, QObject *receiver, Done done)
{
    queue(
        PasswordPolicy,
        [this, kind, account = std::move(account), oldPassword = std::move(oldPassword),
         newPassword = std::move(newPassword)] {
            return m_road.passwordUpdate(kind, account, oldPassword, newPassword,
                                         {RequestOrigin::AccountServices});
        },
        receiver, std::move(done));
}

void ServiceRequests::queryTransferSerial(QString account, QString bankId, QObject *receiver,
                                          Done done)
{
    queue(
        TransferSerialPolicy,
        [this, account = std::move(account), bankId = std::move(bankId)] {
            return m_library.ReqQryTransferSerial(account, bankId);
        },
        receiver, std::move(done));
}

void ServiceRequests::queryTradingAccount(QString account, QObject *receiver, Done done)
{
    queue(
        TradingAccountPolicy,
        [this, account = std::move(account)] { return m_library.ReqQryTradingAccount(account); },
        receiver, std::move(done));
}

int ServiceRequests::repeat(std::stop_token stop, const Job &job)
{
    // The first call always happens, and policy.calls counts every call. For BankPolicy {11, 200}
    // that is at most 10 pauses, about 2 seconds, before the last result is kept.
    int result = job.call();
    for (int calls = 1; calls < job.policy.calls; ++calls) {
        // sent, or nothing a second try would change
        if (result == 0 || result == TRADERAPI_OFFLINE || result == RequestRoad::LockedResult)
            break;
        // A pause cut short by the stop ends the repeats with the result already in hand.
        if (!m_pause(stop, job.policy.pauseMs))
            break;
        result = job.call();
    }
    return result;
}

void ServiceRequests::run(std::stop_token stop)
{
    while (true) {
        Job job;
        {
            std::unique_lock guard(m_lock);
            // The wait returns false only when the stop was requested with the queue still empty,
            // which ends the thread.
            if (!m_wake.wait(guard, stop, [this] { return !m_jobs.empty(); }))
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // A call that throws leaves -1, so the caller is answered as refused.
        int result = -1;
        try {
            result = repeat(stop, job);
        } catch (...) {
            // a failing request is a refused one
        }
        if (stop.stop_requested() || !job.done)
            continue;
        // A queued call on m_home runs the answer on m_home's thread. The receiver is checked
        // there at delivery time, not when the job finished.
        QMetaObject::invokeMethod(
            &m_home,
            [receiver = job.receiver, hadReceiver = job.hasReceiver, done = job.done, result] {
                if (hadReceiver && !receiver)
                    return;
                done(result);
            },
            Qt::QueuedConnection);
    }
}

} // namespace velmora
