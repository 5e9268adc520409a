#pragma once

#include "gateway/DeliveryTaps.h"
#include "gateway/OutgoingRequest.h"
#include "gateway/ThostRecords.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace velmora {

class ArrivalClock;
class AuditFeed;

// One line of the audit trail: an outgoing request or an incoming order status or trade.
struct AuditLine
{
    QDateTime time; // local time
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
// Lines are written in arrival order (ArrivalClock): the callback's taps append copies of order
// records, trades and refused cancels as they arrive, and the request road takes a request's
// place before its library call and fills in the result after it, so an order record the call
// brings in is written after its request. Producers only copy and append under one short lock
// (a leaf lock); a writer thread of its own turns the copies into lines (the only place that
// formats) and appends them to the file every second and when stopped, up to the first place
// still waiting for its result. The file of a line is the day of its own time. A line that
// cannot be written is kept for the next round.
class AuditTrail : public DeliveryTaps
{
public:
    static constexpr int FlushIntervalMs = 1000;
    // Milliseconds since the epoch; the default is the system clock.
    using Clock = std::function<qint64()>;

    explicit AuditTrail(QString logDir, Clock now = {});
    ~AuditTrail() override;
    AuditTrail(const AuditTrail &) = delete;
    AuditTrail &operator=(const AuditTrail &) = delete;

    // Starts the writer thread (once).
    void start();
    // Writes what is queued and ends the writer; later lines are written by flush() only. A
    // request still waiting for its result is written with the result "未知".
    void stop();
    bool running() const;

    // A request about to go to the library: takes its place now; fill() completes it.
    std::uint64_t reserve(ArrivalClock &clock, OutgoingRequest request);
    void fill(std::uint64_t place, int result);
    // Nothing went out after all (offline): the place is given up.
    void drop(std::uint64_t place);
    // A request complete now (refused before the library).
    void record(ArrivalClock &clock, OutgoingRequest request);

    // The taps: called by the callback under the arrival clock.
    void order(std::uint64_t arrival, const QString &account,
               const CThostFtdcOrderField &record) override;
    void trade(std::uint64_t arrival, const QString &account,
               const CThostFtdcTradeField &record) override;
    void cancelRefused(std::uint64_t arrival, const QString &account,
                       const CThostFtdcOrderActionField &record, const QString &reason) override;

    // A finished line, after everything queued so far.
    void add(AuditLine line);
    // Writes every entry queued so far up to the first request still waiting for its result,
    // on the calling thread; false when a file could not be written.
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
    struct Waiting
    {
        OutgoingRequest request;
    };
    struct Refusal
    {
        CThostFtdcOrderActionField action;
        QString reason;
    };
    using Payload = std::variant<Waiting, OutgoingRequest, CThostFtdcOrderField,
                                 CThostFtdcTradeField, Refusal, AuditLine>;
    struct Entry
    {
        std::uint64_t place = 0; // 0: not in the arrival order (a finished line)
        qint64 msecs = 0;
        bool dropped = false;
        QString account;
        Payload payload;
    };

    void append(std::uint64_t place, QString account, Payload payload);
    // The local time of a moment: the zone's offset is looked up once an hour.
    QDateTime localTime(qint64 msecs);
    Entry *findLocked(std::uint64_t place);
    void run(std::stop_token stop);
    // The entries ready to be written, in order, taken from the queue.
    std::deque<Entry> takeReady(bool all);
    bool writeEntries(std::deque<Entry> entries);
    // Appends the lines to their days' files; returns those not written.
    std::vector<AuditLine> write(std::vector<AuditLine> lines);

    const QString m_dir;
    const Clock m_now;
    mutable std::mutex m_queueLock;
    std::condition_variable_any m_wake;
    std::deque<Entry> m_queue;
    std::mutex m_fileLock; // one writer at a time: the thread or a flush(); guards what follows
    const QTimeZone m_zone;
    qint64 m_offsetFrom = 0; // the hour the offset below holds for
    qint64 m_offsetUntil = 0;
    int m_offsetSeconds = 0;
    std::unique_ptr<AuditFeed> m_feed;
    std::vector<AuditLine> m_unwritten;
    std::jthread m_thread;
};

} // namespace velmora
