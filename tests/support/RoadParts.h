#pragma once

#include "core/MarketBook.h"
#include "core/road/CloseLedger.h"
#include "core/road/EventSink.h"
#include "core/road/LockState.h"
#include "core/road/RequestRoad.h"
#include "gateway/ArrivalClock.h"
#include "market/TEleInstrument.h"
#include "risk/AuditTrail.h"
#include "risk/RiskGate.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <mutex>

namespace velmora::test {

// An event line that keeps what it was told (any thread).
class RecordingEvents : public EventSink
{
public:
    void show(const QString &text, bool, bool) override
    {
        std::lock_guard guard(m_lock);
        m_lines << text;
    }
    QStringList lines() const
    {
        std::lock_guard guard(m_lock);
        return m_lines;
    }
    void clear()
    {
        std::lock_guard guard(m_lock);
        m_lines.clear();
    }

private:
    mutable std::mutex m_lock;
    QStringList m_lines;
};

// The request road over a library wrapper as the terminal builds it: the lock flag, the limits
// (all off until a test sets some, on a clock the test moves), the audit trail in a temporary
// folder (written when a test reads it) and an event line that records.
struct RoadParts
{
    static RiskConfig noLimits()
    {
        RiskConfig limits;
        limits.duplicateGuardActive = false;
        return limits;
    }

    explicit RoadParts(TThostControl &library,
                       const TEleInstrument &instruments = TEleInstrument::instance())
        : risk(noLimits(), [this] { return nowMs; }), audit(auditDir.path()),
          road(library, risk, lock, instruments, book, audit, arrivals, events, closes)
    {}

    // The audit file's rows (header left out), each split at its commas.
    QList<QStringList> auditRows()
    {
        audit.flush();
        QList<QStringList> rows;
        QFile file(audit.path(QDate::currentDate()));
        if (!file.open(QIODevice::ReadOnly))
            return rows;
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        for (qsizetype i = 1; i < lines.size(); ++i)
            rows << lines.at(i).split(QLatin1Char(','));
        return rows;
    }

    std::int64_t nowMs = 1'000'000;
    LockState lock;
    RiskGate risk;
    ArrivalClock arrivals;
    QTemporaryDir auditDir;
    AuditTrail audit;
    RecordingEvents events;
    // The latest ticks (the price band reads them).
    MarketBook book;
    CloseLedger closes;
    RequestRoad road;
};

} // namespace velmora::test
