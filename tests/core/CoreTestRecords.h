/*
 * Builds test market records: tick() zero-fills a depth-market record, copies the instrument code,
 * truncated so that a terminating zero is kept, and sets the last price and the volume.
 */
#pragma once

#include "gateway/ThostRecords.h"

#include <cstring>

namespace velmora::testing {

inline CThostFtdcDepthMarketDataField tick(const char *code, double last, int volume = 0)
{
    CThostFtdcDepthMarketDataField record{};
    std::strncpy(record.InstrumentID, code, sizeof record.InstrumentID - 1);
    record.LastPrice = last;
    record.Volume = volume;
    return record;
}

} // namespace velmora::testing
