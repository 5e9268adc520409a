#pragma once

#include <QtGlobal>

namespace velmora {

// One candle: a trading minute's, a longer period's or a day's.
struct Bar
{
    int start = 0; // the trading minute it starts at; YYYYMMDD for a day bar
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    qint64 volume = 0;
    qint64 endVolume = 0; // the day's cumulative volume after its last tick

    bool operator==(const Bar &) const = default;
};

} // namespace velmora
