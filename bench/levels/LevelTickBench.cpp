// The levels' share of a tick with 10,000 armed rows over 1,000 instruments (10 rows each:
// stop-loss with take-profit, trailing stops, all three; long and short; last and bid/ask):
// (a) a tick that fires none, the book alone; (b) a tick that fires one, from the engine's
// onTick to the return of the library's insert call (the request road with its limits and
// audit trail, the close ledger, the test double as the library). Goals: (a) under 2 µs,
// (b) under 100 µs.
#include "core/MarketBook.h"
#include "gateway/GbkText.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/testing/FakeTraderApi.h"
#include "market/TEleInstrument.h"
#include "orders/levels/LevelBook.h"
#include "orders/levels/LevelEngine.h"
#include "support/RoadParts.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace velmora;

namespace {

constexpr int kInstruments = 1000;
constexpr int kRowsEach = 10;
constexpr double kPrice = 3500.0;

std::string codeOf(int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "x%04d", i);
    return text;
}

// Row k of an instrument: levels 50 ticks or more away, trailing stops of 60 ticks, so the
// ticks below (within 20 ticks of kPrice) fire none.
LevelRow rowOf(std::uint64_t id, const std::string &code, int k)
{
    LevelRow row;
    row.id = id;
    const bool buyer = k % 2 == 0;
    row.position = {QStringLiteral("A1"), QString::fromStdString(code), buyer ? '0' : '1', '1'};
    row.volume = 1;
    const double away = 50 + k;
    if (k < 4 || k >= 7) {
        row.lossPrice = buyer ? kPrice - away : kPrice + away;
        row.profitPrice = buyer ? kPrice + away : kPrice - away;
    }
    if (k >= 4)
        row.trailPoints = 60;
    return row;
}

LevelSettings mixedSettings()
{
    LevelSettings settings;
    settings.active = true;
    settings.loss.watch = LevelSide::Watch::BidAsk;
    settings.profit.watch = LevelSide::Watch::Last;
    return settings;
}

void BM_TickFiresNone(benchmark::State &state)
{
    LevelBook book(mixedSettings(), [](const QString &) { return 1.0; });
    std::vector<std::string> codes;
    std::uint64_t id = 0;
    for (int i = 0; i < kInstruments; ++i) {
        codes.push_back(codeOf(i));
        for (int k = 0; k < kRowsEach; ++k)
            book.arm(rowOf(++id, codes.back(), k), nullptr);
    }
    std::vector<Firing> fired;
    TickView tick;
    tick.updateTime = "10:00:00";
    tick.upper = 4000;
    tick.lower = 3000;
    int n = 0;
    for (auto _ : state) {
        const int i = n % kInstruments;
        // a walk within 20 ticks of the price: every 20th tick a new best for the trailing stops
        const double last = kPrice + ((n / kInstruments) % 40 - 20);
        tick.instrument = codes[std::size_t(i)];
        tick.last = last;
        tick.bid = last - 1;
        tick.ask = last + 1;
        tick.updateMillisec = n;
        tick.volume = n;
        book.onTick(tick, fired);
        ++n;
    }
    if (!fired.empty())
        state.SkipWithError("a tick fired");
    state.counters["armed"] = double(book.armedRows());
}
BENCHMARK(BM_TickFiresNone);

class AlwaysTrading : public ExchangeHours
{
public:
    bool trading(const QString &) const override { return true; }
};

class Forget : public LevelOutcomes, public ChaseRecorder
{
public:
    void rowsEnded(const std::vector<std::uint64_t> &) override {}
    void recordChase(const ChaseTemplate &, const QString &, int) override {}
};

void BM_TickToInsert(benchmark::State &state)
{
    FakeTraderApi fake;
    SessionFlags flags;
    flags.online = true;
    TThostControl control(fake.table(), flags);
    TEleInstrument instruments;
    test::RoadParts parts(control, instruments);
    MarketBook market;
    AlwaysTrading hours;
    Forget outcomes;
    std::int64_t now = 0;
    LevelEngine engine(parts.road, parts.events, market, instruments, hours, outcomes, outcomes,
                       [&now] { return now; });
    engine.setSettings(mixedSettings());
    fake.setResult(QStringLiteral("ReqNormalOrderInsert"), 5);
    fake.setInvestorOffset(0, 0, 1000000);

    std::vector<std::string> codes;
    std::uint64_t id = 0;
    for (int i = 0; i < kInstruments; ++i) {
        codes.push_back(codeOf(i));
        CThostFtdcInstrumentField record{};
        GbkText::write(record.InstrumentID, QString::fromStdString(codes.back()));
        GbkText::write(record.ExchangeID, QStringLiteral("DCE"));
        record.ProductClass = '1';
        record.PriceTick = 1.0;
        record.VolumeMultiple = 10;
        instruments.AddInstrument(&record);
        for (int k = 0; k < kRowsEach; ++k)
            engine.arm(rowOf(++id, codes.back(), k));
    }
    CThostFtdcDepthMarketDataField tick{};
    std::strcpy(tick.UpdateTime, "10:00:00");
    tick.UpperLimitPrice = 4000;
    tick.LowerLimitPrice = 3000;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // one more long stop on the instrument, just under the price
        const std::string &code = codes[std::size_t(n % kInstruments)];
        LevelRow row;
        row.id = ++id;
        row.position = {QStringLiteral("A1"), QString::fromStdString(code), '0', '1'};
        row.volume = 1;
        row.lossPrice = kPrice - 1;
        engine.arm(row);
        std::strcpy(tick.InstrumentID, code.c_str());
        tick.LastPrice = kPrice - 1;
        tick.BidPrice1 = kPrice - 2;
        tick.AskPrice1 = kPrice;
        tick.UpdateMillisec = ++n;
        state.ResumeTiming();
        engine.onTick(tick);
    }
    state.counters["inserts"] = double(fake.callCount(QStringLiteral("ReqNormalOrderInsert")));
}
BENCHMARK(BM_TickToInsert)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
