// The price ladder's costs. Per tick: the ladder's update for a record of its instrument (the
// book moving by a tick and volumes changing): the model alone, with the view over it, and with
// the changed rows painted. Goal: under 50 µs. A click: from the bid-column click to the return of
// the last library insert call for a 100-account group, through the order engine with the test
// double as the library and no confirmation. Goal: under 2 ms.
#include "../../tests/orders/OrderTestRig.h"
#include "support/DepthLevels.h"

#include "panels/ladder/PriceLadderLogic.h"
#include "panels/ladder/PriceLadderView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

using namespace velmora;
using namespace velmora::test;

namespace {

CThostFtdcDepthMarketDataField recordAt(double last, std::mt19937 &rng)
{
    CThostFtdcDepthMarketDataField r{};
    std::strcpy(r.InstrumentID, "rb2410");
    r.LastPrice = last;
    r.UpperLimitPrice = 3800;
    r.LowerLimitPrice = 3200;
    for (int level = 0; level < 5; ++level) {
        const int bidVolume = 1 + int(rng() % 80);
        const int askVolume = 1 + int(rng() % 80);
        setDepthLevel(r, level, last - 1 - level, bidVolume, last + level, askVolume);
    }
    return r;
}

// A day of ticks: the last price walking a tick at a time, fresh volumes on every record.
std::vector<CThostFtdcDepthMarketDataField> walk(int count)
{
    std::mt19937 rng(20240101);
    std::vector<CThostFtdcDepthMarketDataField> records;
    double last = 3500;
    for (int i = 0; i < count; ++i) {
        last += int(rng() % 3) - 1;
        records.push_back(recordAt(last, rng));
    }
    return records;
}

PriceLadderLogic::Services ladderServices(OrderTestRig &rig)
{
    PriceLadderLogic::Services s;
    TEleInstrument *instruments = &rig.instruments;
    s.instrumentCode = [instruments](const QString &text) {
        return instruments->InstrumentCode(text);
    };
    s.priceTick = [instruments](const QString &code) { return instruments->PriceTick(code); };
    s.priceDecimals = [instruments](const QString &code) {
        return instruments->PriceDecimals(code);
    };
    s.groupMembers = [&rig](const QString &name) -> std::optional<QStringList> {
        const TUserGroupItem *group = rig.groups.FindGroup(name);
        if (!group)
            return std::nullopt;
        QStringList accounts;
        for (const auto &member : group->members)
            accounts << member.account;
        return accounts;
    };
    s.confirmMode = [] { return -1; };
    return s;
}

enum class Shown { ModelOnly, View, ViewPainted };

void tickLadder(benchmark::State &state, Shown shown)
{
    OrderTestRig rig;
    PriceLadderLogic logic(ladderServices(rig));
    const std::vector<CThostFtdcDepthMarketDataField> records = walk(4096);
    logic.setTarget({QStringLiteral("rb2410"), QStringLiteral("880001"), false, 1, "0", "1"});
    logic.applyTick(records.front());
    std::unique_ptr<PriceLadderView> view;
    if (shown != Shown::ModelOnly) {
        view = std::make_unique<PriceLadderView>(logic);
        view->resize(300, 600);
        view->show();
        QApplication::processEvents();
    }
    std::size_t next = 0;
    for (auto _ : state) {
        logic.applyTick(records[next]);
        next = (next + 1) % records.size();
        // the changed rows painted, as the next frame does
        if (shown == Shown::ViewPainted)
            QApplication::processEvents();
    }
    if (logic.model()->rowCount() == 0)
        state.SkipWithError("the ladder has no rows");
    state.SetItemsProcessed(state.iterations());
}

void BM_LadderTick(benchmark::State &state)
{
    tickLadder(state, Shown::ModelOnly);
}

void BM_LadderTickWithView(benchmark::State &state)
{
    tickLadder(state, Shown::View);
}

void BM_LadderTickPainted(benchmark::State &state)
{
    tickLadder(state, Shown::ViewPainted);
}

void BM_LadderClickGroup100(benchmark::State &state)
{
    OrderTestRig rig;
    std::vector<std::pair<QString, int>> members;
    for (int i = 0; i < 100; ++i)
        members.emplace_back(QStringLiteral("88%1").arg(i, 6, 10, QLatin1Char('0')), 1 + i % 4);
    rig.addGroup(QStringLiteral("G100"), members);
    rig.settings.base.volumeLimit = 1000;
    actOrder engine(rig.context(), rig.road);
    PriceLadderLogic::Services services = ladderServices(rig);
    services.submit = [&engine](const OrderIntent &intent) { engine.SubmitOrder(intent); };
    PriceLadderLogic logic(std::move(services));
    logic.setTarget({QStringLiteral("rb2410"), QStringLiteral("G100"), true, 3, "0", "1"});
    std::mt19937 rng(1);
    logic.applyTick(recordAt(3500, rng));
    const int row = logic.model()->rowOfTicks(3497);

    for (auto _ : state) {
        const PriceLadderLogic::Click click = logic.click(row, PriceLadderModel::BidVolume);
        benchmark::DoNotOptimize(click);
        state.PauseTiming();
        rig.fake.clearCalls();
        state.ResumeTiming();
    }
    logic.click(row, PriceLadderModel::BidVolume);
    if (rig.fake.callCount(QStringLiteral("ReqNormalOrderInsert")) != 100)
        state.SkipWithError("the fan-out did not reach every member");
}

} // namespace

BENCHMARK(BM_LadderTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LadderTickWithView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LadderTickPainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LadderClickGroup100)->Unit(benchmark::kMicrosecond);
