#pragma once

#include "core/road/RequestRoad.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace velmora {

class TThostControl;

// The account services' requests (bank transfers, password changes, the transfer detail and
// funds queries) on a thread of their own: each is repeated while the library refuses it, with
// plain waits between the tries, and its last result is handed back to the caller's thread.
// No window waits for the library, and no event loop runs inside another. Transfers and
// password changes go along the request road (the lock, the audit trail, every try); the
// queries go to the library directly. A request refused by the lock or while offline is not
// repeated.
//
// Made on the GUI thread; the answers are posted back to it and reach a receiver only while it
// lives.
class ServiceRequests
{
public:
    using Done = std::function<void(int result)>;
    // Waits between two tries; false when the wait was cut short by the stop.
    using Pause = std::function<bool(std::stop_token stop, int milliseconds)>;

    struct Policy
    {
        int calls;   // at most
        int pauseMs; // between two calls
    };
    static constexpr Policy BankPolicy{11, 200};
    static constexpr Policy PasswordPolicy{3, 1100};
    static constexpr Policy TradingAccountPolicy{3, 1100};
    static constexpr Policy TransferSerialPolicy{11, 1100};

    // The default pause waits in real time, and ends early when the requests stop.
    ServiceRequests(RequestRoad &road, TThostControl &library, Pause pause = {});
    ~ServiceRequests();
    ServiceRequests(const ServiceRequests &) = delete;
    ServiceRequests &operator=(const ServiceRequests &) = delete;

    // `done` runs on the GUI thread with the last result (0: sent), unless `receiver` is gone.
    void bankTransfer(BankRequest request, QObject *receiver, Done done);
    void passwordUpdate(PasswordKind kind, QString account, QString oldPassword,
                        QString newPassword, QObject *receiver, Done done);
    void queryTransferSerial(QString account, QString bankId, QObject *receiver, Done done);
    void queryTradingAccount(QString account, QObject *receiver, Done done);

    // Ends the thread: a request being repeated stops at its next pause, queued ones are
    // dropped, no answer comes any more. Before the library goes down.
    void stop();

private:
    using Call = std::function<int()>;
    struct Job
    {
        Policy policy;
        Call call;
        QPointer<QObject> receiver;
        bool hasReceiver = false;
        Done done;
    };

    void queue(Policy policy, Call call, QObject *receiver, Done done);
    void run(std::stop_token stop);
    int repeat(std::stop_token stop, const Job &job);

    RequestRoad &m_road;
    TThostControl &m_library;
    Pause m_pause;
    QObject m_home; // on the GUI thread: the answers are posted through it
    std::mutex m_lock;
    std::condition_variable_any m_wake;
    std::deque<Job> m_jobs;
    bool m_stopped = false;
    std::jthread m_thread;
};

} // namespace velmora
