// How fast libtraderapi.so hands deliveries to a callback that only releases them: the bound the
// terminal's own callback and queues have to beat.
#define TRADERAPI_DECLARE_EXPORTS
#include "SimControl.h"
#include "ThostRecords.h"
#include "TraderApi.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Counters that the callback bumps on library threads and the benchmark thread polls. g_envelopes
// counts released envelopes, g_quotes counts market-data deliveries, and g_lastDetails counts
// position-detail envelopes flagged IsLast.
std::atomic<std::int64_t> g_envelopes{0};
std::atomic<std::int64_t> g_quotes{0};
std::atomic<std::int64_t> g_lastDetails{0};

// Market data is counted and returned without calling FreeMessageData. A null message returns
// without being counted. Every other envelope is released and then counted in g_envelopes.
void releasingCallback(std::uint16_t kind, void *message, const char *)
{
    if (kind == velmora::KindMarketData) {
        g_quotes.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (message == nullptr)
        return;
    // IsLast is read before FreeMessageData, because the envelope must not be touched once it is
    // released.
    if (kind == velmora::KindPositionDetail &&
        static_cast<velmora::MessageEnvelope *>(message)->IsLast)
        g_lastDetails.fetch_add(1, std::memory_order_relaxed);
    FreeMessageData(message);
    g_envelopes.fetch_add(1, std::memory_order_relaxed);
}

// Spins with yield and has no timeout: if the counter never reaches the target, the call never
// returns.
void waitUntil(const std::atomic<std::int64_t> &counter, std::int64_t target)
{
    while (counter.load(std::memory_order_relaxed) < target)
        std::this_thread::yield();
}

// One logged-in account with a fresh data folder.
class Session
{
public:
    // Resets the simulator, gives it a new temporary data folder and a manual clock set to a fixed
    // time, installs the callback before both logins so their answers are released too, then waits
    // for the simulator to go idle.
    Session()
    {
        simReset();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer itself, so the string must be
        // writable; pattern.data() gives a non-const char pointer.
        m_dir = mkdtemp(pattern.data());
        simSetDataDirectory(m_dir.c_str());
        simSetManualClock(1);
        simSetTime("2025-01-06 10:00:00");
        simSetTickRate(0);
        setMsgCallBack(&releasingCallback);
        ReqUserLogin(0, "tcp://127.0.0.1:1;", "B1", "pw", "9999", "bench", "", "", 1);
        ReqUserLoginMD(0, "tcp://127.0.0.1:2;", "B1", "pw", "9999", "bench", "");
        simWaitIdle(10000);
    }
    ~Session()
    {
        // The simulator is reset before its folder is removed. The error_code overload keeps a
        // failed removal from throwing out of the destructor.
        simReset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};

void BM_EnvelopeDeliveries(benchmark::State &state)
{
    Session session;
    const int burst = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The target is taken from the current count, so envelopes left over from earlier
        // iterations are not credited to this burst.
        const std::int64_t target = g_envelopes.load() + burst;
        // A burst that is not accepted in full skips the run with an error.
        if (simEmitBurst("B1", burst) != burst) {
            state.SkipWithError("burst refused");
            break;
        }
        waitUntil(g_envelopes, target);
    }
    state.SetItemsProcessed(state.iterations() * burst);
}
// Real time is used because the work runs on library threads. The benchmark thread's CPU time
// would only show the waiting.
BENCHMARK(BM_EnvelopeDeliveries)->Arg(1000)->Arg(10000)->UseRealTime();

// The whole start-up chain of one account: instruments, banks, funds and the rest.
void BM_StartupChain(benchmark::State &state)
{
    Session session;
    std::int64_t envelopes = 0;
    for (auto _ : state) {
        const std::int64_t before = g_envelopes.load();
        // The chain ends with a position detail flagged IsLast, so a rise of one in g_lastDetails
        // marks the end of the chain. Every envelope counted before that belongs to this
        // iteration.
        const std::int64_t target = g_lastDetails.load() + 1;
        ReqQryInstrument("B1");
        waitUntil(g_lastDetails, target); // the chain's last message
        envelopes += g_envelopes.load() - before;
    }
    state.SetItemsProcessed(envelopes);
}
BENCHMARK(BM_StartupChain)->UseRealTime();

// Kind 1246 for every subscribed instrument, straight from the market-data thread.
void BM_MarketDataPushes(benchmark::State &state)
{
    Session session;
    std::string all;
    int count = 0;
    // Up to three instruments are looked up per product. Each one found is appended with a
    // trailing ';' and counted, so products with fewer listings add fewer.
    for (const char *product : {"cu", "al", "zn", "rb", "au", "ag", "ru", "m",  "y",  "c",  "i",
                                "j",  "p",  "SR", "CF", "TA", "MA", "OI", "IF", "IH", "IC", "T"}) {
        char id[32];
        for (int i = 0; i < 3; ++i) {
            if (simFindInstrument(product, i, id, sizeof id) > 0) {
                all += std::string(id) + ";";
                ++count;
            }
        }
    }
    SubscribeMarketData(all.c_str(), count);
    simWaitIdle(10000);
    for (auto _ : state) {
        // Each push is expected to produce one quote per subscribed instrument.
        const std::int64_t target = g_quotes.load() + count;
        simPushTick("");
        waitUntil(g_quotes, target);
    }
    // Waits for the simulator to go idle so that nothing is still in flight when the Session
    // destructor resets it.
    simWaitIdle(10000);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MarketDataPushes)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
