/*
 * Queues copies of outgoing requests, order records, trades, refused cancels and finished lines in
 * the order they arrive. A writer thread, flush() or stop() turns the ready front of that queue
 * into CSV lines and appends them to one file per day. Producers touch only m_queueLock, through
 * append, fill and drop. The writing side holds m_fileLock across takeReady and writeEntries, so
 * the feed's status memory, the cached zone offset and m_unwritten are used by one writer at a
 * time. takeReady stops at the first request still waiting for fill(), which keeps a request's
 * line ahead of the records its call brought in.
 */
#include "risk/AuditTrail.h"

#include "gateway/ArrivalClock.h"
#include "risk/AuditFeed.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace velmora {

// An empty Clock falls back to the wall clock in milliseconds since the epoch; each entry's msecs
// comes from this clock at append time.
AuditTrail::AuditTrail(QString logDir, Clock now)
    : m_dir(std::move(logDir)),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })),
      // read once: every line's local time comes from it
      m_zone(QTimeZone::systemTimeZone()), m_feed(std::make_unique<AuditFeed>())
{}

AuditTrail::~AuditTrail()
{
    stop();
}

void AuditTrail::start()
{
    std::lock_guard guard(m_queueLock);
    // A second start while the writer runs does nothing; after stop() has moved the thread out,
    // start() creates a new one.
    if (m_thread.joinable())
        return;
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

void AuditTrail::stop()
{
    // The thread is moved out under the queue lock but joined outside it: the writer's flush()
    // takes m_queueLock in takeReady, so joining while holding that lock could deadlock.
    std::jthread thread;
    {
        std::lock_guard guard(m_queueLock);
        thread = std::move(m_thread);
    }
    if (thread.joinable()) {
        // The stop request also ends the writer's interruptible wait on m_wake at once instead of
        // after up to a second.
        thread.request_stop();
        thread.join();
    }
    std::lock_guard writing(m_fileLock);
    // With the writer gone, this last pass takes the whole queue, including requests never filled,
    // and runs under m_fileLock so a concurrent flush() cannot interleave its writes.
    writeEntries(takeReady(true));
}

bool AuditTrail::running() const
{
    std::lock_guard guard(m_queueLock);
    return m_thread.joinable();
}

void AuditTrail::append(std::uint64_t place, QString account, Payload payload)
{
    Entry entry;
    entry.place = place;
    // The clock is read before the lock, so the time reflects the call, while the queue order
    // reflects the order in which pushes got the lock.
    entry.msecs = m_now();
    entry.account = std::move(account);
    entry.payload = std::move(payload);
    std::lock_guard guard(m_queueLock);
    m_queue.push_back(std::move(entry));
}

// Caller must hold m_queueLock; the returned pointer points into the deque and is valid only while
// that lock is held. A place not found (already written, or never queued) gives null.
AuditTrail::Entry *AuditTrail::findLocked(std::uint64_t place)
{
    // A place waits for one library call: it is near the end.
    for (auto it = m_queue.rbegin(); it != m_queue.rend(); ++it) {
        if (it->place == place)
            return &*it;
    }
    return nullptr;
}

std::uint64_t AuditTrail::reserve(ArrivalClock &clock, OutgoingRequest request)
{
    // The Waiting entry is queued inside the stamp callback, so its queue position follows the
    // place the clock hands out; the place is returned for a later fill() or drop().
    return clock.stamp([&](std::uint64_t place) {
        QString account = request.account;
        append(place, std::move(account), Waiting{std::move(request)});
    });
}

void AuditTrail::fill(std::uint64_t place, int result)
{
    std::lock_guard guard(m_queueLock);
    Entry *entry = findLocked(place);
    // A place already taken out of the queue, e.g. written as "未知" by stop(), is ignored.
    if (!entry)
        return;
    // Only a Waiting entry is completed; a second fill() on the same place finds an
    // OutgoingRequest and changes nothing. Once filled, the entry no longer holds back takeReady.
    if (auto *waiting = std::get_if<Waiting>(&entry->payload)) {
        OutgoingRequest request = std::move(waiting->request);
        request.result = result;
        entry->payload = std::move(request);
    }
}

void AuditTrail::drop(std::uint64_t place)
{
    std::lock_guard guard(m_queueLock);
    // A dropped entry is passed over by takeReady's search for waiting requests, so it stops
    // blocking later entries, and writeEntries skips it.
    if (Entry *entry = findLocked(place))
        entry->dropped = true;
}

void AuditTrail::record(ArrivalClock &clock, OutgoingRequest request)
{
    clock.stamp([&](std::uint64_t place) {
        QString account = request.account;
        append(place, std::move(account), std::move(request));
    });
}

void AuditTrail::order(std::uint64_t arrival, const QString &account,
                       const CThostFtdcOrderField &record)
{
    append(arrival, account, record);
}

void AuditTrail::trade(std::uint64_t arrival, const QString &account,
                       const CThostFtdcTradeField &record)
{
    append(arrival, account, record);
}

void AuditTrail::cancelRefused(std::uint64_t arrival, const QString &account,
                               const CThostFtdcOrderActionField &record, const QString &reason)
{
    append(arrival, account, Refusal{record, reason});
}

void AuditTrail::add(AuditLine line)
{
    // Place 0 keeps it out of the place search; writeEntries pushes the line unchanged, so the
    // file and time come from the line's own time, not from the entry's msecs.
    append(0, QString(), std::move(line));
}

void AuditTrail::run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(m_queueLock);
            // The predicate is always false, so the wait returns only on timeout or a stop
            // request; the flush after it also runs once on the round in which stop was requested.
            m_wake.wait_for(lock, stop, std::chrono::milliseconds(FlushIntervalMs),
                            [] { return false; });
        }
        flush();
    }
}

std::deque<AuditTrail::Entry> AuditTrail::takeReady(bool all)
{
    // Only the hand-over is done under the lock: the callers' appends never wait for a copy
    // of the whole queue.
    std::deque<Entry> taken;
    {
        std::lock_guard guard(m_queueLock);
        // Example: queue [order A, Waiting R, trade T] gives [A] and leaves [R, T] queued; after
        // fill(R) the next round takes all three. A dropped Waiting does not end the cut.
        const auto waiting =
            all ? m_queue.end() : std::find_if(m_queue.begin(), m_queue.end(), [](const Entry &e) {
                return !e.dropped && std::holds_alternative<Waiting>(e.payload);
            });
        if (waiting == m_queue.end()) {
            taken.swap(m_queue);
        } else {
            taken.assign(std::make_move_iterator(m_queue.begin()),
                         std::make_move_iterator(waiting));
            m_queue.erase(m_queue.begin(), waiting);
        }
    }
    for (Entry &entry : taken) {
        // With all false the cut ends before the first live Waiting, so this change reaches
        // entries only when all is true.
        if (auto *request = std::get_if<Waiting>(&entry.payload); request && !entry.dropped) {
            // the program ends before the library answered
            OutgoingRequest unanswered = std::move(request->request);
            unanswered.refusal = QStringLiteral("未知");
            entry.payload = std::move(unanswered);
        }
    }
    return taken;
}

bool AuditTrail::writeEntries(std::deque<Entry> entries)
{
    // Lines left from a failed round go first, so the file order stays the arrival order.
    std::vector<AuditLine> lines = std::move(m_unwritten);
    m_unwritten.clear();
    lines.reserve(lines.size() + entries.size());
    for (Entry &entry : entries) {
        if (entry.dropped)
            continue;
        const QDateTime time = localTime(entry.msecs);
        if (auto *request = std::get_if<OutgoingRequest>(&entry.payload)) {
            lines.push_back(m_feed->request(*request, time));
        } else if (auto *order = std::get_if<CThostFtdcOrderField>(&entry.payload)) {
            if (std::optional<AuditLine> line = m_feed->order(entry.account, *order, time))
                lines.push_back(std::move(*line));
        } else if (auto *trade = std::get_if<CThostFtdcTradeField>(&entry.payload)) {
            lines.push_back(m_feed->trade(entry.account, *trade, time));
        } else if (auto *refusal = std::get_if<Refusal>(&entry.payload)) {
            lines.push_back(
                m_feed->cancelRefused(entry.account, refusal->action, refusal->reason, time));
        } else if (auto *line = std::get_if<AuditLine>(&entry.payload)) {
            lines.push_back(std::move(*line));
        }
    }
    // Returns true without touching the disk when nothing is left to write, e.g. when every entry
    // was dropped or a status record changed nothing.
    if (lines.empty())
        return true;
    // Whatever write() could not store is kept for the next round; false tells flush() callers a
    // file failed.
    m_unwritten = write(std::move(lines));
    return m_unwritten.empty();
}

QDateTime AuditTrail::localTime(qint64 msecs)
{
    constexpr qint64 hour = 3600 * 1000;
    // Caches the offset for the UTC hour that holds msecs. Example: msecs 5,400,000 gives the hour
    // 3,600,000 to 7,200,000. The initial 0..0 range makes the first call always look up.
    if (msecs < m_offsetFrom || msecs >= m_offsetUntil) {
        m_offsetFrom = msecs - msecs % hour;
        m_offsetUntil = m_offsetFrom + hour;
        m_offsetSeconds =
            m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(m_offsetFrom, Qt::UTC));
    }
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, m_offsetSeconds);
}

bool AuditTrail::flush()
{
    // One writer at a time: the thread and an outside flush() both take this lock before touching
    // the feed and m_unwritten.
    std::lock_guard writing(m_fileLock);
    return writeEntries(takeReady(false));
}

std::vector<AuditLine> AuditTrail::write(std::vector<AuditLine> lines)
{
    // When the folder cannot be made, every line is returned unwritten.
    if (!QDir().mkpath(m_dir))
        return lines;
    // One block per day, in the order the lines came; a day that fails keeps its lines and
    // the later days' for the next round.
    std::size_t first = 0;
    while (first < lines.size()) {
        const QDate day = lines[first].time.date();
        std::size_t end = first;
        QByteArray block;
        // A block is one run of consecutive lines with the same date; lines of day 1, day 2, day 1
        // give three appends.
        for (; end < lines.size() && lines[end].time.date() == day; ++end)
            block += csv(lines[end]).toUtf8() + "\r\n";
        QFile file(path(day));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            break;
        // An empty file, new or not, gets the header row first.
        if (file.size() == 0)
            block.prepend(header().toUtf8() + "\r\n");
        if (file.write(block) != block.size() || !file.flush())
            break;
        first = end;
    }
    // Only the blocks written before a failure leave the list.
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(first));
    return lines;
}

QString AuditTrail::fileName(const QDate &day)
{
    return QStringLiteral("audit-") + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".csv");
}

QString AuditTrail::path(const QDate &day) const
{
    return QDir(m_dir).filePath(fileName(day));
}

QString AuditTrail::header()
{
    return QStringLiteral("时间,账户,类别,合约,买卖,开平,价格,数量,报单引用,报单编号,结果,来源");
}

QString AuditTrail::field(const QString &text)
{
    const bool quote = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        // A field with a comma, quote, CR or LF is wrapped in quotes with each inner quote
        // doubled: a"b,c becomes "a""b,c".
        return u == u',' || u == u'"' || u == u'\r' || u == u'\n';
    });
    if (!quote)
        return text;
    QString copy = text;
    copy.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + copy + QLatin1Char('"');
}

QString AuditTrail::csv(const AuditLine &line)
{
    // the time's text by hand: the locale's formatter is the most of a line's cost
    const QDate day = line.time.date();
    const QTime at = line.time.time();
    char stamp[32];
    // The fixed form yyyy-MM-dd HH:mm:ss.zzz is 23 characters, inside the 32-byte buffer.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", day.year(),
                  day.month(), day.day(), at.hour(), at.minute(), at.second(), at.msec());
    // The twelve values follow the column order of header().
    const QString fields[] = {
        QString::fromLatin1(stamp),
        line.account,
        line.kind,
        line.instrument,
        line.direction,
        line.offset,
        line.price,
        line.volume,
        line.orderRef,
        line.orderSysId,
        line.result,
        line.path,
    };
    QStringList quoted;
    for (const QString &value : fields)
        quoted.append(field(value));
    return quoted.join(QLatin1Char(','));
}

} // namespace velmora
