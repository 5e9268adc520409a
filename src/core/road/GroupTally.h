#pragma once

#include "core/road/EventSink.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace velmora {

// One summary line for each action that reaches several accounts at once (a group order, a
// cancel of several accounts' orders), e.g. "3 个账户: 下单成功 3, 失败 0", besides the
// per-account lines. The action names every request that went out by the key its answer will
// carry, or counts it failed, and is sealed after its last request; the session worker hands
// the answers in as it takes them. An account counts as a success when every request it got
// succeeded. The line is posted to the GUI thread after the per-account line of the last
// answer, so it is the last on the event line. An action still waiting `deadlineMs` after it
// was sealed ends with the accounts that had no answer (", 未回报 N").
//
// Thread-safe. Made on the GUI thread: its lines and deadlines are posted there.
class GroupTally
{
public:
    enum class Kind { Order, Cancel };
    static constexpr int DeadlineMs = 10000;

    // The requests of one action, from its first request to its last (the destructor seals).
    // A null tally counts nothing.
    class Action
    {
    public:
        Action(GroupTally *tally, Kind kind);
        ~Action();
        Action(const Action &) = delete;
        Action &operator=(const Action &) = delete;

        // A request that went out, answered under `key` (empty: it needs no answer).
        void expect(const QString &account, const QString &key);
        // A request that did not go out.
        void fail(const QString &account);

    private:
        GroupTally *m_tally;
        std::uint64_t m_id = 0;
    };

    explicit GroupTally(EventSink &events, int deadlineMs = DeadlineMs);
    ~GroupTally();
    GroupTally(const GroupTally &) = delete;
    GroupTally &operator=(const GroupTally &) = delete;

    // The key of an insert's answer: the account and the order reference the library returned.
    static QString OrderKey(const QString &account, int orderRef);

    // Session worker: an answer to a request (by its key), or to the oldest waiting request of
    // the account when the answer names no request. Counted at the next flush().
    void answer(Kind kind, const QString &key, bool ok);
    void answerAccount(Kind kind, const QString &account, bool ok);
    // Session worker, after the answer's own line went to the event line: counts the answers
    // and posts the lines of the actions they completed.
    void flush();

private:
    struct Tally
    {
        Kind kind = Kind::Order;
        bool sealed = false;
        QStringList accounts;                 // in the order they were reached
        QHash<QString, int> waiting;          // account -> requests still waiting for their answer
        QHash<QString, bool> failed;          // account -> some request failed
        std::multimap<QString, QString> keys; // key -> account, still waiting
    };
    struct Answer
    {
        Kind kind;
        QString key;
        QString account; // answers without a key
        bool ok;
    };

    std::uint64_t open(Kind kind);
    void expect(std::uint64_t id, const QString &account, const QString &key);
    void fail(std::uint64_t id, const QString &account);
    void seal(std::uint64_t id);
    void expire(std::uint64_t id);

    // Under m_lock.
    void touch(Tally &tally, const QString &account);
    bool settle(const Answer &answer);
    bool done(const Tally &tally) const;
    QString lineOf(const Tally &tally, int unanswered, bool &error) const;
    void post(const QString &line, bool error);
    bool anyUnsealed() const;

    EventSink &m_events;
    const int m_deadlineMs;
    QObject m_home; // the GUI thread's object the lines and deadlines are posted to
    std::mutex m_lock;
    std::uint64_t m_next = 1;
    std::map<std::uint64_t, Tally> m_open;
    std::vector<Answer> m_staged;
    // Answers that came before their request was named (the library answers fast); kept while
    // an action is still sending.
    std::map<std::pair<Kind, QString>, bool> m_early;
};

} // namespace velmora
