/*
 * Turns one market-data record into a ChartTick. It accepts the record only with an instrument and
 * a well-formed HH:MM:SS update time, turns that time into milliseconds after midnight and maps
 * every price without a value to NaN. A record that lacks a trading day gets one derived from its
 * action day, or the local date, and its time of day. The helpers read fixed-width text fields by
 * a bounded length, so a field that fills its whole size without a terminator is still read
 * safely.
 */
#include "chart/ChartTick.h"

#include "gateway/ThostRecords.h"

#include <QDate>

#include <cstring>

namespace velmora {

namespace {

// Digits of a fixed-size text field; -1 when one is not a digit.
int digitsOf(const char *text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        // Any character outside 0-9, a NUL inside the counted width among them, gives -1, and
        // every caller rejects a field that gives -1.
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

QDate dateOf(const char *text, std::size_t size)
{
    // Only exactly eight characters (YYYYMMDD) are accepted. strnlen is bounded by the field's
    // size.
    if (strnlen(text, size) != 8)
        return {};
    const int value = digitsOf(text, 8);
    // value / 10000 is the year and the next two digits are the month. A month or day out of range
    // gives an invalid QDate, which the callers treat as no date.
    return value < 0 ? QDate() : QDate(value / 10000, value / 100 % 100, value % 100);
}

QDate nextWeekday(QDate day)
{
    // Skips Saturday and Sunday (dayOfWeek 6 and 7) only. Holidays are not known here.
    do {
        day = day.addDays(1);
    } while (day.dayOfWeek() > 5);
    return day;
}

int tradingDayOf(const CThostFtdcDepthMarketDataField &record, int timeMs)
{
    const QDate stated = dateOf(record.TradingDay, sizeof record.TradingDay);
    // A trading day stated in the record always wins over the derived one.
    if (stated.isValid())
        return stated.year() * 10000 + stated.month() * 100 + stated.day();
    QDate day = dateOf(record.ActionDay, sizeof record.ActionDay);
    if (!day.isValid())
        day = QDate::currentDate();
    constexpr int Hour = 3600 * 1000;
    // Example: an action day on a Friday at 21:30 becomes the next Monday. A Saturday at 00:30
    // steps back to Friday, then forward to Monday.
    if (timeMs >= 18 * Hour)
        day = nextWeekday(day);
    else if (timeMs < 6 * Hour) // after midnight: the night that began the evening before
        day = nextWeekday(day.addDays(-1));
    else if (day.dayOfWeek() > 5)
        day = nextWeekday(day);
    return day.year() * 10000 + day.month() * 100 + day.day();
}

} // namespace

std::optional<ChartTick> ChartTick::fromRecord(const CThostFtdcDepthMarketDataField &record)
{
    const std::size_t idLength = strnlen(record.InstrumentID, sizeof record.InstrumentID);
    const char *time = record.UpdateTime;
    if (idLength == 0 || strnlen(time, sizeof record.UpdateTime) != 8 || time[2] != ':' ||
        time[5] != ':')
        return std::nullopt;
    const int hours = digitsOf(time, 2);
    const int minutes = digitsOf(time + 3, 2);
    const int seconds = digitsOf(time + 6, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    // A millisecond value outside 0..999 is taken as 0.
    const int millis =
        record.UpdateMillisec >= 0 && record.UpdateMillisec < 1000 ? record.UpdateMillisec : 0;

    ChartTick tick;
    tick.instrument = QString::fromLatin1(record.InstrumentID, qsizetype(idLength));
    // Example: 21:05:30 with 250 ms gives ((21*60+5)*60+30)*1000+250 = 75930250.
    tick.timeMs = ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
    tick.tradingDay = tradingDayOf(record, tick.timeMs);
    tick.last = priceOrNone(record.LastPrice);
    // A negative volume counts as 0.
    tick.volume = record.Volume > 0 ? record.Volume : 0;
    tick.upper = priceOrNone(record.UpperLimitPrice);
    tick.lower = priceOrNone(record.LowerLimitPrice);
    tick.preSettlement = priceOrNone(record.PreSettlementPrice);
    return tick;
}

} // namespace velmora
