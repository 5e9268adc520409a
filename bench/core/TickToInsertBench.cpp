// From the library's tick callback to the insert call of a local conditional order that fires,
// while a slot holds the GUI thread for 500 ms. Goal: under 1 ms.
//
// The road is the terminal's: the test double of the library delivers kind 1246 on a thread of
// its own through the gateway's callback, whose hook hands the record to the core's intake;
// the armed entries are checked on the core tick thread and a firing one goes through the real
// order engine and request road to the double's ReqNormalOrderInsert. The latest ticks also
// go to a board subscriber on the GUI thread, as in the terminal.
//
// 10,000 entries wait on the instrument (none of them reached); each round arms 100 more one
// tick apart above the price, holds the GUI thread for 500 ms, and meanwhile the library
// delivers 100 ticks 2 ms apart, each firing exactly one entry. Reported over every round: the
// latency median, 99th percentile and maximum, and how many inserts came after the hold ended.
//
// Usage: core_tick_bench [--rounds N] (other arguments are ignored).
#include "../../tests/orders/OrderTestRig.h"

#include "conditional/TEleParkedCondition.h"
#include "core/CoreLoop.h"
#include "core/TickIntake.h"
#include "core/TickMailbox.h"
#include "gateway/Gateway.h"
#include "gateway/GatewayCallback.h"
#include "support/ParkedHostDouble.h"
#include "support/QuoteSources.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using namespace velmora;
using namespace velmora::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kBase = 3500.0;
constexpr int kPerRound = 100;

ParkedEntry benchEntry(double level, int relation)
{
    ParkedEntry e;
    e.account = QStringLiteral("8001");
    e.instrument = QStringLiteral("rb2410");
    e.direction = QStringLiteral("0");
    e.offset = QStringLiteral("0");
    e.hedge = QStringLiteral("1");
    e.volume = 1;
    e.priceType = -1;
    e.typedPrice = level;
    e.kind = ParkedEntry::PriceCondition;
    e.priceSource = ParkedEntry::LastPrice;
    e.relation = relation;
    e.tickCount = 1;
    e.conditionPrice = level;
    return e;
}

CThostFtdcDepthMarketDataField benchTick(double last, int volume)
{
    CThostFtdcDepthMarketDataField r{};
    std::strcpy(r.InstrumentID, "rb2410");
    r.LastPrice = last;
    r.BidPrice1 = last - 1;
    r.AskPrice1 = last + 1;
    r.Volume = volume;
    return r;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 10;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }

    OrderTestRig rig;
    rig.accounts.insert(QStringLiteral("8001"));
    actOrder engine{rig.context(), rig.road};
    QuoteSources quotes;
    test::ParkedHostDouble parkedHost;
    ParkedConditionContext c(rig.instruments, parkedHost);
    parkedHost.onSubmit = [&engine](const ChaseIntent &intent) {
        return engine.SubmitChaseOrder(intent).message;
    };
    parkedHost.clock = [](int) { return QStringLiteral("10:00:00"); };
    c.now = [] { return QDateTime(QDate(2025, 1, 6), QTime(10, 0)); };
    TEleParkedCondition store(std::move(c), quotes.subscriptions);
    for (int i = 0; i < 10000; ++i)
        store.AddLocalEntry(benchEntry(kBase - 1 - i % 1000, ParkedEntry::AtMost));

    TickMailbox mailbox;
    QObject board;
    std::atomic<int> shown{0};
    mailbox.subscribe(&board, [&](const CThostFtdcDepthMarketDataField &) { ++shown; });
    CoreLoop core;
    TickIntake intake(core, quotes.market, mailbox);
    core.start();
    intake.addConsumer(store);

    DeliveryTaps taps;
    Gateway gateway(rig.fake.table(), taps);
    gateway.callback().updateHooks([&intake](DeliveryHooks &hooks) {
        hooks.marketData = [&intake](const CThostFtdcDepthMarketDataField *record,
                                     const QString &) { intake.take(*record); };
    });
    gateway.registerCallback();

    // index = the tick that fired it (one insert per tick)
    const std::size_t total = std::size_t(rounds) * kPerRound;
    std::vector<Clock::time_point> delivered(total);
    std::vector<Clock::time_point> insertCalled(total);
    std::atomic<std::size_t> inserts{0};
    rig.fake.setCallObserver([&](const FakeTraderApi::Call &call) {
        if (call.name != QLatin1String("ReqNormalOrderInsert"))
            return;
        const std::size_t n = inserts.fetch_add(1);
        if (n < total)
            insertCalled[n] = Clock::now();
    });

    int afterHold = 0;
    int volume = 0;
    double price = kBase;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 1; i <= kPerRound; ++i)
            store.AddLocalEntry(benchEntry(price + i, ParkedEntry::AtLeast));
        const std::size_t first = std::size_t(round) * kPerRound;
        bool done = false;
        QTimer::singleShot(0, [&] {
            const Clock::time_point end = Clock::now() + std::chrono::milliseconds(500);
            std::thread library([&] {
                for (int i = 1; i <= kPerRound; ++i) {
                    delivered[first + std::size_t(i - 1)] = Clock::now();
                    rig.fake.deliverMarketData(benchTick(price + i, ++volume));
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
            std::this_thread::sleep_until(end); // the held GUI thread
            const Clock::time_point released = Clock::now();
            library.join();
            for (std::size_t n = first; n < first + kPerRound; ++n)
                afterHold += n >= inserts.load() || insertCalled[n] > released;
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        price += kPerRound;
        // let the board take the round's latest tick before the next hold
        QCoreApplication::processEvents();
    }
    core.stop();

    std::vector<double> micros;
    for (std::size_t n = 0; n < std::min(total, inserts.load()); ++n)
        micros.push_back(
            std::chrono::duration<double, std::micro>(insertCalled[n] - delivered[n]).count());
    std::printf("tick callback -> insert call, GUI thread held 500 ms per round (%d rounds, "
                "%zu inserts of %zu ticks, 10,000 other entries armed)\n",
                rounds, inserts.load(), total);
    std::printf("  median %.1f us   p99 %.1f us   max %.1f us   goal: under 1000 us\n",
                percentile(micros, 0.5), percentile(micros, 0.99), percentile(micros, 1.0));
    std::printf("  inserts after the hold ended: %d   board updates meanwhile: %d\n", afterHold,
                shown.load());
    // the latency is a figure to read (noisy on a loaded machine); a lost or late insert fails
    return inserts.load() == total && afterHold == 0 ? 0 : 1;
}
