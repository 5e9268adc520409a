#include "risk/AuditTrail.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <chrono>

namespace velmora {

AuditTrail::AuditTrail(QString logDir) : m_dir(std::move(logDir)) {}

AuditTrail::~AuditTrail()
{
    stop();
}

void AuditTrail::start()
{
    std::lock_guard guard(m_queueLock);
    if (m_thread.joinable())
        return;
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

void AuditTrail::stop()
{
    std::jthread thread;
    {
        std::lock_guard guard(m_queueLock);
        thread = std::move(m_thread);
    }
    if (thread.joinable()) {
        thread.request_stop();
        thread.join();
    }
    flush();
}

bool AuditTrail::running() const
{
    std::lock_guard guard(m_queueLock);
    return m_thread.joinable();
}

void AuditTrail::add(AuditLine line)
{
    std::lock_guard guard(m_queueLock);
    m_queue.push_back(std::move(line));
}

void AuditTrail::run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(m_queueLock);
            m_wake.wait_for(lock, stop, std::chrono::milliseconds(FlushIntervalMs),
                            [] { return false; });
        }
        flush();
    }
}

bool AuditTrail::flush()
{
    std::lock_guard writing(m_fileLock);
    std::vector<AuditLine> lines;
    {
        std::lock_guard guard(m_queueLock);
        lines.swap(m_queue);
    }
    if (lines.empty())
        return true;
    std::vector<AuditLine> left = write(std::move(lines));
    if (left.empty())
        return true;
    // Keep them, in order, ahead of what came meanwhile.
    std::lock_guard guard(m_queueLock);
    left.insert(left.end(), std::make_move_iterator(m_queue.begin()),
                std::make_move_iterator(m_queue.end()));
    m_queue.swap(left);
    return false;
}

std::vector<AuditLine> AuditTrail::write(std::vector<AuditLine> lines)
{
    if (!QDir().mkpath(m_dir))
        return lines;
    // One block per day, in the order the lines came; a day that fails keeps its lines and
    // the later days' for the next round.
    std::size_t first = 0;
    while (first < lines.size()) {
        const QDate day = lines[first].time.date();
        std::size_t end = first;
        QByteArray block;
        for (; end < lines.size() && lines[end].time.date() == day; ++end)
            block += csv(lines[end]).toUtf8() + "\r\n";
        QFile file(path(day));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            break;
        if (file.size() == 0)
            block.prepend(header().toUtf8() + "\r\n");
        if (file.write(block) != block.size() || !file.flush())
            break;
        first = end;
    }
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
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (const QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    QString copy = text;
    copy.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + copy + QLatin1Char('"');
}

QString AuditTrail::csv(const AuditLine &line)
{
    const QString fields[] = {
        line.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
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
