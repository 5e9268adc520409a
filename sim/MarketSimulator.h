// Market data of every listed instrument: a seeded random walk on the tick grid inside the day's
// limits, with depth, volume, open interest and turnover.
//
// Record ownership: every instrument owns a ring of kRing published records that is allocated once
// and never freed while the process lives. A new snapshot is written into the slot after the
// published one and then published, so a record handed out (kind 1246 or getOneMarketData) always
// stays readable and keeps its content for at least kRing - 1 further snapshots of its instrument.
#pragma once

#include "Catalogue.h"
#include "ThostRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::sim {

struct Quote
{
    double last = kNoValue;
    double bid = kNoValue; // kNoValue: side empty
    double ask = kNoValue;
    int bidVolume = 0;
    int askVolume = 0;
    double upper = 0;
    double lower = 0;
    double preSettlement = 0;
    double tick = 1;
};

struct MarketSnapshot
{
    std::string instrument;
    std::string tradingDay;
    double preSettlement = 0;
    double preClose = 0;
    double preOpenInterest = 0;
    double last = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    int volume = 0;
    double turnover = 0;
    double openInterest = 0;
};

class MarketSimulator
{
public:
    static constexpr int kRing = 8;
    static constexpr std::uint64_t kDefaultSeed = 20240101;

    // Lists the catalogue's instruments; stored snapshots of the same trading day continue that
    // day, those of an earlier day become its previous settlement.
    void start(const Catalogue &catalogue, std::int64_t now,
               const std::vector<MarketSnapshot> &stored, std::uint64_t seed);
    // Settles at the last price and opens the new day of the (rebuilt) catalogue.
    void rollDay(const Catalogue &catalogue, std::int64_t now);
    void reseed(std::uint64_t seed);

    bool step(std::string_view id, std::int64_t now);
    bool setQuote(std::string_view id, double last, double bid, int bidVolume, double ask,
                  int askVolume, std::int64_t now);
    bool setPrice(std::string_view id, double price, std::int64_t now);
    // Takes volume off the best level of a side ('0' bid, '1' ask) after a fill.
    void consume(std::string_view id, char side, int volume);

    std::optional<Quote> quote(std::string_view id) const;
    const CThostFtdcDepthMarketDataField *latest(std::string_view id) const;
    std::vector<MarketSnapshot> snapshot() const;
    std::map<std::string, double> lastPrices() const;

private:
    struct Instrument
    {
        bool active = false;
        double tick = 1;
        int multiple = 1;
        double limitRatio = 0.05;
        CThostFtdcDepthMarketDataField work{};
        std::array<CThostFtdcDepthMarketDataField, kRing> ring{};
        std::atomic<int> current{-1};
        std::mt19937_64 rng;
        int updates = 0;
    };

    Instrument &entry(const InstrumentSpec &spec);
    void openDay(Instrument &instrument, double preSettlement, double preClose,
                 double preOpenInterest, const std::string &tradingDay, std::int64_t now);
    void fillDepth(Instrument &instrument);
    void stamp(Instrument &instrument, std::int64_t now);
    void publish(Instrument &instrument);
    void seedInstrument(Instrument &instrument, std::string_view id);

    mutable std::mutex m_mutex;
    std::uint64_t m_seed = kDefaultSeed;
    // Only grows: records handed out stay valid.
    std::map<std::string, std::unique_ptr<Instrument>, std::less<>> m_instruments;
};

} // namespace velmora::sim
