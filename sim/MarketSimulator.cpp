/*
 * Keeps one simulated depth-of-market record per catalogue instrument and republishes it after
 * every change. start and rollDay open the trading day, from stored snapshots or catalogue base
 * prices, and set the limit prices and five-level depth. step makes one random tick move, setQuote
 * and setPrice impose a quote by hand, and consume takes filled volume off a best level. Each
 * change edits the private work record under m_mutex; stamp then sets its times and publish copies
 * it into the ring slot that latest hands out, while quote, snapshot and lastPrices read work
 * directly. Each instrument draws from its own generator, seeded from the simulator seed and its
 * id, so the same seed and the same calls replay the same walk.
 */
#include "MarketSimulator.h"

#include "TextCodec.h"

#include <algorithm>
#include <cmath>

namespace velmora::sim {

namespace {

// Rounds to the nearest multiple of tick, e.g. 3501.3 with tick 2 gives round(1750.65) = 1751, so
// 3502; tick must not be zero.
double onGrid(double price, double tick)
{
    return std::round(price / tick) * tick;
}

// kNoValue marks an empty price, so a price counts only when it is positive and below that marker.
bool hasValue(double price)
{
    return price < kNoValue && price > 0;
}

// Deterministic 64-bit hash of the id bytes (xor each byte in, then multiply); the same id always
// yields the same value, which gives each instrument a stable random stream under one seed.
std::uint64_t hashId(std::string_view id)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (const char c : id) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

} // namespace

// Existing entries are reused rather than replaced, so their ring keeps its address; tick,
// multiple and limit ratio are copied from the product on every call, so a rebuilt catalogue takes
// effect.
MarketSimulator::Instrument &MarketSimulator::entry(const InstrumentSpec &spec)
{
    auto it = m_instruments.find(spec.id);
    if (it == m_instruments.end())
        it = m_instruments.emplace(spec.id, std::make_unique<Instrument>()).first;
    Instrument &instrument = *it->second;
    instrument.tick = spec.product->tick;
    instrument.multiple = spec.product->multiple;
    instrument.limitRatio = spec.product->limitRatio;
    return instrument;
}

void MarketSimulator::seedInstrument(Instrument &instrument, std::string_view id)
{
    // Xor with the id hash gives each instrument a different stream even though all share m_seed.
    instrument.rng.seed(m_seed ^ hashId(id));
}

void MarketSimulator::start(const Catalogue &catalogue, std::int64_t now,
                            const std::vector<MarketSnapshot> &stored, std::uint64_t seed)
{
    std::lock_guard lock(m_mutex);
    m_seed = seed;
    // Every entry is switched off first and only those still in the catalogue are switched on
    // below, so dropped instruments vanish from every query but keep their memory.
    for (auto &[id, instrument] : m_instruments)
        instrument->active = false;
    // Keys are views into the stored snapshots and stay valid only for this call.
    std::map<std::string_view, const MarketSnapshot *> byId;
    for (const auto &snapshot : stored)
        byId[snapshot.instrument] = &snapshot;

    for (const auto &spec : catalogue.instruments()) {
        Instrument &instrument = entry(spec);
        instrument.active = true;
        seedInstrument(instrument, spec.id);
        // Clearing work first keeps fields of a previous day from leaking into the new one.
        instrument.work = {};
        TextCodec::put(instrument.work.InstrumentID, spec.id);
        TextCodec::put(instrument.work.ExchangeID, spec.product->exchange);
        TextCodec::put(instrument.work.ExchangeInstID, spec.id);
        const auto found = byId.find(spec.id);
        const MarketSnapshot *s = found == byId.end() ? nullptr : found->second;
        // A same-day snapshot with a settlement continues that day: openDay rebuilds limits and
        // previous-day values, then the day's progress is restored, with last clamped into the new
        // limits, high raised to at least last and a missing low (0) replaced by last.
        if (s != nullptr && s->tradingDay == catalogue.tradingDay() && s->preSettlement > 0) {
            openDay(instrument, s->preSettlement, s->preClose, s->preOpenInterest,
                    catalogue.tradingDay(), now);
            auto &w = instrument.work;
            if (s->last > 0) {
                w.LastPrice = std::clamp(s->last, w.LowerLimitPrice, w.UpperLimitPrice);
                w.OpenPrice = s->open > 0 ? s->open : w.LastPrice;
                w.HighestPrice = std::max(s->high, w.LastPrice);
                w.LowestPrice = s->low > 0 ? std::min(s->low, w.LastPrice) : w.LastPrice;
                w.Volume = s->volume;
                w.Turnover = s->turnover;
                w.OpenInterest = s->openInterest;
                // Average price per unit: turnover 350000 over 10 lots with multiple 10 gives
                // 3500; kNoValue while nothing has traded.
                w.AveragePrice =
                    w.Volume > 0 ? w.Turnover / (w.Volume * instrument.multiple) : kNoValue;
                // The best levels are still the ones openDay placed around the previous
                // settlement; this redraws the volumes of levels 2 to 5.
                fillDepth(instrument);
            }
        } else if (s != nullptr && s->last > 0) {
            // Stored from an earlier day: its last price settles it.
            openDay(instrument, onGrid(s->last, instrument.tick), s->last, s->openInterest,
                    catalogue.tradingDay(), now);
        } else {
            // No stored snapshot with a last price: the catalogue base price serves as both
            // previous settlement and previous close.
            openDay(instrument, spec.basePrice, spec.basePrice, spec.baseOpenInterest,
                    catalogue.tradingDay(), now);
        }
        // Stamping before the first publish means the first record readers see already carries a
        // time.
        stamp(instrument, now);
        publish(instrument);
    }
}

// snapshot and start each take m_mutex themselves, so nothing is held between them. Clearing
// tradingDay sends every instrument down start's earlier-day branch, where its last price, rounded
// to the tick, becomes the new previous settlement. The current seed is reused, so every generator
// restarts from the same state.
void MarketSimulator::rollDay(const Catalogue &catalogue, std::int64_t now)
{
    std::vector<MarketSnapshot> settled = snapshot();
    for (auto &s : settled)
        s.tradingDay.clear(); // an earlier day: settle at the last price
    start(catalogue, now, settled, m_seed);
}

void MarketSimulator::reseed(std::uint64_t seed)
{
    // Inactive entries are reseeded too, so an instrument that is listed again later starts from
    // the new seed.
    std::lock_guard lock(m_mutex);
    m_seed = seed;
    for (auto &[id, instrument] : m_instruments)
        seedInstrument(*instrument, id);
}

// Resets work for a new day around preSettlement. The upper limit is floored and the lower limit
// ceiled onto the tick grid, with a 1e-9 nudge so exact multiples survive floating error. Example:
// settlement 3501, ratio 0.05, tick 2 gives 3676.05 / 2 = 1838.025, floored to 3676, and 3325.95 /
// 2 = 1662.975, ceiled to 3326.
void MarketSimulator::openDay(Instrument &instrument, double preSettlement, double preClose,
                              double preOpenInterest, const std::string &tradingDay,
                              std::int64_t now)
{
    auto &w = instrument.work;
    const double tick = instrument.tick;
    TextCodec::put(w.TradingDay, tradingDay);
    TextCodec::put(w.ActionDay, ExchangeClock::dateText(now));
    w.PreSettlementPrice = preSettlement;
    w.PreClosePrice = preClose;
    w.PreOpenInterest = preOpenInterest;
    w.UpperLimitPrice =
        std::floor(preSettlement * (1 + instrument.limitRatio) / tick + 1e-9) * tick;
    w.LowerLimitPrice = std::ceil(preSettlement * (1 - instrument.limitRatio) / tick - 1e-9) * tick;
    w.LastPrice = preSettlement;
    w.OpenPrice = preSettlement;
    w.HighestPrice = preSettlement;
    w.LowestPrice = preSettlement;
    w.Volume = 0;
    w.Turnover = 0;
    w.OpenInterest = preOpenInterest;
    w.ClosePrice = kNoValue;
    w.SettlementPrice = kNoValue;
    w.PreDelta = kNoValue;
    w.CurrDelta = kNoValue;
    w.AveragePrice = kNoValue;
    // Best levels sit one tick either side of the settlement with 10 lots each; they are not
    // checked against the limits here.
    w.BidPrice1 = preSettlement - tick;
    w.AskPrice1 = preSettlement + tick;
    w.BidVolume1 = 10;
    w.AskVolume1 = 10;
    fillDepth(instrument);
}

// Levels 2 to 5 step one more tick away from level 1 each; a level behind an empty best price or
// more than half a tick past its limit is emptied with volume 0. Example: bid 3499, tick 1, lower
// limit 3497 gives 3498 and 3497, then 3496 falls below 3496.5 and is emptied. Random volumes of 5
// to 84 are drawn only for filled levels, so the number of draws depends on the limits.
void MarketSimulator::fillDepth(Instrument &instrument)
{
    auto &w = instrument.work;
    const double tick = instrument.tick;
    double *bids[] = {&w.BidPrice2, &w.BidPrice3, &w.BidPrice4, &w.BidPrice5};
    int *bidVolumes[] = {&w.BidVolume2, &w.BidVolume3, &w.BidVolume4, &w.BidVolume5};
    double *asks[] = {&w.AskPrice2, &w.AskPrice3, &w.AskPrice4, &w.AskPrice5};
    int *askVolumes[] = {&w.AskVolume2, &w.AskVolume3, &w.AskVolume4, &w.AskVolume5};
    for (int level = 0; level < 4; ++level) {
        const double bid = hasValue(w.BidPrice1) ? w.BidPrice1 - tick * (level + 1) : kNoValue;
        const double ask = hasValue(w.AskPrice1) ? w.AskPrice1 + tick * (level + 1) : kNoValue;
        const bool bidOk = bid < kNoValue && bid >= w.LowerLimitPrice - tick / 2;
        const bool askOk = ask < kNoValue && ask <= w.UpperLimitPrice + tick / 2;
        *bids[level] = bidOk ? bid : kNoValue;
        *bidVolumes[level] = bidOk ? 5 + static_cast<int>(instrument.rng() % 80) : 0;
        *asks[level] = askOk ? ask : kNoValue;
        *askVolumes[level] = askOk ? 5 + static_cast<int>(instrument.rng() % 80) : 0;
    }
}

void MarketSimulator::stamp(Instrument &instrument, std::int64_t now)
{
    auto &w = instrument.work;
    TextCodec::put(w.UpdateTime, ExchangeClock::timeText(now));
    TextCodec::put(w.ActionDay, ExchangeClock::dateText(now));
    // Two snapshots a second, as the fronts send them.
    w.UpdateMillisec = (instrument.updates++ % 2) * 500;
}

// Writes the slot after the published one and then stores its index with release, so a reader that
// acquire-loads current sees a complete record; current starts at -1, so slot 0 is written first.
// Every caller holds m_mutex, so each ring has one writer at a time.
void MarketSimulator::publish(Instrument &instrument)
{
    const int next = (instrument.current.load(std::memory_order_relaxed) + 1) % kRing;
    instrument.ring[static_cast<std::size_t>(next)] = instrument.work;
    instrument.current.store(next, std::memory_order_release);
}

// Returns false for unknown or inactive instruments; otherwise moves the price once and
// republishes.
bool MarketSimulator::step(std::string_view id, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_instruments.find(id);
    if (it == m_instruments.end() || !it->second->active)
        return false;
    Instrument &instrument = *it->second;
    auto &w = instrument.work;
    auto &rng = instrument.rng;
    const double tick = instrument.tick;

    // Moves of -2..+2 ticks, pulled back towards the previous settlement when far from it.
    const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    // Odds: +1 and -1 at 25% each, +2 and -2 at 7.5% each, no move 35%.
    int move = 0;
    if (roll < 0.25)
        move = 1;
    else if (roll < 0.50)
        move = -1;
    else if (roll < 0.575)
        move = 2;
    else if (roll < 0.65)
        move = -2;
    // Relative distance from the previous settlement. Example: settlement 3500 and last 3580 gives
    // 0.0229, so an upward move is reversed with probability one half.
    const double drift = (w.LastPrice - w.PreSettlementPrice) / w.PreSettlementPrice;
    if (drift > 0.02 && move > 0 && (rng() % 2) == 0)
        move = -move;
    if (drift < -0.02 && move < 0 && (rng() % 2) == 0)
        move = -move;
    // onGrid removes accumulated floating error before the clamp keeps the price inside the day's
    // limits.
    const double last =
        std::clamp(onGrid(w.LastPrice + move * tick, tick), w.LowerLimitPrice, w.UpperLimitPrice);
    w.LastPrice = last;
    w.HighestPrice = std::max(w.HighestPrice, last);
    w.LowestPrice = std::min(w.LowestPrice, last);
    // Each step trades 1 to 30 lots; turnover grows by price times lots times multiple.
    const int traded = 1 + static_cast<int>(rng() % 30);
    w.Volume += traded;
    w.Turnover += last * traded * instrument.multiple;
    // Open interest moves by -10 to +10 per step and never drops below 0.
    w.OpenInterest = std::max(0.0, w.OpenInterest + static_cast<double>(rng() % 21) - 10.0);
    w.AveragePrice = w.Turnover / (static_cast<double>(w.Volume) * instrument.multiple);
    // The new last becomes either the best ask or the best bid at random, with the other side one
    // tick away.
    if ((rng() % 2) == 0) {
        w.BidPrice1 = last - tick;
        w.AskPrice1 = last;
    } else {
        w.BidPrice1 = last;
        w.AskPrice1 = last + tick;
    }
    // At a limit the side beyond it is emptied, e.g. last at the upper limit with the ask one tick
    // higher leaves no ask.
    if (w.AskPrice1 > w.UpperLimitPrice + tick / 2)
        w.AskPrice1 = kNoValue;
    if (w.BidPrice1 < w.LowerLimitPrice - tick / 2)
        w.BidPrice1 = kNoValue;
    // Non-empty best sides get 1 to 60 lots; empty ones get 0.
    w.BidVolume1 = hasValue(w.BidPrice1) ? 1 + static_cast<int>(rng() % 60) : 0;
    w.AskVolume1 = hasValue(w.AskPrice1) ? 1 + static_cast<int>(rng() % 60) : 0;
    fillDepth(instrument);
    stamp(instrument, now);
    publish(instrument);
    return true;
}

// Rejects unfinite prices. Prices are snapped to the grid and clamped into the limits; last at or
// below 0 leaves last unchanged; a side with price or volume at or below 0 is emptied. Volume,
// turnover and open interest are not touched.
bool MarketSimulator::setQuote(std::string_view id, double last, double bid, int bidVolume,
                               double ask, int askVolume, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_instruments.find(id);
    if (it == m_instruments.end() || !it->second->active)
        return false;
    if (!std::isfinite(last) || !std::isfinite(bid) || !std::isfinite(ask))
        return false;
    Instrument &instrument = *it->second;
    auto &w = instrument.work;
    const double tick = instrument.tick;
    auto bounded = [&](double price) {
        return std::clamp(onGrid(price, tick), w.LowerLimitPrice, w.UpperLimitPrice);
    };
    if (last > 0) {
        w.LastPrice = bounded(last);
        w.HighestPrice = std::max(w.HighestPrice, w.LastPrice);
        w.LowestPrice = std::min(w.LowestPrice, w.LastPrice);
    }
    const bool bidSide = bid > 0 && bidVolume > 0;
    const bool askSide = ask > 0 && askVolume > 0;
    w.BidPrice1 = bidSide ? bounded(bid) : kNoValue;
    w.BidVolume1 = bidSide ? bidVolume : 0;
    w.AskPrice1 = askSide ? bounded(ask) : kNoValue;
    w.AskVolume1 = askSide ? askVolume : 0;
    fillDepth(instrument);
    stamp(instrument, now);
    publish(instrument);
    return true;
}

// The tick is read under the lock, which is released before setQuote locks std::mutex again, since
// it is not recursive; if the instrument is switched off in between, setQuote returns false.
bool MarketSimulator::setPrice(std::string_view id, double price, std::int64_t now)
{
    double tick = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_instruments.find(id);
        if (it == m_instruments.end() || !it->second->active)
            return false;
        tick = it->second->tick;
    }
    // A one-tick spread of 10 lots on each side around the price.
    return setQuote(id, price, price - tick, 10, price + tick, 10, now);
}

void MarketSimulator::consume(std::string_view id, char side, int volume)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_instruments.find(id);
    if (it == m_instruments.end() || !it->second->active)
        return;
    auto &w = it->second->work;
    // Side '1' (ask) drains the ask volume, any other side the bid volume, never below 0.
    int &shown = side == '1' ? w.AskVolume1 : w.BidVolume1;
    shown = std::max(0, shown - volume);
    // Published without stamp, so the record keeps its previous update time; the price of a
    // drained side stays, and quote then reports that side as empty.
    publish(*it->second);
}

std::optional<Quote> MarketSimulator::quote(std::string_view id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_instruments.find(id);
    if (it == m_instruments.end() || !it->second->active)
        return std::nullopt;
    const auto &w = it->second->work;
    Quote q;
    q.last = w.LastPrice;
    // A side with no volume reports kNoValue, e.g. after consume has drained it.
    q.bid = w.BidVolume1 > 0 ? w.BidPrice1 : kNoValue;
    q.ask = w.AskVolume1 > 0 ? w.AskPrice1 : kNoValue;
    q.bidVolume = w.BidVolume1;
    q.askVolume = w.AskVolume1;
    q.upper = w.UpperLimitPrice;
    q.lower = w.LowerLimitPrice;
    q.preSettlement = w.PreSettlementPrice;
    q.tick = it->second->tick;
    return q;
}

// Returns nullptr until the first publish (current is -1). The pointer outlives the lock because
// entries are never erased and each ring is a fixed member of its entry.
const CThostFtdcDepthMarketDataField *MarketSimulator::latest(std::string_view id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_instruments.find(id);
    if (it == m_instruments.end() || !it->second->active)
        return nullptr;
    const int current = it->second->current.load(std::memory_order_acquire);
    return current < 0 ? nullptr : &it->second->ring[static_cast<std::size_t>(current)];
}

// Only active instruments, in id order since m_instruments is a map.
std::vector<MarketSnapshot> MarketSimulator::snapshot() const
{
    std::lock_guard lock(m_mutex);
    std::vector<MarketSnapshot> list;
    for (const auto &[id, instrument] : m_instruments) {
        if (!instrument->active)
            continue;
        const auto &w = instrument->work;
        MarketSnapshot s;
        s.instrument = id;
        s.tradingDay = TextCodec::get(w.TradingDay);
        s.preSettlement = w.PreSettlementPrice;
        s.preClose = w.PreClosePrice;
        s.preOpenInterest = w.PreOpenInterest;
        s.last = w.LastPrice;
        s.open = w.OpenPrice;
        s.high = w.HighestPrice;
        s.low = w.LowestPrice;
        s.volume = w.Volume;
        s.turnover = w.Turnover;
        s.openInterest = w.OpenInterest;
        list.push_back(std::move(s));
    }
    return list;
}

// Last prices of the active instruments only, keyed by id.
std::map<std::string, double> MarketSimulator::lastPrices() const
{
    std::lock_guard lock(m_mutex);
    std::map<std::string, double> prices;
    for (const auto &[id, instrument] : m_instruments) {
        if (instrument->active)
            prices[id] = instrument->work.LastPrice;
    }
    return prices;
}

} // namespace velmora::sim
