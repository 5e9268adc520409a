// Deliveries for 100 accounts through the whole road: library threads call the callback,
// which queues them; the session worker drains the queues through the record stores, which
// stage the rows; the GUI thread applies each batch to the orders and pending-orders tables
// (sorted newest first, as the views show them).
//
// Reported: records per second through the pipeline, and the longest time one batch held the
// GUI thread ("max_gui_hold_ms"). BM_OrderThroughput pushes as fast as four library threads
// can; BM_PacedOrders delivers 20,000 records per second.

#include "gateway/DeliveryQueues.h"
#include "gateway/GatewayCallback.h"
#include "gateway/GbkText.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "records/AccountDirectory.h"
#include "records/RecordContext.h"
#include "records/RecordsConsumers.h"
#include "records/TEleAccountMoney.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"
#include "records/TEleTrade.h"
#include "records/TEleWeiTuo.h"
#include "session/worker/ThdAccount.h"

#include <QCoreApplication>
#include <QSortFilterProxyModel>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QHash>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace velmora;
using Clock = std::chrono::steady_clock;

// CPU time of the whole process (every thread), in seconds.
double processCpuSeconds()
{
    // Adds user and system time from getrusage for the whole process, converting each timeval to
    // seconds as tv_sec plus tv_usec/1e6.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

namespace {

constexpr int Accounts = 100;
// Each order yields this many records, so a run of N orders delivers N × 4 records.
constexpr int UpdatesPerOrder = 4; // accepted, partly filled, filled, ... as the library reports

std::atomic<std::int64_t> g_released{0};

// Installed as the table's FreeMessageData, so a release only counts; the envelopes themselves
// live in Deliveries.
void countRelease(void *)
{
    g_released.fetch_add(1, std::memory_order_relaxed);
}

// The envelopes and records the "library" hands over, prepared before the clock starts.
struct Deliveries
{
    // Envelope i points at records[i]. Neither vector may be resized after construction, or those
    // pointers dangle.
    std::vector<CThostFtdcOrderField> records;
    std::vector<MessageEnvelope> envelopes;
    std::vector<std::string> accountIds;
    std::vector<int> accountOf;

    explicit Deliveries(int orders)
    {
        for (int a = 0; a < Accounts; ++a)
            accountIds.push_back("80" + std::to_string(10000 + a));
        const int total = orders * UpdatesPerOrder;
        records.resize(size_t(total));
        envelopes.resize(size_t(total));
        accountOf.resize(size_t(total));
        static const char *const statuses[] = {"3", "1", "1", "0"};
        for (int i = 0; i < total; ++i) {
            // Record i belongs to order i/4 at step i%4, and the order belongs to account
            // order%100. For example, i = 406 gives order 101, step 2, account 1.
            const int order = i / UpdatesPerOrder;
            const int step = i % UpdatesPerOrder;
            const int account = order % Accounts;
            CThostFtdcOrderField &r = records[size_t(i)];
            std::memset(&r, 0, sizeof r);
            GbkText::write(r.InvestorID, QString::fromStdString(accountIds[size_t(account)]));
            // cu2601 to cu2612 by order%12+1, the same twelve instruments benchInstruments
            // registers.
            GbkText::write(r.InstrumentID,
                           QStringLiteral("cu26%1").arg(order % 12 + 1, 2, 10, QLatin1Char('0')));
            GbkText::write(r.OrderRef, QString::number(order + 1));
            // A field width of 12 right-aligns the number, padding spaces on the left, e.g. order
            // 0 gives six spaces then "100000".
            GbkText::write(r.OrderSysID, QStringLiteral("%1").arg(order + 100000, 12));
            GbkText::write(r.ExchangeID, QStringLiteral("SHFE"));
            GbkText::write(r.InsertTime, QStringLiteral("09:31:07"));
            GbkText::write(r.StatusMsg,
                           step == 3 ? QStringLiteral("全部成交") : QStringLiteral("未成交"));
            r.OrderStatus = statuses[step][0];
            r.Direction = order % 2 ? '1' : '0';
            r.CombOffsetFlag[0] = '0';
            r.CombHedgeFlag[0] = '1';
            r.ContingentCondition = '1'; // at once: no condition held at the exchange
            // Prices cycle through 71230 to 71279.
            r.LimitPrice = 71230 + order % 50;
            r.VolumeTotalOriginal = 4;
            r.VolumeTraded = step;
            r.VolumeTotal = 4 - step;
            r.FrontID = 1;
            // Each account gets its own SessionID (7 to 106) under FrontID 1.
            r.SessionID = 7 + account;
            envelopes[size_t(i)].Data = &r;
            envelopes[size_t(i)].IsLast = 1;
            accountOf[size_t(i)] = account;
        }
    }
    int size() const { return int(records.size()); }
};

// The accounts of the deliveries, all active; none is this terminal's own session.
class BenchAccounts : public AccountDirectory
{
public:
    // Every id is stored as active with the name 投资者 plus its index. find returns nullopt for any
    // id not given here.
    explicit BenchAccounts(const std::vector<std::string> &ids)
    {
        for (std::size_t a = 0; a < ids.size(); ++a) {
            const QString id = QString::fromStdString(ids[a]);
            m_ids.append(id);
            m_facts.insert(id, AccountFacts{true, 99, 99, QStringLiteral("投资者%1").arg(a)});
        }
    }
    std::optional<AccountFacts> find(const QString &id) const override
    {
        const auto it = m_facts.constFind(id);
        return it == m_facts.cend() ? std::nullopt : std::optional<AccountFacts>(*it);
    }
    QStringList activeAccounts() const override { return m_ids; }

private:
    QStringList m_ids;
    QHash<QString, AccountFacts> m_facts;
};

const TEleInstrument &benchInstruments()
{
    // A function-local static filled on the first call only; the count()==0 test makes later calls
    // return the same twelve instruments untouched.
    static TEleInstrument instruments;
    if (instruments.count() == 0) {
        for (int month = 1; month <= 12; ++month) {
            CThostFtdcInstrumentField record{};
            GbkText::write(record.InstrumentID,
                           QStringLiteral("cu26%1").arg(month, 2, 10, QLatin1Char('0')));
            GbkText::write(record.ExchangeID, QStringLiteral("SHFE"));
            record.PriceTick = 10;
            instruments.AddInstrument(&record);
        }
    }
    return instruments;
}

// Counts the order records the stores have finished (each record's last step).
class TakenCounter : public DeliveryConsumers
{
public:
    // Incremented on the session worker and read by the GUI thread in deliverAll.
    std::atomic<std::int64_t> taken{0};
    void finishOrderRecord() override { taken.fetch_add(1, std::memory_order_relaxed); }
};

// Member order matters. accounts is built before context, which keeps its address. The models and
// stores are built before the constructor binds them. counter and every store come before the
// RecordsConsumers that refers to them.
struct Pipeline
{
    // Value-initialised table in which only FreeMessageData is filled in, by the constructor.
    TraderApiTable api{};
    SessionFlags flags;
    DeliveryQueues queues;
    ArrivalClock arrivals;
    DeliveryTaps taps;
    std::unique_ptr<TThostControl> control;
    std::unique_ptr<GatewayCallback> callback;
    BenchAccounts accounts;
    RecordContext context{&accounts, &benchInstruments()};
    RecordTableModel orders{GridCatalog::columns(GridId::WeiTuo)};
    RecordTableModel pending{GridCatalog::columns(GridId::GuaDan)};
    RecordTableModel tradeDetails{GridCatalog::columns(GridId::ChengJiaoDetail)};
    RecordTableModel tradeTotals{GridCatalog::columns(GridId::ChengJiaoCollect)};
    RecordTableModel positionTotals{GridCatalog::columns(GridId::ChiCangCollect)};
    RecordTableModel positionDetails{GridCatalog::columns(GridId::ChiCangDetail)};
    RecordTableModel combinations{GridCatalog::columns(GridId::ChiCangGroup)};
    RecordTableModel funds{GridCatalog::columns(GridId::Money)};
    QSortFilterProxyModel ordersShown;
    QSortFilterProxyModel pendingShown;
    TEleWeiTuo orderStore{context};
    TEleTrade tradeStore{context};
    TElePosition positionStore{context};
    TEleComb combinationStore{context};
    TEleAccountMoney fundsStore{context};
    TakenCounter counter;
    RecordsConsumers store{orderStore,       tradeStore, positionStore,
                           combinationStore, fundsStore, &counter};
    std::unique_ptr<ThdAccount> worker;

    explicit Pipeline(const std::vector<std::string> &accountIds) : accounts(accountIds)
    {
        orderStore.bindModels(&orders, &pending);
        tradeStore.bindModels(&tradeDetails, &tradeTotals);
        positionStore.bindModels(&positionTotals, &positionDetails);
        combinationStore.bindModel(&combinations);
        fundsStore.bindModel(&funds);
        api.FreeMessageData = &countRelease;
        // Both flags are set before the control, callback and worker that take flags are built.
        flags.mainWindowShown = true;
        flags.startupDone = true;
        control = std::make_unique<TThostControl>(&api, flags);
        callback = std::make_unique<GatewayCallback>(*control, flags, queues, arrivals, taps);
        // Each proxy sorts descending on RecordIndexRole before its source is attached, so rows
        // appear in that order from the first batch.
        for (auto *shown : {&ordersShown, &pendingShown}) {
            shown->setSortRole(RecordTableModel::RecordIndexRole);
            shown->sort(0, Qt::DescendingOrder);
        }
        ordersShown.setSourceModel(&orders);
        pendingShown.setSourceModel(&pending);
        // The worker releases each drained envelope through the control and is parented to the
        // application object.
        worker = std::make_unique<ThdAccount>(
            queues, flags, store,
            [this](MessageEnvelope *envelope) { control->FreeMessageData(envelope); },
            QCoreApplication::instance());
        worker->start();
    }
    // The worker is stopped, with a five-second limit, before any member it reads from is
    // destroyed.
    ~Pipeline() { worker->stop(std::chrono::seconds(5)); }
};

// Library threads: each delivers its share of the records; `perSecond` 0 = as fast as it can.
void deliverAll(Pipeline &pipeline, Deliveries &deliveries, int threads, int perSecond)
{
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t) {
        producers.emplace_back([&, t] {
            const auto start = Clock::now();
            int sent = 0;
            // Thread t takes records t, t+threads, and so on. With four threads and four updates
            // per order, each step of an order goes to a different thread, so one order's updates
            // can arrive in any order.
            for (int i = t; i < deliveries.size(); i += threads) {
                pipeline.callback->deliver(
                    KindOrder, &deliveries.envelopes[size_t(i)],
                    deliveries.accountIds[size_t(deliveries.accountOf[size_t(i)])].c_str());
                ++sent;
                // Every 50 records, a thread sleeps until start + sent × 1e6 × threads / perSecond
                // microseconds. At 20,000 per second over four threads, 50 records are due 10 ms
                // after the start.
                if (perSecond > 0 && sent % 50 == 0) {
                    const auto due =
                        start + std::chrono::microseconds(std::int64_t(sent) * 1000000 * threads /
                                                          perSecond);
                    std::this_thread::sleep_until(due);
                }
            }
        });
    }
    // The GUI thread runs its event loop until every record is in the tables.
    const std::int64_t expected = deliveries.size();
    // Both conditions are needed: stores finish records on the worker before the GUI thread has
    // applied the batch that holds their rows. WaitForMoreEvents blocks until the worker posts
    // something.
    while (pipeline.counter.taken.load() < expected ||
           pipeline.orders.rowCount() < expected / UpdatesPerOrder)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Producers are joined before their std::thread objects are destroyed.
    for (auto &producer : producers)
        producer.join();
}

void run(benchmark::State &state, int orders, int perSecond)
{
    double seconds = 0;
    std::int64_t records = 0;
    double maxHoldMs = 0;
    double cpu = 0;
    for (auto _ : state) {
        // Input and pipeline are built before the clock starts and destroyed after it stops, so
        // neither is timed.
        Deliveries deliveries(orders);
        Pipeline pipeline(deliveries.accountIds);
        const auto start = Clock::now();
        const double cpuStart = processCpuSeconds();
        deliverAll(pipeline, deliveries, 4, perSecond);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        cpu += processCpuSeconds() - cpuStart;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        records += deliveries.size();
        // Keeps the worst batch hold seen over all iterations.
        maxHoldMs = std::max(
            maxHoldMs,
            std::chrono::duration<double, std::milli>(pipeline.worker->longestGuiHold()).count());
        // Four updates per order must still collapse into one row per order.
        if (pipeline.orders.rowCount() != orders)
            state.SkipWithError("not one row per order");
    }
    // Total records over total measured seconds, across all iterations.
    state.counters["records_per_s"] = benchmark::Counter(double(records) / seconds);
    state.counters["max_gui_hold_ms"] = maxHoldMs;
    // Load-independent cost: CPU microseconds of all threads per record.
    state.counters["cpu_us_per_record"] = cpu * 1e6 / double(records);
    state.SetItemsProcessed(records);
}

void BM_OrderThroughput(benchmark::State &state)
{
    run(state, int(state.range(0)), 0);
}
// 25,000 orders make 100,000 records per iteration, repeated three times.
BENCHMARK(BM_OrderThroughput)
    ->Arg(25000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_PacedOrders(benchmark::State &state)
{
    run(state, int(state.range(0)), 20000);
}
// 40,000 records at 20,000 per second: two seconds of a busy market.
BENCHMARK(BM_PacedOrders)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
