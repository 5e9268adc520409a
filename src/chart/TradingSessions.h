#pragma once

#include <QString>
#include <QVarLengthArray>

#include <optional>

namespace velmora {

// The trading sessions of one product: its night session (which trades for the next trading
// day) and its day sessions, as a sequence of trading minutes numbered from the first minute of
// the trading day. The breaks between sessions have no minutes, so bars never cover them.
//
// A tick in the five minutes before a session opens (the opening auction) belongs to its first
// minute; a tick at or within a minute after a session's close (the closing tick) to its last.
class TradingSessions
{
public:
    enum class Day {
        Commodity,  // 09:00-10:15, 10:30-11:30, 13:30-15:00
        StockIndex, // 09:30-11:30, 13:00-15:00
        Bond,       // 09:30-11:30, 13:00-15:15
    };
    enum class Night {
        None,
        Until2300, // 21:00-23:00
        Until0100, // 21:00-01:00
        Until0230, // 21:00-02:30
    };
    enum Segment { NightSegment = 0, DaySegment = 1 };

    static constexpr int PreOpenMs = 5 * 60 * 1000;
    static constexpr int CloseGraceMs = 60 * 1000;

    explicit TradingSessions(Day day = Day::Commodity, Night night = Night::None);

    // The sessions of a product of an exchange ("SHFE", "DCE", "CZCE", "CFFEX", "INE",
    // "GFEX"). An unknown product of a commodity exchange gets the longest night session
    // (there are no bars where no tick comes), one of the financial exchange the stock index
    // hours.
    static TradingSessions forProduct(const QString &exchange, const QString &product);

    Day day() const { return m_day; }
    Night night() const { return m_night; }
    int minuteCount() const { return m_count; }

    // The trading minute of an exchange time (milliseconds after midnight); none outside the
    // sessions.
    std::optional<int> minuteOf(int timeMs) const;
    // Minutes after midnight at which a trading minute starts.
    int clockMinute(int minute) const;
    Segment segmentOf(int minute) const;
    // The first minute of the bar of `periodMinutes` that holds `minute`: bars are counted from
    // the start of the night and of the day, so a bar never spans both.
    int bucketStart(int minute, int periodMinutes) const;

    // Where a time falls in a trading day, the evening first (18:00 is 0): later ticks of a day
    // have larger keys.
    static int orderKey(int timeMs);

private:
    struct Span
    {
        int from = 0; // minutes after 18:00
        int to = 0;
        int firstMinute = 0;
        Segment segment = DaySegment;
    };

    void add(int fromClock, int toClock, Segment segment);

    Day m_day;
    Night m_night;
    QVarLengthArray<Span, 5> m_spans;
    int m_count = 0;
};

} // namespace velmora
