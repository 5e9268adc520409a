/*
 * Counts the answers of actions that reach several accounts and posts one summary line per action.
 * An Action opens a tally, names each request's answer key or its failure, and seals the tally
 * when destroyed. The session worker stages answers with answer() or answerAccount() and settles
 * them in flush(), which also posts the lines of sealed tallies with no key left waiting. A seal
 * that leaves keys waiting starts a deadline on the GUI thread, and expire() then reports what is
 * still unanswered. Answers that come before their key was named are parked in m_early while any
 * action is still unsealed.
 */
#include "core/road/GroupTally.h"

#include <QMetaObject>
#include <QTimer>

namespace velmora {

// A null tally leaves m_id at 0, and every call on this Action then does nothing.
GroupTally::Action::Action(GroupTally *tally, Kind kind) : m_tally(tally)
{
    if (m_tally)
        m_id = m_tally->open(kind);
}

GroupTally::Action::~Action()
{
    if (m_tally)
        m_tally->seal(m_id);
}

void GroupTally::Action::expect(const QString &account, const QString &key)
{
    if (m_tally)
        m_tally->expect(m_id, account, key);
}

void GroupTally::Action::fail(const QString &account)
{
    if (m_tally)
        m_tally->fail(m_id, account);
}

GroupTally::GroupTally(EventSink &events, int deadlineMs)
    : m_events(events), m_deadlineMs(deadlineMs)
{}

GroupTally::~GroupTally() = default;

QString GroupTally::OrderKey(const QString &account, int orderRef)
{
    return account + QLatin1Char('/') + QString::number(orderRef);
}

std::uint64_t GroupTally::open(Kind kind)
{
    std::lock_guard guard(m_lock);
    // Ids start at 1 and only grow, so a finished id is never reused and late calls on it find
    // nothing.
    const std::uint64_t id = m_next++;
    m_open[id].kind = kind;
    return id;
}

void GroupTally::touch(Tally &tally, const QString &account)
{
    // Each account is kept once, in the order first reached; the list size is the account count of
    // the summary.
    if (!tally.accounts.contains(account))
        tally.accounts.append(account);
}

void GroupTally::expect(std::uint64_t id, const QString &account, const QString &key)
{
    std::lock_guard guard(m_lock);
    const auto it = m_open.find(id);
    if (it == m_open.end())
        return;
    Tally &tally = it->second;
    touch(tally, account);
    if (key.isEmpty())
        return; // went out with nothing to wait for
    // An answer flushed before this key was named was parked; it is consumed here, so the request
    // never waits. A failed early answer marks the account failed, and an ok one adds nothing.
    const auto early = m_early.find({tally.kind, key});
    if (early != m_early.end()) {
        if (!early->second)
            tally.failed[account] = true;
        m_early.erase(early);
        return;
    }
    // keys is a multimap, so a key named twice waits for two answers; waiting is only read by
    // expire().
    ++tally.waiting[account];
    tally.keys.emplace(key, account);
}

void GroupTally::fail(std::uint64_t id, const QString &account)
{
    std::lock_guard guard(m_lock);
    const auto it = m_open.find(id);
    if (it == m_open.end())
        return;
    touch(it->second, account);
    it->second.failed[account] = true;
}

void GroupTally::seal(std::uint64_t id)
{
    QString line;
    bool error = false;
    {
        std::lock_guard guard(m_lock);
        const auto it = m_open.find(id);
        if (it == m_open.end())
            return;
        Tally &tally = it->second;
        tally.sealed = true;
        // Once no action is sending, no parked early answer can still be claimed, so all of them
        // are dropped.
        if (!anyUnsealed())
            m_early.clear();
        // Fewer than two accounts: no summary line and no deadline.
        if (tally.accounts.size() < 2) {
            m_open.erase(it); // one account: its own line says it all
            return;
        }
        if (done(tally)) {
            line = lineOf(tally, 0, error);
            m_open.erase(it);
        }
    }
    if (!line.isEmpty()) {
        // Queued, so that it comes after the lines of answers the worker has already posted.
        post(line, error);
        return;
    }
    // Keys still wait: the deadline timer is started from m_home's thread through a queued call,
    // since seal() may run on any thread. If flush() finishes the tally first, expire() no longer
    // finds it.
    QMetaObject::invokeMethod(
        &m_home,
        [this, id] { QTimer::singleShot(m_deadlineMs, &m_home, [this, id] { expire(id); }); },
        Qt::QueuedConnection);
}

void GroupTally::expire(std::uint64_t id)
{
    QString line;
    bool error = false;
    {
        std::lock_guard guard(m_lock);
        const auto it = m_open.find(id);
        if (it == m_open.end())
            return;
        // Counts accounts not failed that still wait; e.g. accounts A, B, C with B failed and C
        // waiting for one answer gives 1.
        int unanswered = 0;
        for (const QString &account : it->second.accounts)
            if (!it->second.failed.value(account) && it->second.waiting.value(account) > 0)
                ++unanswered;
        line = lineOf(it->second, unanswered, error);
        m_open.erase(it);
    }
    // expire() runs on the GUI thread, so the line is shown directly.
    m_events.show(line, error, true);
}

void GroupTally::answer(Kind kind, const QString &key, bool ok)
{
    std::lock_guard guard(m_lock);
    // With no action open, nothing could settle the answer, so it is not staged.
    if (!m_open.empty())
        m_staged.push_back({kind, key, QString(), ok});
}

void GroupTally::answerAccount(Kind kind, const QString &account, bool ok)
{
    std::lock_guard guard(m_lock);
    if (!m_open.empty())
        m_staged.push_back({kind, QString(), account, ok});
}

bool GroupTally::settle(const Answer &answer)
{
    // Tallies are visited in id order, so an answer goes to the oldest open action of its kind
    // that waits for it. A keyless answer takes the account's first key in the multimap's key
    // order. One answer settles one request.
    for (auto &[id, tally] : m_open) {
        if (tally.kind != answer.kind)
            continue;
        auto key = tally.keys.end();
        if (!answer.key.isEmpty()) {
            key = tally.keys.find(answer.key);
        } else {
            for (auto it = tally.keys.begin(); it != tally.keys.end(); ++it)
                if (it->second == answer.account) {
                    key = it;
                    break;
                }
        }
        if (key == tally.keys.end())
            continue;
        const QString account = key->second;
        tally.keys.erase(key);
        --tally.waiting[account];
        if (!answer.ok)
            tally.failed[account] = true;
        return true;
    }
    return false;
}

void GroupTally::flush()
{
    std::vector<std::pair<QString, bool>> lines;
    {
        std::lock_guard guard(m_lock);
        if (m_staged.empty())
            return;
        // Taken before settling: an unmatched keyed answer is parked only while some action may
        // still name its key, and emplace keeps the first of two equal keys. Unmatched keyless
        // answers are dropped.
        const bool sending = anyUnsealed();
        for (const Answer &answer : m_staged)
            if (!settle(answer) && sending && !answer.key.isEmpty())
                m_early.emplace(std::pair{answer.kind, answer.key}, answer.ok);
        m_staged.clear();
        // Only sealed tallies are finished here; an unsealed one may still add requests.
        for (auto it = m_open.begin(); it != m_open.end();) {
            if (it->second.sealed && done(it->second)) {
                bool error = false;
                const QString line = lineOf(it->second, 0, error);
                lines.emplace_back(line, error);
                it = m_open.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto &[line, error] : lines)
        post(line, error);
}

bool GroupTally::done(const Tally &tally) const
{
    // Finished when no key waits; the waiting counts do not take part.
    return tally.keys.empty();
}

bool GroupTally::anyUnsealed() const
{
    for (const auto &[id, tally] : m_open)
        if (!tally.sealed)
            return true;
    return false;
}

QString GroupTally::lineOf(const Tally &tally, int unanswered, bool &error) const
{
    int failed = 0;
    for (const QString &account : tally.accounts)
        failed += tally.failed.value(account) ? 1 : 0;
    // E.g. 4 accounts, 1 failed, 1 unanswered gives 2 succeeded; unanswered counts only accounts
    // not failed, so none is counted twice.
    const int succeeded = int(tally.accounts.size()) - failed - unanswered;
    error = failed > 0 || unanswered > 0;
    QString line = QStringLiteral("%1 个账户: %2 %3, 失败 %4")
                       .arg(tally.accounts.size())
                       .arg(tally.kind == Kind::Order ? QStringLiteral("下单成功")
                                                      : QStringLiteral("撤单成功"))
                       .arg(succeeded)
                       .arg(failed);
    if (unanswered > 0)
        line += QStringLiteral(", 未回报 %1").arg(unanswered);
    return line;
}

void GroupTally::post(const QString &line, bool error)
{
    // Queued to m_home, so show() runs on the GUI thread after whatever was queued there before.
    QMetaObject::invokeMethod(
        &m_home, [this, line, error] { m_events.show(line, error, true); }, Qt::QueuedConnection);
}

} // namespace velmora
