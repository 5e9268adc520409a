// Applying drained order batches to the orders grid: the GUI thread's share of the pipeline.
// Reports records per second and the longest single ApplyTo() call (the time one batch
// holds the GUI thread).
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "market/grid/TblCache.h"

#include <benchmark/benchmark.h>

#include <QSortFilterProxyModel>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

using namespace velmora;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int StagingBatch = 10000;

const GridColumnSet &orders()
{
    return GridCatalog::columns(GridId::WeiTuo);
}

QString keyOf(int i)
{
    return u"8800123"_s + QString::number(i % 100) + u"1"_s + QString::number(-1234567 + i) +
           QString::number(100000 + i);
}

// Every column of an order row, by name, as the orders store writes it.
TblCacheEntry orderRow(const TblCache &cache, int i, bool filled)
{
    TblCacheEntry e = cache.MakeEntry(keyOf(i));
    const QString sysId = QString::number(700000 + i).rightJustified(12, u' ');
    e.set(u"colWeiTuoInstrument", u"rb2410"_s);
    e.set(u"colWeiTuoSysID", sysId.trimmed());
    e.set(u"colWeiTuoSell", i % 2 ? u"买   "_s : u"   卖"_s);
    e.set(u"colWeiTuoClose", u"开仓"_s);
    e.set(u"colWeiTuoOrderStatus", filled ? u"全部成交"_s : u"未成交"_s);
    e.set(u"colWeiTuoNumber", 5);
    e.set(u"colWeiTuoPrice", 3521.0 + i % 50);
    e.set(u"cxViewWeiTuoColumn13", filled ? 5 : 0);
    e.set(u"colWeiTuoNumberTotal", filled ? 0 : 5);
    e.set(u"cxViewWeiTuoColumn3", u"09:31:07"_s);
    e.set(u"cxViewWeiTuoColumn4", QString());
    e.set(u"cxViewWeiTuoColumn5", i);
    e.set(u"colWeiTuoHedge", u"投机"_s);
    e.set(u"colWeiTuoExhcangeID", u"上期所"_s);
    e.set(u"cxViewWeiTuoColumn8", u"限价"_s);
    e.set(u"cxViewWeiTuoColumn9", u"当日有效"_s);
    e.set(u"cxViewWeiTuoColumn14", u"任何数量"_s);
    e.set(u"cxViewWeiTuoColumn15", 1);
    e.set(u"cxViewWeiTuoColumn16", u"非强平"_s);
    e.set(u"colOrderUserID", u"8800123"_s + QString::number(i % 100));
    e.set(u"cxViewWeiTuoColumn18", u"正常"_s);
    e.set(u"cxViewWeiTuoColumn19", u"立即"_s);
    e.set(u"cxViewWeiTuoColumn20", u"20240614"_s);
    e.set(u"cxViewWeiTuoColumn21", u"20240614"_s);
    e.set(u"cxViewWeiTuoColumn22", u"0"_s);
    e.set(u"colWeiTuoFrozenMargin", filled ? 0.0 : 17605.0);
    e.set(u"colWeiTuoFrozenCommission", filled ? 0.0 : 3.52);
    e.set(u"colWeiTuoStatusMsg", filled ? u"全部成交报单"_s : u"未成交"_s);
    e.set(u"colWeiTuoOrderSysIDOrg", sysId);
    e.set(u"colOrderTradeAvgPrice", filled ? u"3521.0"_s : u"0"_s);
    e.set(u"colOrderProductID", u"rb"_s);
    e.set(u"colOrderOperator", u"8800123"_s);
    e.set(u"colOrderName", u"投资者"_s);
    return e;
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Wall time is what the GUI thread is held for; CPU time is the same work without the time
// other processes took the core away (the build machine is shared).
struct ApplyStats
{
    double seconds = 0;
    double cpuSeconds = 0;
    double longest = 0;
    double longestCpu = 0;
    qint64 records = 0;

    template<typename F>
    void time(qint64 count, F &&apply)
    {
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        apply();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = threadCpuSeconds() - cpuStart;
        seconds += s;
        cpuSeconds += cpu;
        longest = std::max(longest, s);
        longestCpu = std::max(longestCpu, cpu);
        records += count;
    }

    void report(benchmark::State &state) const
    {
        state.counters["records_per_s"] = seconds > 0 ? double(records) / seconds : 0;
        state.counters["records_per_cpu_s"] = cpuSeconds > 0 ? double(records) / cpuSeconds : 0;
        state.counters["longest_apply_ms"] = longest * 1000.0;
        state.counters["longest_apply_cpu_ms"] = longestCpu * 1000.0;
    }
};

// Arguments: records per batch; rows already in the grid (a busy day's orders); 1 = a
// newest-first proxy is attached, as in the window. Each iteration applies one batch of new
// orders, then one batch of updates to those orders.
void BM_ApplyOrderBatch(benchmark::State &state)
{
    const int batch = int(state.range(0));
    const int existing = int(state.range(1));
    const bool withProxy = state.range(2) != 0;
    ApplyStats stats;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<RecordTableModel>(orders());
        std::unique_ptr<QSortFilterProxyModel> shown;
        if (withProxy) {
            shown = std::make_unique<QSortFilterProxyModel>();
            shown->setSourceModel(model.get());
            shown->setSortRole(RecordTableModel::RecordIndexRole);
            shown->sort(0, Qt::DescendingOrder);
        }
        TblCache cache(orders());
        for (int i = 0; i < existing; ++i)
            cache.StageInsert(orderRow(cache, batch + i, true));
        cache.ApplyTo(*model);
        for (int i = 0; i < batch; ++i)
            cache.StageInsert(orderRow(cache, i, false));
        state.ResumeTiming();

        stats.time(batch, [&] { cache.ApplyTo(*model); });

        state.PauseTiming();
        for (int i = 0; i < batch; ++i)
            cache.StageUpdate(orderRow(cache, i, true));
        state.ResumeTiming();

        stats.time(batch, [&] { cache.ApplyTo(*model); });

        state.PauseTiming();
        shown.reset();
        model.reset();
        state.ResumeTiming();
    }
    stats.report(state);
}
BENCHMARK(BM_ApplyOrderBatch)
    ->ArgNames({"batch", "existing", "proxy"})
    ->Args({10000, 0, 0})
    ->Args({10000, 0, 1})
    ->Args({10000, 100000, 1})
    // 20,000 records/s drained every 100 ms.
    ->Args({2000, 100000, 1})
    ->Unit(benchmark::kMillisecond);

// The worker's share: building and staging order rows by column name.
void BM_StageOrderRows(benchmark::State &state)
{
    TblCache cache(orders());
    int i = 0;
    for (auto _ : state) {
        cache.StageInsert(orderRow(cache, i++, false));
        if (cache.StagedInsertCount() >= StagingBatch)
            cache.Clear();
    }
    state.counters["records_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StageOrderRows);

} // namespace

BENCHMARK_MAIN();
