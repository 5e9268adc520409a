#pragma once

#include "gateway/ThostRecords.h"

#include <QString>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

// The latest tick of every instrument, copied from the library's record when it arrives.
//
// The library's own record (getOneMarketData, kind 1246) is written by the library's thread
// while others read it; this book keeps copies instead. Any thread; one leaf lock (it calls
// nothing while held); every read is a copy. Only delivered ticks fill it, so an instrument
// nobody subscribed has no entry.
class MarketBook
{
public:
    void update(const CThostFtdcDepthMarketDataField &record);

    // The instrument's latest record (exact code, blanks around it ignored), or nothing.
    std::optional<CThostFtdcDepthMarketDataField> latest(const QString &code) const;
    bool latest(std::string_view code, CThostFtdcDepthMarketDataField &out) const;
    // The last price, or 0 without a tick.
    double lastPrice(const QString &code) const;

    int size() const;
    void clear();

private:
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept
        {
            return std::hash<std::string_view>{}(key);
        }
    };

    mutable std::mutex m_lock;
    std::unordered_map<std::string, CThostFtdcDepthMarketDataField, KeyHash, std::equal_to<>>
        m_latest;
};

} // namespace velmora
