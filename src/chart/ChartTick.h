#pragma once

#include <QString>

#include <cmath>
#include <limits>
#include <optional>

namespace velmora {

struct CThostFtdcDepthMarketDataField;

// One market-data record as the chart reads it. Prices without a value (the library's 1.7e308
// marker, zero, negative or not finite) are NaN.
struct ChartTick
{
    static constexpr double NoPrice = std::numeric_limits<double>::quiet_NaN();

    QString instrument;
    int tradingDay = 0; // YYYYMMDD
    int timeMs = 0;     // exchange time, milliseconds after midnight
    double last = NoPrice;
    qint64 volume = 0; // cumulative over the trading day
    double upper = NoPrice;
    double lower = NoPrice;
    double preSettlement = NoPrice;

    static bool hasValue(double price)
    {
        return std::isfinite(price) && price > 0 && price < 1.7e308;
    }
    static double priceOrNone(double price) { return hasValue(price) ? price : NoPrice; }

    // None for a record without an instrument or a readable update time. A record without a
    // trading day takes the one its calendar day and time belong to (an evening's night
    // session trades for the next weekday).
    static std::optional<ChartTick> fromRecord(const CThostFtdcDepthMarketDataField &record);
};

} // namespace velmora
