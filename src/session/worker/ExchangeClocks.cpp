/*
 * Keeps each exchange's time of day from the last login reply, together with the local arrival
 * time. clockText runs that time on by the local time elapsed since arrival. Writers and the
 * reader share one mutex, and the QTime parsing is done before it is taken.
 */
#include "session/worker/ExchangeClocks.h"

#include "gateway/GbkText.h"

namespace velmora {

void ExchangeClocks::setLoginTimes(const std::array<QString, ExchangeCount> &times,
                                   const QDateTime &arrival)
{
    // Each text is trimmed and parsed strictly as HH:mm:ss. "-", an empty text or any other form
    // gives an invalid QTime, and that clock then shows local time.
    std::array<QTime, ExchangeCount> parsed;
    for (int i = 0; i < ExchangeCount; ++i)
        parsed[i] = QTime::fromString(times[i].trimmed(), QStringLiteral("HH:mm:ss"));
    std::lock_guard lock(m_lock);
    m_loginTimes = parsed;
    m_arrival = arrival;
}

void ExchangeClocks::setLoginReply(const CThostFtdcRspUserLoginField &reply,
                                   const QDateTime &arrival)
{
    // The reply's fields are passed in clock order (SHFE, DCE, CZCE, CFFEX), which indexes
    // m_loginTimes.
    setLoginTimes({GbkText::read(reply.SHFETime), GbkText::read(reply.DCETime),
                   GbkText::read(reply.CZCETime), GbkText::read(reply.FFEXTime)},
                  arrival);
}

QString ExchangeClocks::clockText(int exchange, const QDateTime &now) const
{
    // Local time is used for an out-of-range exchange or one without a usable time.
    QTime shown = now.time();
    if (exchange >= 0 && exchange < ExchangeCount) {
        std::lock_guard lock(m_lock);
        const QTime &login = m_loginTimes[exchange];
        // Example: login time 09:00:00, reply at 10:00 local, now 10:05 local: the clock shows
        // 09:05:00. Elapsed time is taken modulo one day, and addMSecs wraps past midnight. If
        // `now` is earlier than the arrival, the remainder is negative and the clock runs back.
        if (login.isValid() && m_arrival.isValid())
            shown = login.addMSecs(int(m_arrival.msecsTo(now) % (24LL * 3600 * 1000)));
    }
    return shown.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ');
}

QString ExchangeClocks::systemClockText(const QDateTime &now)
{
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ');
}

} // namespace velmora
