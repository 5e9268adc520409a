#pragma once

#include "gateway/ThostRecords.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <mutex>

namespace velmora {

// The exchanges' clocks: each exchange's time of day taken from the last login reply, run on
// by the local time elapsed since that reply arrived. So the clocks show exchange time even
// when the local clock differs. An exchange without a usable time ("-", empty) shows local
// time. Thread-safe: login replies arrive on library threads, the clock timer reads on the
// GUI thread.
class ExchangeClocks
{
public:
    // Clock order: SHFE, DCE, CZCE, CFFEX.
    static constexpr int ExchangeCount = 4;

    // `times` are "HH:MM:SS" texts in clock order; `arrival` the local time of the reply.
    void setLoginTimes(const std::array<QString, ExchangeCount> &times, const QDateTime &arrival);
    void setLoginReply(const CThostFtdcRspUserLoginField &reply, const QDateTime &arrival);

    // "HH:mm:ss " (one trailing blank): the exchange's time at the local time `now`.
    QString clockText(int exchange, const QDateTime &now) const;
    // "yyyy-MM-dd HH:mm:ss " (one trailing blank).
    static QString systemClockText(const QDateTime &now);

private:
    mutable std::mutex m_lock;
    std::array<QTime, ExchangeCount> m_loginTimes; // invalid: show local time
    QDateTime m_arrival;
};

} // namespace velmora
