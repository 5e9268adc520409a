#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

// One line of the audit trail: an outgoing request or an incoming order status or trade.
struct AuditLine
{
    QDateTime time; // local time, stamped when the line is made
    QString account;
    QString kind; // 报单, 撤单, 清仓, 反手, 银行转期货 ... 报单状态, 成交
    QString instrument;
    QString direction;
    QString offset;
    QString price;
    QString volume;
    QString orderRef;
    QString orderSysId;
    QString result; // the library's answer, the order status or the trade number
    QString path;   // 下单板, 热键, 条件单, 追单 ...
};

// The daily audit file "log/audit-YYYYMMDD.csv" under the home folder: append-only CSV in
// UTF-8, one header row when the file is new, fields quoted when they hold a comma, a quote or
// a line break.
//
// Producers (the GUI thread, the session worker, library threads) only queue a line under a
// short lock; a writer thread of its own appends the queue to the file every second and when
// stopped. The file of a line is the day of its own time. A line that cannot be written stays
// queued for the next round.
class AuditTrail
{
public:
    static constexpr int FlushIntervalMs = 1000;

    explicit AuditTrail(QString logDir);
    ~AuditTrail();
    AuditTrail(const AuditTrail &) = delete;
    AuditTrail &operator=(const AuditTrail &) = delete;

    // Starts the writer thread (once).
    void start();
    // Writes what is queued and ends the writer; later lines are written by flush() only.
    void stop();
    bool running() const;

    // Queues a line; never waits for the disk.
    void add(AuditLine line);
    // Writes every line queued so far, on the calling thread; false when a file could not be
    // written.
    bool flush();

    QString logDir() const { return m_dir; }
    static QString fileName(const QDate &day); // "audit-20250106.csv"
    QString path(const QDate &day) const;
    // The header row and one line, each without the line end.
    static QString header();
    static QString csv(const AuditLine &line);
    // One field, quoted when it must be.
    static QString field(const QString &text);

private:
    void run(std::stop_token stop);
    // Appends the lines to their days' files; returns those not written.
    std::vector<AuditLine> write(std::vector<AuditLine> lines);

    const QString m_dir;
    mutable std::mutex m_queueLock;
    std::condition_variable_any m_wake;
    std::vector<AuditLine> m_queue;
    std::mutex m_fileLock; // one writer at a time: the thread or a flush()
    std::jthread m_thread;
};

} // namespace velmora
