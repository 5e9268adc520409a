// The tick path on the GUI thread: one market-data record through ApplyMarketData into the
// quote board model (30 group rows, an extra row, a linked order panel), next to a loop that
// only copies the record.
#include "gateway/GbkText.h"
#include "market/QuotePanelLink.h"
#include "market/TEleInstrument.h"
#include "market/teleHangQing.h"
#include "support/QuoteSources.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

using namespace velmora;

namespace {

// Indices 0 to 29 make up the shown group. Index 30 (codeOf(30) is "rb2431") is added to the
// instrument table but kept out of the group line, and the fixture then locates it separately as
// the extra row.
constexpr int kGroupSize = 30;

// Stands in for the order panel. It answers true to both the fast-order-window query and the
// price-following query, and keeps the last ask price in labels and the last entered price in
// edit.
class Panel : public QuotePanelLink
{
public:
    bool IsFastOrderWindowActive() const override { return true; }
    void ShowFastOrderQuote(const FastOrderQuote &quote) override { labels = quote.askPrice; }
    bool IsPriceFollowing() const override { return true; }
    double OverPriceOffset(const QString &, char direction) const override
    {
        // Direction '0' gives +1.0 and any other character gives -1.0. The instrument argument is
        // ignored.
        return direction == '0' ? 1.0 : -1.0;
    }
    void EnterPanelPrice(const QString &price) override { edit = price; }
    QString labels;
    QString edit;
};

// Builds codes from 2401 upward: i = 0 gives "rb2401", i = 3 gives "rb2404" and i = 30 gives
// "rb2431".
QString codeOf(int i)
{
    return QStringLiteral("rb%1").arg(2401 + i);
}

// Built once through fixture() and shared by all four benchmarks, so rows, highlights and the
// change count carry over from one benchmark to the next.
struct Fixture
{
    TEleInstrument instruments;
    test::QuoteSources sources;
    teleHangQing board{instruments, sources.subscriptions, sources.market};
    Panel panel;
    int changes = 0;
    std::vector<CThostFtdcDepthMarketDataField> records;
    // Holds 1024 codes from "ZZ0" to "ZZ1023", none of which is added to instruments or the group.
    std::vector<CThostFtdcDepthMarketDataField> offBoard;

    Fixture()
    {
        // The bracketed name must match the name passed to ShowGroup below. Each member then
        // appends its code followed by ";螺纹|".
        QString line = QStringLiteral("[bench]");
        for (int i = 0; i < kGroupSize + 1; ++i) {
            CThostFtdcInstrumentField instrument{};
            GbkText::write(instrument.InstrumentID, codeOf(i));
            GbkText::write(instrument.ExchangeID, QStringLiteral("SHFE"));
            // Odd indices get a tick of 0.2 and even indices a tick of 1. The random walk uses the
            // same steps, so each price stays a multiple of its tick away from 3500.
            instrument.PriceTick = i % 2 ? 0.2 : 1;
            instruments.AddInstrument(&instrument);
            if (i < kGroupSize)
                line += codeOf(i) + QStringLiteral(";螺纹|");
        }
        // Group lines are set, then tabs are built, then the group is shown. After that the extra
        // row is located and the panel is linked.
        board.setGroupLines({line});
        board.BuildGroupTabs();
        board.ShowGroup(QStringLiteral("bench"));
        board.LocateInstrument(codeOf(kGroupSize)); // the extra row
        board.setPanelLink(&panel);
        board.LinkOrderPanel(codeOf(3), QStringLiteral("1"));
        // Counts every dataChanged emission. The count is read only through DoNotOptimize in
        // BM_ApplyMarketData.
        QObject::connect(board.model(), &QAbstractItemModel::dataChanged, board.model(),
                         [this] { ++changes; });

        // A random walk for every instrument of the board and the extra row.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> step(-2, 2);
        std::vector<double> prices(kGroupSize + 1, 3500);
        for (int n = 0; n < 4096; ++n) {
            // The loop cycles round-robin over 31 instruments. 4096 = 31 × 132 + 4, so indices 0
            // to 3 get 133 records each and the rest get 132.
            const int i = n % (kGroupSize + 1);
            // The step is drawn from -2 to 2 and scaled by the tick. For example, index 5 with a
            // step of -2 moves down by 0.4.
            prices[std::size_t(i)] += step(random) * (i % 2 ? 0.2 : 1);
            records.push_back(recordOf(codeOf(i), prices[std::size_t(i)]));
        }
        for (int n = 0; n < 1024; ++n)
            offBoard.push_back(recordOf(QStringLiteral("ZZ%1").arg(n), 100 + n));
        for (const auto &record : records)
            board.ApplyMarketData(record); // first fills out of the way
    }

    // Every field except the code and the last price is fixed. The high and low sit 10 above and
    // below the last price, and the bid and ask sit 1 below and above it. ClosePrice and
    // SettlementPrice are set to the largest finite double.
    static CThostFtdcDepthMarketDataField recordOf(const QString &code, double last)
    {
        CThostFtdcDepthMarketDataField record{};
        GbkText::write(record.InstrumentID, code);
        record.LastPrice = last;
        record.PreSettlementPrice = 3500;
        record.PreClosePrice = 3498;
        record.OpenPrice = 3499;
        record.UpperLimitPrice = 3675;
        record.LowerLimitPrice = 3325;
        record.PreOpenInterest = 100000;
        record.OpenInterest = 100120;
        record.HighestPrice = last + 10;
        record.LowestPrice = last - 10;
        record.Volume = 4242;
        record.Turnover = 1.5e9;
        record.ClosePrice = 1.7976931348623157e308;
        record.SettlementPrice = 1.7976931348623157e308;
        record.BidPrice1 = last - 1;
        record.BidVolume1 = 12;
        record.AskPrice1 = last + 1;
        record.AskVolume1 = 30;
        record.AveragePrice = last;
        return record;
    }
};

Fixture &fixture()
{
    // Built lazily on first use, so the setup cost falls outside every timed loop that follows the
    // first call.
    static Fixture instance;
    return instance;
}

void BM_CopyRecordBaseline(benchmark::State &state)
{
    const auto &records = fixture().records;
    CThostFtdcDepthMarketDataField copy{};
    std::size_t n = 0;
    for (auto _ : state) {
        // Masking with 4095 wraps the index over the 4096 records because the count is a power of
        // two. DoNotOptimize and ClobberMemory keep the copy from being optimized away.
        std::memcpy(&copy, &records[n++ & 4095], sizeof copy);
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyRecordBaseline);

void BM_ApplyMarketData(benchmark::State &state)
{
    Fixture &f = fixture();
    std::size_t n = 0;
    for (auto _ : state) {
        f.board.ApplyMarketData(f.records[n++ & 4095]);
        // The 30 ms timer keeps running while records arrive.
        if ((n & 255) == 0)
            f.board.DecayHighlights();
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(f.changes);
}
BENCHMARK(BM_ApplyMarketData);

// Most records of a full-market subscription are for instruments that are not on show.
void BM_ApplyMarketDataOffBoard(benchmark::State &state)
{
    Fixture &f = fixture();
    std::size_t n = 0;
    for (auto _ : state)
        f.board.ApplyMarketData(f.offBoard[n++ & 1023]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyMarketDataOffBoard);

void BM_DecayHighlights(benchmark::State &state)
{
    Fixture &f = fixture();
    std::size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // With timing paused, applies 31 consecutive records, which touch each instrument once
        // except where the index wraps at 4096. Only the DecayHighlights call after it is timed.
        for (int i = 0; i < kGroupSize + 1; ++i)
            f.board.ApplyMarketData(f.records[n++ & 4095]);
        state.ResumeTiming();
        f.board.DecayHighlights();
    }
}
BENCHMARK(BM_DecayHighlights);

} // namespace
