#pragma once

#include "gateway/ThostRecords.h"

namespace velmora::test {

// Sets one of the five depth levels (0 is the best) of a market-data record.
inline void setDepthLevel(CThostFtdcDepthMarketDataField &r, int level, double bid, int bidVolume,
                          double ask, int askVolume)
{
    double *bids[] = {&r.BidPrice1, &r.BidPrice2, &r.BidPrice3, &r.BidPrice4, &r.BidPrice5};
    int *bidVolumes[] = {&r.BidVolume1, &r.BidVolume2, &r.BidVolume3, &r.BidVolume4, &r.BidVolume5};
    double *asks[] = {&r.AskPrice1, &r.AskPrice2, &r.AskPrice3, &r.AskPrice4, &r.AskPrice5};
    int *askVolumes[] = {&r.AskVolume1, &r.AskVolume2, &r.AskVolume3, &r.AskVolume4, &r.AskVolume5};
    *bids[level] = bid;
    *bidVolumes[level] = bidVolume;
    *asks[level] = ask;
    *askVolumes[level] = askVolume;
}

} // namespace velmora::test
