#pragma once

#include "gateway/ThostRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// What the quote board needs from outside: the library's market-data calls and the
// instruments of the position totals grid. Every member may be left empty (nothing is called,
// no record, no positions); the main window fills them with TThostControl and the grids.
struct QuoteFeed
{
    // SubscribeMarketData / UnSubscribeMarketData: never called with an empty list.
    std::function<void(const QStringList &codes)> subscribe;
    std::function<void(const QStringList &codes)> unsubscribe;
    // getOneMarketData: the library's latest record of the instrument, or null.
    std::function<const CThostFtdcDepthMarketDataField *(const QString &code)> lastRecord;
    // The instrument codes of the position totals grid (colChiCangCollectInstrument).
    std::function<QStringList()> positionInstruments;
};

} // namespace velmora
