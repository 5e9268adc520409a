/*
 * Numbers a product's trading minutes in one run from the start of its trading day, night first,
 * and maps exchange clock times to and from that numbering. The constructor adds spans in trading
 * order: the night span first, then the day spans. Each span stores its start and end as minutes
 * after 18:00 and the count of trading minutes before it. forProduct picks the hours from a table
 * by exchange and product code. minuteOf, clockMinute, segmentOf and bucketStart all walk the
 * spans in that order, so they rely on the order of the add calls.
 */
#include "chart/TradingSessions.h"

#include <QStringList>

namespace velmora {

namespace {

constexpr int MinutesPerDay = 24 * 60;
constexpr int EveningStart = 18 * 60;
constexpr int MsPerMinute = 60 * 1000;

constexpr int at(int hours, int minutes)
{
    return hours * 60 + minutes;
}

struct ProductHours
{
    const char *exchange;
    const char *products;
    TradingSessions::Day day;
    TradingSessions::Night night;
};

using D = TradingSessions::Day;
using N = TradingSessions::Night;

// The first entry matching both exchange and product wins. Products listed under two exchanges get
// the hours of the exchange asked for.
const ProductHours KnownProducts[] = {
    {"SHFE", "cu al zn pb ni sn ss ao bc", D::Commodity, N::Until0100},
    {"SHFE", "au ag sc", D::Commodity, N::Until0230},
    {"SHFE", "rb hc bu ru fu sp br nr lu", D::Commodity, N::Until2300},
    {"SHFE", "wr", D::Commodity, N::None},
    {"INE", "sc", D::Commodity, N::Until0230},
    {"INE", "bc", D::Commodity, N::Until0100},
    {"INE", "nr lu ec", D::Commodity, N::Until2300},
    {"DCE", "a b m y p c cs i j jm l v pp eg eb pg rr", D::Commodity, N::Until2300},
    {"DCE", "jd lh bb fb", D::Commodity, N::None},
    {"CZCE", "SR CF TA MA OI RM FG ZC SA PF CY SH PX", D::Commodity, N::Until2300},
    {"CZCE", "AP CJ UR JR LR PM RI RS SF SM WH PK", D::Commodity, N::None},
    {"CFFEX", "IF IH IC IM", D::StockIndex, N::None},
    {"CFFEX", "T TF TS TL", D::Bond, N::None},
    {"GFEX", "si lc ps", D::Commodity, N::None},
};

} // namespace

TradingSessions::TradingSessions(Day day, Night night) : m_day(day), m_night(night)
{
    // The night span must be added before the day spans, because firstMinute is the running count
    // of minutes before each span.
    switch (night) {
    case Night::None:
        break;
    case Night::Until2300:
        add(at(21, 0), at(23, 0), NightSegment);
        break;
    case Night::Until0100:
        add(at(21, 0), at(1, 0), NightSegment);
        break;
    case Night::Until0230:
        add(at(21, 0), at(2, 30), NightSegment);
        break;
    }
    switch (day) {
    case Day::Commodity:
        add(at(9, 0), at(10, 15), DaySegment);
        add(at(10, 30), at(11, 30), DaySegment);
        add(at(13, 30), at(15, 0), DaySegment);
        break;
    case Day::StockIndex:
        add(at(9, 30), at(11, 30), DaySegment);
        add(at(13, 0), at(15, 0), DaySegment);
        break;
    case Day::Bond:
        add(at(9, 30), at(11, 30), DaySegment);
        add(at(13, 0), at(15, 15), DaySegment);
        break;
    }
}

void TradingSessions::add(int fromClock, int toClock, Segment segment)
{
    Span span;
    // Counting from 18:00 keeps a night crossing midnight increasing. 21:00 becomes 180 and 01:00
    // becomes (60-1080+1440)%1440 = 420, so that night has 240 minutes.
    span.from = (fromClock - EveningStart + MinutesPerDay) % MinutesPerDay;
    span.to = (toClock - EveningStart + MinutesPerDay) % MinutesPerDay;
    span.firstMinute = m_count;
    span.segment = segment;
    // Example: with the night until 23:00 (180..300, 120 minutes), the 09:00 span, 900..975,
    // starts at trading minute 120.
    m_count += span.to - span.from;
    m_spans.append(span);
}

TradingSessions TradingSessions::forProduct(const QString &exchange, const QString &product)
{
    const QString upperExchange = exchange.trimmed().toUpper();
    const QString name = product.trimmed();
    for (const ProductHours &hours : KnownProducts) {
        if (upperExchange != QLatin1String(hours.exchange))
            continue;
        const QStringList products = QString::fromLatin1(hours.products).split(QLatin1Char(' '));
        // CZCE spells its products in capitals, the others in small letters: either matches
        if (products.contains(name, Qt::CaseInsensitive))
            return TradingSessions(hours.day, hours.night);
    }
    if (upperExchange == QLatin1String("CFFEX"))
        return TradingSessions(Day::StockIndex, Night::None);
    // Unknown exchanges and products of the other exchanges fall back to commodity hours with the
    // longest night.
    return TradingSessions(Day::Commodity, Night::Until0230);
}

int TradingSessions::orderKey(int timeMs)
{
    constexpr int DayMs = MinutesPerDay * MsPerMinute;
    // The second modulo makes a negative remainder non-negative. Example: 01:00 is 3600000 -
    // 64800000 = -61200000, which gives 25200000, minute 420.
    return ((timeMs - EveningStart * MsPerMinute) % DayMs + DayMs) % DayMs;
}

std::optional<int> TradingSessions::minuteOf(int timeMs) const
{
    const int key = orderKey(timeMs);
    const int minute = key / MsPerMinute;
    // A time inside a span maps to its offset from the span's first minute.
    for (const Span &span : m_spans) {
        if (minute >= span.from && minute < span.to)
            return span.firstMinute + minute - span.from;
    }
    // Only times outside every span reach this pass. Example: 15:00:30 (key minute 1260) maps to
    // the last minute of the 13:30 span, and 08:57 maps to the first minute of the 09:00 span.
    for (const Span &span : m_spans) {
        if (key >= span.to * MsPerMinute && key <= span.to * MsPerMinute + CloseGraceMs)
            return span.firstMinute + span.to - span.from - 1;
        if (key < span.from * MsPerMinute && key >= span.from * MsPerMinute - PreOpenMs)
            return span.firstMinute;
    }
    return std::nullopt;
}

int TradingSessions::clockMinute(int minute) const
{
    for (const Span &span : m_spans) {
        // The first span whose range of trading minutes reaches past the minute holds it.
        if (minute < span.firstMinute + span.to - span.from)
            return (span.from + minute - span.firstMinute + EveningStart) % MinutesPerDay;
    }
    // A minute beyond all the sessions gives -1.
    return -1;
}

TradingSessions::Segment TradingSessions::segmentOf(int minute) const
{
    for (const Span &span : m_spans) {
        if (minute < span.firstMinute + span.to - span.from)
            return span.segment;
    }
    // A minute beyond all the sessions counts as the day segment.
    return DaySegment;
}

int TradingSessions::bucketStart(int minute, int periodMinutes) const
{
    if (periodMinutes <= 1)
        return minute;
    const Segment segment = segmentOf(minute);
    int segmentStart = 0;
    // A segment starts at its first span in trading order.
    for (const Span &span : m_spans) {
        if (span.segment == segment) {
            segmentStart = span.firstMinute;
            break;
        }
    }
    // Example: with 120 night minutes and a 15-minute period, day minute 170 gives 120 + 50/15*15
    // = 165. The breaks have no minutes, so a bar may run across one.
    return segmentStart + (minute - segmentStart) / periodMinutes * periodMinutes;
}

} // namespace velmora
