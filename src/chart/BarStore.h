#pragma once

#include "chart/Bar.h"

#include <QHash>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace velmora {

// The bars of the trading day in one SQLite database of the home folder, so that a restart on
// the same day shows the day so far; earlier days keep their day bars only.
//
// Producers only queue a bar under a short lock (a bar changed by many ticks is queued once, in
// its latest state); a writer thread of its own writes the queue every second in one
// transaction, so a kill at any moment leaves the previous state whole. A write that fails keeps
// its bars queued for the next round. Reads go through a connection of their own and never wait
// for the writer. A database that cannot be read is moved aside ("….broken") and started anew.
class BarStore
{
public:
    static constexpr int FlushIntervalMs = 1000;

    explicit BarStore(QString path);
    ~BarStore();
    BarStore(const BarStore &) = delete;
    BarStore &operator=(const BarStore &) = delete;

    bool isOpen() const { return m_writer != nullptr; }
    // Why the database could not be opened; empty when it was.
    const QString &errorString() const { return m_error; }
    const QString &path() const { return m_path; }

    // Starts the writer thread (once).
    void start();
    // Writes what is queued and ends the writer.
    void stop();

    // Any thread; never waits for the disk.
    void putMinute(const QString &instrument, int tradingDay, const Bar &bar);
    void putDay(const QString &instrument, const Bar &day);
    // Writes everything queued so far on the calling thread; false when the write failed.
    bool flush();

    struct Day
    {
        int tradingDay = 0;
        std::vector<Bar> minutes;
    };
    // The latest trading day stored for the instrument (none: day 0, no bars).
    Day loadLatestDay(const QString &instrument) const;
    std::vector<Bar> loadMinutes(const QString &instrument, int tradingDay) const;
    // The stored day bars, oldest first.
    std::vector<Bar> loadDays(const QString &instrument) const;

private:
    struct Key
    {
        QString instrument;
        int tradingDay = 0; // 0 for a day bar (its start is the day)
        int start = 0;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed)
    {
        return qHashMulti(seed, key.instrument, key.tradingDay, key.start);
    }

    void open();
    void run(std::stop_token stop);
    bool write(const QHash<Key, Bar> &bars);
    std::vector<Bar> select(const char *sql, const QString &instrument, int tradingDay) const;

    const QString m_path;
    QString m_error;
    sqlite3 *m_writer = nullptr;
    sqlite3 *m_reader = nullptr;
    mutable std::mutex m_readLock;
    std::mutex m_writeLock; // one writer at a time: the thread or a flush()
    std::mutex m_queueLock;
    std::condition_variable_any m_wake;
    QHash<Key, Bar> m_queue;
    std::jthread m_thread;
};

} // namespace velmora
