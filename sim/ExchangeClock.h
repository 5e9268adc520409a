// The simulated exchange clock: Beijing wall time as seconds, either following the system clock
// (optionally shifted) or moved by hand, with the Chinese futures sessions and trading days.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace velmora::sim {

enum class DaySessions {
    Commodity,  // 09:00-10:15, 10:30-11:30, 13:30-15:00
    StockIndex, // 09:30-11:30, 13:00-15:00
    Bond,       // 09:30-11:30, 13:00-15:15
};

enum class NightSessions {
    None,
    Until2300, // 21:00-23:00
    Until0100, // 21:00-01:00
    Until0230, // 21:00-02:30
};

struct TradingHours
{
    DaySessions day = DaySessions::Commodity;
    NightSessions night = NightSessions::None;
};

class ExchangeClock
{
public:
    static constexpr std::int64_t kDay = 86400;

    ExchangeClock();
    // Back to the running system clock (and the start time of VELMORA_SIM_CLOCK, when set).
    void reset();

    std::int64_t now() const;
    bool isManual() const;
    // Switching to manual freezes the clock at its current time.
    void setManual(bool manual);
    // Manual: the time itself. Running: the clock jumps there and runs on.
    void set(std::int64_t seconds);
    void advance(std::int64_t seconds);

    // "YYYY-MM-DD HH:MM:SS", "YYYYMMDD HH:MM:SS" or with 'T' between date and time.
    static bool parse(std::string_view text, std::int64_t &seconds);
    static std::string timeText(std::int64_t seconds);     // HH:MM:SS
    static std::string dateText(std::int64_t seconds);     // YYYYMMDD
    static std::string dateTimeText(std::int64_t seconds); // YYYY-MM-DD HH:MM:SS
    static int weekday(std::int64_t seconds);              // 0 Sunday ... 6 Saturday
    static std::int64_t fromDate(int year, int month, int day);
    static void toDate(std::int64_t seconds, int &year, int &month, int &day);

    // The trading day a moment belongs to: after 18:00 and on weekends the next weekday.
    static std::string tradingDay(std::int64_t seconds);
    // The weekday before a trading day "YYYYMMDD".
    static std::string previousTradingDay(std::string_view tradingDay);

    static bool inSession(const TradingHours &hours, std::int64_t seconds);
    // Inside the day's first open and last close on a weekday, but between sessions.
    static bool inDayBreak(const TradingHours &hours, std::int64_t seconds);

private:
    mutable std::mutex m_mutex;
    bool m_manual = false;
    std::int64_t m_manualTime = 0;
    std::int64_t m_offset = 0; // added to the system's Beijing time in running mode
};

} // namespace velmora::sim
