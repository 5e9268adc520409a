/*
 * Keeps the simulation's exchange time as seconds since 1970 in Beijing wall-clock time, either
 * following the system clock plus an offset or frozen at a manual value, guarded by one mutex.
 * Calendar helpers turn those seconds into dates, weekdays and text; session helpers decide from a
 * product's TradingHours whether a moment is in trading, in a daytime break, or which trading day
 * it belongs to. Only weekends count as non-trading days.
 */
#include "ExchangeClock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace velmora::sim {

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d)
{
    // Moves the year start to March so a leap day is the year's last day, then counts 400-year
    // eras of 146097 days; e.g. 1970-01-01 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int &y, int &m, int &d)
{
    // Inverse of daysFromCivil on the same March-based year; parse relies on the round trip to
    // reject impossible dates.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // Rounds toward negative infinity, unlike /; e.g. floorDiv(-1, 86400) is -1, so one second
    // before 1970 falls on the previous day at 23:59:59.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::int64_t systemBeijingNow()
{
    const auto utc = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Shifting by eight hours makes day boundaries derived from these seconds fall at Beijing
    // midnight.
    return utc + 8 * kHour;
}

bool isWeekday(int wd)
{
    // With weekday numbering 0 Sunday to 6 Saturday, 1 to 5 are Monday to Friday.
    return wd >= 1 && wd <= 5;
}

struct Span
{
    // Seconds after midnight; inSession tests from inclusively and to exclusively.
    std::int64_t from;
    std::int64_t to;
};

// out needs room for three spans; returns how many were written.
int daySpans(DaySessions day, Span *out)
{
    switch (day) {
    case DaySessions::Commodity:
        out[0] = {9 * kHour, 10 * kHour + 15 * kMinute};
        out[1] = {10 * kHour + 30 * kMinute, 11 * kHour + 30 * kMinute};
        out[2] = {13 * kHour + 30 * kMinute, 15 * kHour};
        return 3;
    case DaySessions::StockIndex:
        out[0] = {9 * kHour + 30 * kMinute, 11 * kHour + 30 * kMinute};
        out[1] = {13 * kHour, 15 * kHour};
        return 2;
    case DaySessions::Bond:
        out[0] = {9 * kHour + 30 * kMinute, 11 * kHour + 30 * kMinute};
        out[1] = {13 * kHour, 15 * kHour + 15 * kMinute};
        return 2;
    }
    return 0;
}

} // namespace

ExchangeClock::ExchangeClock()
{
    reset();
}

void ExchangeClock::reset()
{
    std::lock_guard lock(m_mutex);
    m_manual = false;
    m_manualTime = 0;
    m_offset = 0;
    // A fixed start time makes demos and screenshots independent of the hour they are taken.
    if (const char *start = std::getenv("VELMORA_SIM_CLOCK")) {
        std::int64_t t = 0;
        if (parse(start, t))
            m_offset = t - systemBeijingNow();
    }
}

std::int64_t ExchangeClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_manual ? m_manualTime : systemBeijingNow() + m_offset;
}

bool ExchangeClock::isManual() const
{
    std::lock_guard lock(m_mutex);
    return m_manual;
}

void ExchangeClock::setManual(bool manual)
{
    std::lock_guard lock(m_mutex);
    if (manual == m_manual)
        return;
    // Turning manual on freezes the current reading; turning it off picks an offset that resumes
    // from the frozen value, so neither switch makes the clock jump.
    if (manual) {
        m_manualTime = systemBeijingNow() + m_offset;
    } else {
        m_offset = m_manualTime - systemBeijingNow();
    }
    m_manual = manual;
}

void ExchangeClock::set(std::int64_t seconds)
{
    std::lock_guard lock(m_mutex);
    if (m_manual)
        m_manualTime = seconds;
    else
        m_offset = seconds - systemBeijingNow();
}

void ExchangeClock::advance(std::int64_t seconds)
{
    std::lock_guard lock(m_mutex);
    if (m_manual)
        m_manualTime += seconds;
    else
        m_offset += seconds;
}

bool ExchangeClock::parse(std::string_view text, std::int64_t &seconds)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Only the first 40 characters are examined; longer text then fails the end-of-text check.
    std::string copy(text.substr(0, 40));
    char sep = 0;
    int consumed = 0;
    // Accepts "2025-03-15 09:30:00" or "20250315T09:30:00", with a space or T between date and
    // time; %n must reach the end so trailing characters are rejected.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s,
                    &consumed) == 7 ||
        std::sscanf(copy.c_str(), "%4d%2d%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s,
                    &consumed) == 7) {
        if (sep != ' ' && sep != 'T')
            return false;
        if (static_cast<std::size_t>(consumed) != copy.size())
            return false;
    } else {
        return false;
    }
    if (y < 1990 || y > 2200 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || s < 0 || s > 59)
        return false;
    int cy = 0, cm = 0, cd = 0;
    civilFromDays(daysFromCivil(y, mo, d), cy, cm, cd);
    if (cy != y || cm != mo || cd != d)
        return false; // 2025-02-30 and the like
    seconds = daysFromCivil(y, mo, d) * kDay + h * kHour + mi * kMinute + s;
    return true;
}

std::string ExchangeClock::timeText(std::int64_t seconds)
{
    // Reduces to the second of day, also for negative input.
    const std::int64_t t = seconds - floorDiv(seconds, kDay) * kDay;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(t / kHour),
                  static_cast<int>(t % kHour / kMinute), static_cast<int>(t % kMinute));
    return buffer;
}

std::string ExchangeClock::dateText(std::int64_t seconds)
{
    int y = 0, m = 0, d = 0;
    toDate(seconds, y, m, d);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", y, m, d);
    return buffer;
}

std::string ExchangeClock::dateTimeText(std::int64_t seconds)
{
    int y = 0, m = 0, d = 0;
    toDate(seconds, y, m, d);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %s", y, m, d, timeText(seconds).c_str());
    return buffer;
}

int ExchangeClock::weekday(std::int64_t seconds)
{
    // Gives 0 for Sunday through 6 for Saturday; adding 7 lifts the negative remainders before
    // 1970, e.g. day -1 gives (-1+7+4)%7 = 3, a Wednesday.
    const std::int64_t days = floorDiv(seconds, kDay);
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

std::int64_t ExchangeClock::fromDate(int year, int month, int day)
{
    return daysFromCivil(year, month, day) * kDay;
}

void ExchangeClock::toDate(std::int64_t seconds, int &year, int &month, int &day)
{
    civilFromDays(floorDiv(seconds, kDay), year, month, day);
}

std::string ExchangeClock::tradingDay(std::int64_t seconds)
{
    std::int64_t day = floorDiv(seconds, kDay) * kDay;
    const std::int64_t secondOfDay = seconds - day;
    // At or after 18:00, or on a weekend, the next weekday is the trading day; e.g. Friday 21:00
    // and Saturday both give the following Monday, while Friday 17:59 gives that Friday.
    if (secondOfDay >= 18 * kHour || !isWeekday(weekday(day))) {
        day += kDay;
        while (!isWeekday(weekday(day)))
            day += kDay;
    }
    return dateText(day);
}

std::string ExchangeClock::previousTradingDay(std::string_view tradingDay)
{
    int y = 0, m = 0, d = 0;
    const std::string text(tradingDay.substr(0, 8));
    // Text that is not eight digits is returned as given, cut to eight characters.
    if (text.size() != 8 || std::sscanf(text.c_str(), "%4d%2d%2d", &y, &m, &d) != 3)
        return text;
    // Steps back a day and then past weekends; e.g. 20250317, a Monday, gives 20250314.
    std::int64_t day = fromDate(y, m, d) - kDay;
    while (!isWeekday(weekday(day)))
        day -= kDay;
    return dateText(day);
}

bool ExchangeClock::inSession(const TradingHours &hours, std::int64_t seconds)
{
    const std::int64_t day = floorDiv(seconds, kDay) * kDay;
    const std::int64_t t = seconds - day;
    const int wd = weekday(day);
    if (isWeekday(wd)) {
        Span spans[3];
        const int count = daySpans(hours.day, spans);
        for (int i = 0; i < count; ++i) {
            if (t >= spans[i].from && t < spans[i].to)
                return true;
        }
    }
    std::int64_t nightEnd = 0; // seconds after midnight, 0 = ends before midnight
    std::int64_t eveningEnd = 24 * kHour;
    switch (hours.night) {
    case NightSessions::None:
        return false;
    case NightSessions::Until2300:
        eveningEnd = 23 * kHour;
        break;
    case NightSessions::Until0100:
        nightEnd = 1 * kHour;
        break;
    case NightSessions::Until0230:
        nightEnd = 2 * kHour + 30 * kMinute;
        break;
    }
    // Evening trade starts at 21:00 on weekdays; Until0100 and Until0230 run to midnight and
    // continue after it, while Until2300 stops at 23:00 and leaves nightEnd at 0. E.g. Saturday
    // 00:30 under Until0100 is in session as Friday's night, Monday 00:30 is not.
    if (isWeekday(wd) && t >= 21 * kHour && t < eveningEnd)
        return true;
    // After midnight: Tuesday to Saturday mornings continue the previous weekday's night.
    return nightEnd > 0 && wd >= 2 && wd <= 6 && t < nightEnd;
}

bool ExchangeClock::inDayBreak(const TradingHours &hours, std::int64_t seconds)
{
    const std::int64_t day = floorDiv(seconds, kDay) * kDay;
    const std::int64_t t = seconds - day;
    if (!isWeekday(weekday(day)))
        return false;
    Span spans[3];
    const int count = daySpans(hours.day, spans);
    // True between the first open and last close of a weekday while no session is open, e.g. 10:20
    // or 12:00 under Commodity hours; before 9:00 and from 15:00 it is false.
    return count > 0 && t >= spans[0].from && t < spans[count - 1].to && !inSession(hours, seconds);
}

} // namespace velmora::sim
