/*
 * Stores minute bars and day bars in one SQLite file through two connections: a writer, and a
 * read-only reader guarded by its own lock. Producers only insert into an in-memory queue keyed by
 * instrument, day and start, so later states of a bar replace earlier ones. flush(), called by the
 * writer thread every interval or directly, swaps the queue out and writes it in one transaction.
 * A failed write is put back into the queue. open() checks the file's health, moves an unreadable
 * one aside, and trims minutes older than the latest stored day.
 */
#include "chart/BarStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sqlite3.h>

namespace velmora {

namespace {

Q_LOGGING_CATEGORY(lcBars, "velmora.chart.store")

const char *const Schema = R"(
CREATE TABLE IF NOT EXISTS minute_bars(
    instrument TEXT NOT NULL, trading_day INTEGER NOT NULL, minute INTEGER NOT NULL,
    open REAL, high REAL, low REAL, close REAL, volume INTEGER, end_volume INTEGER,
    PRIMARY KEY(instrument, trading_day, minute)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS day_bars(
    instrument TEXT NOT NULL, trading_day INTEGER NOT NULL,
    open REAL, high REAL, low REAL, close REAL, volume INTEGER, end_volume INTEGER,
    PRIMARY KEY(instrument, trading_day)) WITHOUT ROWID;
)";

// Logs SQLite's own message when there is one, or else the generic text for the result code, and
// frees the message; success is reported only for SQLITE_OK.
bool exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK)
        qCWarning(lcBars) << "bar store:" << (message ? message : sqlite3_errstr(result));
    sqlite3_free(message);
    return result == SQLITE_OK;
}

// A healthy database answers quick_check with the single row "ok"; a listed problem, a failed step
// or a file that is not a database all count as unhealthy, which makes open() move the file aside.
bool isHealthy(sqlite3 *db)
{
    sqlite3_stmt *check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
        return false;
    const bool ok =
        sqlite3_step(check) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    return ok;
}

// Opens the database for writing with its tables; null when that fails.
sqlite3 *openWriter(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite usually returns a connection handle even when opening fails, so it is closed
        // here.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to two seconds for a lock held by the reader or another process before an operation
    // fails as busy.
    sqlite3_busy_timeout(db, 2000);
    // WAL: a kill leaves the last committed transaction; readers never wait for the writer
    if (!isHealthy(db) || !exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") ||
        !exec(db, Schema)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Column order matches the SELECT lists below: the start (a minute or a trading day) first, then
// open, high, low, close, volume and end volume.
Bar barOf(sqlite3_stmt *row)
{
    Bar bar;
    bar.start = sqlite3_column_int(row, 0);
    bar.open = sqlite3_column_double(row, 1);
    bar.high = sqlite3_column_double(row, 2);
    bar.low = sqlite3_column_double(row, 3);
    bar.close = sqlite3_column_double(row, 4);
    bar.volume = sqlite3_column_int64(row, 5);
    bar.endVolume = sqlite3_column_int64(row, 6);
    return bar;
}

// Binds six values from position first onward, in the table's column order after the key columns.
void bindBar(sqlite3_stmt *statement, int first, const Bar &bar)
{
    sqlite3_bind_double(statement, first, bar.open);
    sqlite3_bind_double(statement, first + 1, bar.high);
    sqlite3_bind_double(statement, first + 2, bar.low);
    sqlite3_bind_double(statement, first + 3, bar.close);
    sqlite3_bind_int64(statement, first + 4, bar.volume);
    sqlite3_bind_int64(statement, first + 5, bar.endVolume);
}

} // namespace

BarStore::BarStore(QString path) : m_path(std::move(path))
{
    // Errors while opening are only kept in m_error; isOpen() tells callers whether writes can
    // happen.
    open();
}

BarStore::~BarStore()
{
    // The thread is stopped and the queue flushed before either connection is closed, because
    // flush() uses the writer.
    stop();
    sqlite3_close(m_reader);
    sqlite3_close(m_writer);
}

void BarStore::open()
{
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath())) {
        m_error = QStringLiteral("cannot make the folder %1").arg(file.absolutePath());
        return;
    }
    const QByteArray path = QFile::encodeName(m_path);
    m_writer = openWriter(path);
    // Only an existing file is moved aside; when the file is missing and still cannot be created,
    // nothing is renamed.
    if (!m_writer && file.exists()) {
        // Unreadable: keep it aside for a look and start with an empty day.
        const QString broken = m_path + QStringLiteral(".broken");
        // QFile::rename does not overwrite, so an older .broken copy is removed first.
        QFile::remove(broken);
        QFile::rename(m_path, broken);
        // The old WAL and shared-memory files are removed so that the fresh database does not pick
        // them up.
        QFile::remove(m_path + QStringLiteral("-wal"));
        QFile::remove(m_path + QStringLiteral("-shm"));
        qCWarning(lcBars) << "bar store: unreadable database moved to" << broken;
        m_writer = openWriter(path);
    }
    if (!m_writer) {
        m_error = QStringLiteral("cannot open %1").arg(m_path);
        qCWarning(lcBars) << "bar store:" << m_error;
        return;
    }
    // Minutes are kept for the latest trading day only.
    exec(m_writer, "DELETE FROM minute_bars WHERE trading_day < "
                   "(SELECT MAX(trading_day) FROM minute_bars)");
    // The reader is opened after the writer has made the tables. When it fails it stays null, and
    // every load then returns nothing.
    if (sqlite3_open_v2(path.constData(), &m_reader, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(m_reader);
        m_reader = nullptr;
    } else {
        sqlite3_busy_timeout(m_reader, 2000);
    }
}

void BarStore::start()
{
    // Without a writer there is nothing to write; a second call finds the thread joinable and does
    // nothing.
    if (!m_writer || m_thread.joinable())
        return;
    m_thread = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
}

void BarStore::stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        // The notify wakes a thread that is waiting out its interval, so join() does not wait up
        // to a full second.
        m_wake.notify_all();
        m_thread.join();
    }
    flush();
}

void BarStore::run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(m_queueLock);
            // The predicate is always false and producers never notify, so this returns only when
            // the interval has passed or a stop was requested.
            m_wake.wait_for(lock, stop, std::chrono::milliseconds(FlushIntervalMs),
                            [] { return false; });
        }
        flush();
    }
}

void BarStore::putMinute(const QString &instrument, int tradingDay, const Bar &bar)
{
    std::lock_guard lock(m_queueLock);
    // Inserting over the same key replaces the queued state, so a bar changed by many ticks in one
    // second is written once.
    m_queue.insert(Key{instrument, tradingDay, bar.start}, bar);
}

void BarStore::putDay(const QString &instrument, const Bar &day)
{
    std::lock_guard lock(m_queueLock);
    // Trading day 0 in the key marks a day bar, whose own day is its start.
    m_queue.insert(Key{instrument, 0, day.start}, day);
}

bool BarStore::flush()
{
    if (!m_writer)
        return false;
    // The write lock orders the thread's flush against a direct call. The queue lock is held only
    // for the swap, so producers are never blocked by the disk.
    std::lock_guard writing(m_writeLock);
    QHash<Key, Bar> bars;
    {
        std::lock_guard lock(m_queueLock);
        bars.swap(m_queue);
    }
    if (bars.isEmpty())
        return true;
    if (write(bars))
        return true;
    // Kept for the next round, unless a newer state of the same bar came meanwhile.
    std::lock_guard lock(m_queueLock);
    // A bar queued again while the write ran is newer than the failed copy and is kept.
    for (auto it = bars.cbegin(); it != bars.cend(); ++it) {
        if (!m_queue.contains(it.key()))
            m_queue.insert(it.key(), it.value());
    }
    return false;
}

bool BarStore::write(const QHash<Key, Bar> &bars)
{
    sqlite3_stmt *minute = nullptr;
    sqlite3_stmt *day = nullptr;
    // BEGIN IMMEDIATE takes the write lock at once; every row of the round goes into this one
    // transaction.
    bool ok =
        exec(m_writer, "BEGIN IMMEDIATE") &&
        sqlite3_prepare_v2(m_writer, "INSERT OR REPLACE INTO minute_bars VALUES(?,?,?,?,?,?,?,?,?)",
                           -1, &minute, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(m_writer, "INSERT OR REPLACE INTO day_bars VALUES(?,?,?,?,?,?,?,?)", -1,
                           &day, nullptr) == SQLITE_OK;
    for (auto it = bars.cbegin(); ok && it != bars.cend(); ++it) {
        const QByteArray instrument = it.key().instrument.toUtf8();
        sqlite3_stmt *statement = it.key().tradingDay == 0 ? day : minute;
        // Each row reuses its prepared statement; after reset() every parameter is bound again, so
        // nothing carries over from the previous row.
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, instrument.constData(), int(instrument.size()),
                          SQLITE_TRANSIENT);
        // Minute parameters: 1 instrument, 2 trading day, 3 minute, 4–9 the bar. Day parameters: 1
        // instrument, 2 the day (the bar's start), 3–8 the bar.
        int next = 2;
        if (statement == minute)
            sqlite3_bind_int(statement, next++, it.key().tradingDay);
        sqlite3_bind_int(statement, next++, it.value().start);
        bindBar(statement, next, it.value());
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    sqlite3_finalize(minute);
    sqlite3_finalize(day);
    if (ok && exec(m_writer, "COMMIT"))
        return true;
    qCWarning(lcBars) << "bar store: write failed:" << sqlite3_errmsg(m_writer);
    // Any failed step or commit rolls back the whole round, so no partial set of rows is left;
    // flush() then requeues the bars.
    exec(m_writer, "ROLLBACK");
    return false;
}

std::vector<Bar> BarStore::select(const char *sql, const QString &instrument, int tradingDay) const
{
    std::vector<Bar> bars;
    // The one reader connection is shared by every load, so statements on it run one at a time.
    std::lock_guard lock(m_readLock);
    sqlite3_stmt *statement = nullptr;
    if (!m_reader || sqlite3_prepare_v2(m_reader, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return bars;
    }
    const QByteArray name = instrument.toUtf8();
    sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    // A trading day of 0 means the query has only the instrument parameter.
    if (tradingDay > 0)
        sqlite3_bind_int(statement, 2, tradingDay);
    while (sqlite3_step(statement) == SQLITE_ROW)
        bars.push_back(barOf(statement));
    sqlite3_finalize(statement);
    return bars;
}

std::vector<Bar> BarStore::loadMinutes(const QString &instrument, int tradingDay) const
{
    return select("SELECT minute, open, high, low, close, volume, end_volume FROM minute_bars "
                  "WHERE instrument = ? AND trading_day = ? ORDER BY minute",
                  instrument, tradingDay);
}

BarStore::Day BarStore::loadLatestDay(const QString &instrument) const
{
    Day day;
    {
        std::lock_guard lock(m_readLock);
        sqlite3_stmt *statement = nullptr;
        if (m_reader &&
            sqlite3_prepare_v2(m_reader,
                               "SELECT MAX(trading_day) FROM minute_bars WHERE instrument = ?", -1,
                               &statement, nullptr) == SQLITE_OK) {
            const QByteArray name = instrument.toUtf8();
            sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            // With no rows, MAX yields one NULL row, which reads as 0, so the day stays empty.
            if (sqlite3_step(statement) == SQLITE_ROW)
                day.tradingDay = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    // loadMinutes() takes the read lock itself, so it is called only after the block above has
    // released the lock; std::mutex is not recursive.
    if (day.tradingDay > 0)
        day.minutes = loadMinutes(instrument, day.tradingDay);
    return day;
}

std::vector<Bar> BarStore::loadDays(const QString &instrument) const
{
    return select("SELECT trading_day, open, high, low, close, volume, end_volume FROM day_bars "
                  "WHERE instrument = ? ORDER BY trading_day",
                  instrument, 0);
}

} // namespace velmora
