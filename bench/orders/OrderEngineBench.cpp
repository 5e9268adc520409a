// SubmitOrder for a 100-account group, from the call to the return of the last library call,
// with the test double as the library and no confirmation. Goal: under 2 ms per fan-out.
#include "../../tests/orders/OrderTestRig.h"

#include <benchmark/benchmark.h>

using namespace velmora;
using namespace velmora::test;

namespace {

void submitGroupOrder(benchmark::State &state, bool fundMode)
{
    OrderTestRig rig;
    std::vector<std::pair<QString, int>> members;
    for (int i = 0; i < 100; ++i) {
        const QString account = QStringLiteral("88%1").arg(i, 6, 10, QLatin1Char('0'));
        members.emplace_back(account, 1 + i % 4);
        rig.funds[account + QLatin1Char('|')] = 100000.0 + 2500.0 * i;
    }
    rig.addGroup(QStringLiteral("G100"), members);
    if (fundMode)
        rig.groups.SetMoneyRefer(QStringLiteral("G100"), true, false, false);
    rig.settings.base.volumeLimit = 1000;
    actOrder engine(rig.context(), rig.road);

    OrderIntent in;
    in.accountOrGroup = QStringLiteral("G100");
    in.isGroup = true;
    in.instrument = QStringLiteral("rb2410");
    in.direction = QStringLiteral("0");
    in.offset = QStringLiteral("0");
    in.hedge = QStringLiteral("1");
    in.price = 3500;
    in.volume = 3;

    for (auto _ : state) {
        const actOrder::Result result = engine.SubmitOrder(in);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        rig.fake.clearCalls(); // the double's call log would otherwise grow without end
        state.ResumeTiming();
    }
    engine.SubmitOrder(in);
    if (rig.fake.callCount(QStringLiteral("ReqNormalOrderInsert")) != 100)
        state.SkipWithError("the fan-out did not reach every member");
}

void BM_SubmitOrderRatioGroup100(benchmark::State &state)
{
    submitGroupOrder(state, false);
}

void BM_SubmitOrderFundGroup100(benchmark::State &state)
{
    submitGroupOrder(state, true);
}

} // namespace

BENCHMARK(BM_SubmitOrderRatioGroup100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubmitOrderFundGroup100)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
