// The chart's costs, for a whole trading day of one-minute bars (555, gold's night and day) and
// a group's 50 order lines on a 1600 x 600 chart:
// - a tick of the shown instrument: recorded, its bars made again and the changed part painted,
//   as the next frame does. Goal: under 200 µs of GUI-thread time.
// - a full repaint (scales fitted, every bar in view, lines, marks and axes). Goal: under 8 ms.
// - recording: 100 instruments at 2 ticks a second each, with the store's write of that second
//   in one transaction; one iteration is one such second. Goal: under 1% of one core, that is
//   under 10 ms of CPU time (all threads) per iteration.
#include "chart/ChartDay.h"

#include "chart/ui/ChartView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace velmora;
using namespace velmora::test;

namespace {

constexpr int Width = 1600;
constexpr int Height = 600;

// One tick and its paint; apart so instruction counters (callgrind) can name its cost.
[[gnu::noinline]] void tickPainted(ChartDay &day)
{
    day.logic.onTick(day.nextTick());
    QApplication::processEvents();
}

void BM_ChartTickPainted(benchmark::State &state)
{
    ChartDay day;
    ChartView view(day.logic);
    view.resize(Width, Height);
    view.show();
    QApplication::processEvents();
    tickPainted(day); // the first paint is a full one
    for (auto _ : state)
        tickPainted(day);
    state.counters["bars"] = double(day.logic.bars().size());
    state.counters["lines"] = double(day.logic.orderLines().size());
}
BENCHMARK(BM_ChartTickPainted)->Unit(benchmark::kMicrosecond);

// The same ticks without a view: recording and the bars of the period.
void BM_ChartTickLogicOnly(benchmark::State &state)
{
    ChartDay day;
    for (auto _ : state)
        day.logic.onTick(day.nextTick());
}
BENCHMARK(BM_ChartTickLogicOnly)->Unit(benchmark::kMicrosecond);

void BM_ChartFullRepaint(benchmark::State &state)
{
    ChartDay day;
    ChartView view(day.logic);
    view.resize(Width, Height);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.invalidate();
        view.repaint();
    }
    state.counters["bars_in_view"] =
        double(view.viewport().lastVisible() - view.viewport().firstVisible() + 1);
}
BENCHMARK(BM_ChartFullRepaint)->Unit(benchmark::kMillisecond);

void BM_ChartRecording100Instruments(benchmark::State &state)
{
    QTemporaryDir home;
    BarStore store(home.filePath(QStringLiteral("bars.db")));
    ChartDay::Sessions sessions;
    BarRecorder recorder(sessions, store);
    std::vector<QString> codes;
    for (int i = 0; i < 100; ++i)
        codes.push_back(QStringLiteral("au%1").arg(2500 + i));
    std::mt19937 random(9);
    std::vector<double> prices(codes.size(), 600.0);
    std::vector<qint64> volumes(codes.size(), 0);
    int second = 21 * 3600; // the night session: 19800 seconds to 02:30
    int tradingDay = ChartDay::TradingDay;
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {
            for (std::size_t i = 0; i < codes.size(); ++i) {
                prices[i] += double(int(random() % 3) - 1) * 0.02;
                volumes[i] += random() % 10;
                ChartTick tick;
                tick.instrument = codes[i];
                tick.tradingDay = tradingDay;
                tick.timeMs = (second % 86400) * 1000 + half * 500;
                tick.last = prices[i];
                tick.volume = volumes[i];
                recorder.record(tick);
            }
        }
        store.flush();
        if (++second >= 26 * 3600 + 30 * 60) { // the next night
            second = 21 * 3600;
            ++tradingDay;
            std::fill(volumes.begin(), volumes.end(), 0);
        }
    }
    state.counters["instruments"] = double(recorder.instrumentCount());
}
// one iteration is one second of ticks; CPU time of every thread of the process
BENCHMARK(BM_ChartRecording100Instruments)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
