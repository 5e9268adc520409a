// The conditional orders' share of a tick on the core tick thread, with 10,000 armed price entries
// on one instrument spread over 1,000 levels: (a) a tick that fires none; (b) a tick that
// fires one, from OnTick to the return of the library's insert call (the order engine with
// the test double as the library). Goals: (a) under 10 µs, (b) under 100 µs. The quote
// board's own cost per tick is bench_quoteboard's BM_ApplyMarketData.
#include "../../tests/orders/OrderTestRig.h"

#include "conditional/ParkedGridView.h"
#include "conditional/TEleParkedCondition.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "support/ParkedHostDouble.h"
#include "support/QuoteSources.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

using namespace velmora;
using namespace velmora::test;

namespace {

// Measures the conditional store's OnTick with 10,000 armed price entries on rb2410. One benchmark
// feeds ticks at kPrice that reach none of them. The other arms one more entry at kPrice each
// iteration, so a tick fires it and goes through the host double's submit hook into the order
// engine over the rig's road. Fixture builds these in order: the context, the store, then a
// ParkedGridView over the store and a grid model. The clock and date are fixed so every run sees
// the same time.
constexpr double kPrice = 3500.0;

struct Fixture
{
    OrderTestRig rig;
    actOrder engine{rig.context(), rig.road};
    RecordTableModel grid{GridCatalog::columns(GridId::ParkedOrder)};
    QuoteSources quotes;
    test::ParkedHostDouble parkedHost;
    std::unique_ptr<TEleParkedCondition> store;
    std::unique_ptr<ParkedGridView> view;
    int volume = 0;

    Fixture()
    {
        rig.accounts.insert(QStringLiteral("8001"));
        ParkedConditionContext c(rig.instruments, parkedHost);
        // Captures this, so the hook reaches this Fixture's engine; the Fixture is used where it
        // is built and never moved.
        parkedHost.onSubmit = [this](const ChaseIntent &intent) {
            return engine.SubmitChaseOrder(intent).message;
        };
        parkedHost.clock = [](int) { return QStringLiteral("10:00:00"); };
        c.now = [] { return QDateTime(QDate(2025, 1, 6), QTime(10, 0)); };
        store = std::make_unique<TEleParkedCondition>(std::move(c), quotes.subscriptions);
        view = std::make_unique<ParkedGridView>(*store, grid);
        // Even i gives AtLeast entries at kPrice plus an odd offset from 1 to 999, and odd i gives
        // AtMost entries at kPrice minus an even offset from 2 to 1000. That makes 1,000 levels of
        // 10 entries each, none reached at kPrice: i = 2 sits at 3503, i = 3 at 3496.
        for (int i = 0; i < 10000; ++i) {
            const bool above = i % 2 == 0;
            const double level = kPrice + (above ? 1 : -1) * (1 + i % 1000);
            store->AddLocalEntry(
                entry(level, above ? ParkedEntry::AtLeast : ParkedEntry::AtMost, 1 + i % 3));
        }
    }

    static ParkedEntry entry(double level, int relation, int ticks)
    {
        ParkedEntry e;
        e.account = QStringLiteral("8001");
        e.instrument = QStringLiteral("rb2410");
        e.direction = QStringLiteral("0");
        e.offset = QStringLiteral("0");
        e.hedge = QStringLiteral("1");
        e.volume = 1;
        e.priceType = -1;
        e.typedPrice = kPrice;
        e.kind = ParkedEntry::PriceCondition;
        e.priceSource = ParkedEntry::LastPrice;
        e.relation = relation;
        e.tickCount = ticks;
        e.conditionPrice = level;
        return e;
    }

    CThostFtdcDepthMarketDataField tick(double last)
    {
        CThostFtdcDepthMarketDataField r{};
        std::strcpy(r.InstrumentID, "rb2410");
        r.LastPrice = last;
        r.BidPrice1 = last - 1;
        r.AskPrice1 = last + 1;
        // Volume rises on every call, so no two records are alike.
        r.Volume = ++volume;
        return r;
    }
};

void BM_TickFiresNone(benchmark::State &state)
{
    Fixture f;
    std::vector<CThostFtdcDepthMarketDataField> ticks;
    for (int i = 0; i < 1024; ++i)
        ticks.push_back(f.tick(kPrice));
    std::size_t n = 0;
    for (auto _ : state) {
        // The mask cycles through the 1024 prepared records; adding 1024 keeps each volume above
        // every one used before.
        CThostFtdcDepthMarketDataField &record = ticks[n++ & 1023];
        record.Volume += 1024; // a new record every time
        f.store->OnTick(record);
    }
    // Any firing would leave fewer than 10,000 armed and make the timings meaningless.
    if (f.store->armedCount() != 10000)
        state.SkipWithError("an entry fired");
}
BENCHMARK(BM_TickFiresNone);

void BM_TickToInsertCall(benchmark::State &state)
{
    Fixture f;
    int fired = 0;
    for (auto _ : state) {
        // An AtLeast entry at kPrice with one tick is meant to fire on the tick at kPrice, while
        // the 10,000 others stay out of reach.
        f.store->AddLocalEntry(Fixture::entry(kPrice, ParkedEntry::AtLeast, 1));
        const CThostFtdcDepthMarketDataField record = f.tick(kPrice);
        // Only OnTick is timed; arming the entry and building the record stay outside the manual
        // time.
        const auto start = std::chrono::steady_clock::now();
        f.store->OnTick(record);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++fired;
        if (fired % 1000 == 0)
            f.rig.fake.clearCalls();
    }
    // The log was last cleared at a multiple of 1000 fires, so one insert per fire since then
    // equals fired % 1000.
    if (f.rig.fake.callCount(QStringLiteral("ReqNormalOrderInsert")) != fired % 1000)
        state.SkipWithError("the fired entry did not reach the library");
}
BENCHMARK(BM_TickToInsertCall)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
