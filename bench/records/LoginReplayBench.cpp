// The login replay of a full terminal: 100 accounts, each with 500 orders, 500 trades and 20
// positions, delivered into the queues and drained by the session worker through the record
// stores into every grid model. Reports wall time, the longest hold of the GUI thread and the
// process's peak memory.
#include "gateway/DeliveryQueues.h"
#include "gateway/GbkText.h"
#include "gateway/SessionFlags.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "records/RecordContext.h"
#include "records/RecordsConsumers.h"
#include "records/TEleAccountMoney.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"
#include "records/TEleTrade.h"
#include "records/TEleWeiTuo.h"
#include "session/worker/ThdAccount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Each account yields 1 fund record, 500 orders, 500 trades and 3 × 20 position records. That is
// 1061 deliveries per account and 106100 in all.
constexpr int kAccounts = 100;
constexpr int kOrders = 500;
constexpr int kTrades = 500;
constexpr int kPositions = 20;
// Orders with i = 0, 10, … 490 count as working. That gives 50 per account and 5000 in total,
// which is the pending-grid target in done().
constexpr int kWorkingEvery = 10; // one order in ten is still working at the exchange

// Indexed in parallel with kExchanges. kInstrumentCount must equal the length of both arrays, and
// kPositions must not exceed it, because positions index these arrays directly by p.
const char *const kInstruments[] = {"IF2501", "IF2502", "IC2501", "IH2501", "T2503",
                                    "rb2505", "cu2502", "al2502", "ag2506", "au2506",
                                    "m2505",  "y2505",  "p2505",  "i2505",  "j2505",
                                    "SR505",  "CF505",  "TA505",  "MA505",  "FG505"};
const char *const kExchanges[] = {"CFFEX", "CFFEX", "CFFEX", "CFFEX", "CFFEX", "SHFE", "SHFE",
                                  "SHFE",  "SHFE",  "SHFE",  "DCE",   "DCE",   "DCE",  "DCE",
                                  "DCE",   "CZCE",  "CZCE",  "CZCE",  "CZCE",  "CZCE"};
constexpr int kInstrumentCount = 20;

// N is deduced from the target array, so each fixed-size record field is filled through
// GbkText::write without passing a size.
template<std::size_t N>
void put(char (&field)[N], const std::string &text)
{
    GbkText::write(field, QString::fromStdString(text));
}

// Serves ids 80000 to 80099, the same ids Replay uses in its records and delivery items.
class BenchAccounts : public AccountDirectory
{
public:
    BenchAccounts()
    {
        for (int a = 0; a < kAccounts; ++a) {
            const QString id = QString::number(80000 + a);
            m_ids.append(id);
            m_facts.insert(id, AccountFacts{true, 1, 9999, QStringLiteral("投资者%1").arg(a)});
        }
    }
    std::optional<AccountFacts> find(const QString &id) const override
    {
        const auto it = m_facts.constFind(id);
        // An id outside the directory gives nullopt.
        return it == m_facts.cend() ? std::nullopt : std::optional<AccountFacts>(*it);
    }
    QStringList activeAccounts() const override { return m_ids; }

private:
    QStringList m_ids;
    QHash<QString, AccountFacts> m_facts;
};

// Every record of the replay with its envelope, owned here for the whole run.
struct Replay
{
    // Filled completely before any add() call. add() stores c_str() pointers into these strings,
    // and a later push_back could reallocate the vector and move the strings.
    std::vector<std::string> accountIds;
    // The records are kept in deques because emplace_back on a deque never invalidates references
    // to earlier elements. This keeps the record and envelope addresses held by deliveries valid
    // while more records are added.
    std::deque<CThostFtdcOrderField> orders;
    std::deque<CThostFtdcTradeField> trades;
    std::deque<TradeSummaryField> tradeSummaries;
    std::deque<PositionSummaryField> positions;
    std::deque<CThostFtdcInvestorPositionDetailField> details;
    std::deque<CThostFtdcTradingAccountField> funds;
    std::deque<MessageEnvelope> envelopes;
    std::vector<std::pair<int, DeliveryItem>> deliveries;
    int pendingRows = 0;

    // Each call appends one envelope that points at the record, with IsLast marking the last
    // record of this account for this queue. It then queues the pair (queue, envelope plus account
    // id) in delivery order.
    template<class Record>
    void add(int queue, const Record *record, int account, bool last)
    {
        MessageEnvelope &envelope = envelopes.emplace_back();
        envelope = MessageEnvelope{};
        // The const_cast is needed because Data takes a non-const pointer, while Replay is held as
        // a static const in BM_LoginReplay.
        envelope.Data = const_cast<Record *>(record);
        envelope.IsLast = last ? 1 : 0;
        deliveries.push_back({queue, DeliveryItem{&envelope, accountIds[size_t(account)].c_str()}});
    }

    Replay()
    {
        for (int a = 0; a < kAccounts; ++a)
            accountIds.push_back(std::to_string(80000 + a));
        for (int a = 0; a < kAccounts; ++a) {
            const std::string &id = accountIds[size_t(a)];
            CThostFtdcTradingAccountField &f = funds.emplace_back();
            f = {};
            put(f.AccountID, id);
            f.DynamicFund = 1e6 + a;
            // The single fund record of each account comes first and is therefore its own last
            // record.
            add(DeliveryQueues::Funds, &f, a, true);
            for (int i = 0; i < kOrders; ++i) {
                const int instrument = i % kInstrumentCount;
                CThostFtdcOrderField &o = orders.emplace_back();
                o = {};
                put(o.InvestorID, id);
                put(o.InstrumentID, kInstruments[instrument]);
                put(o.ExchangeID, kExchanges[instrument]);
                put(o.OrderRef, std::to_string(i + 1));
                put(o.OrderSysID, "  " + std::to_string(a * 100000 + i));
                put(o.UserID, id);
                put(o.InsertTime, "09:30:00");
                // StatusMsg and OrderStatus follow the same i % kWorkingEvery test, so the text
                // and the status code always agree.
                put(o.StatusMsg, i % kWorkingEvery == 0 ? "未成交" : "全部成交");
                put(o.ProductID, std::string(kInstruments[instrument]).substr(0, 2));
                o.OrderPriceType = '2';
                o.Direction = char('0' + i % 2);
                o.CombOffsetFlag[0] = '0';
                o.CombHedgeFlag[0] = '1';
                o.ContingentCondition = '1';
                o.LimitPrice = 3500 + i;
                o.VolumeTotalOriginal = 2;
                o.OrderStatus = i % kWorkingEvery == 0 ? '3' : '0';
                o.FrontID = 1;
                o.SessionID = 5; // an earlier session: the replay stays silent
                o.SequenceNo = i;
                add(DeliveryQueues::Orders, &o, a, i == kOrders - 1);
                pendingRows += i % kWorkingEvery == 0 ? 1 : 0;
            }
            for (int i = 0; i < kTrades; ++i) {
                const int instrument = i % kInstrumentCount;
                CThostFtdcTradeField &t = trades.emplace_back();
                t = {};
                put(t.InvestorID, id);
                put(t.AccountID, id);
                put(t.InstrumentID, kInstruments[instrument]);
                put(t.ExchangeID, kExchanges[instrument]);
                put(t.TradeID, std::to_string(a * 100000 + i));
                // Trade i carries the same OrderSysID as order i of the same account, leading
                // spaces included.
                put(t.OrderSysID, "  " + std::to_string(a * 100000 + i));
                put(t.TradeTime, "09:30:01");
                t.Direction = char('0' + i % 2);
                t.OffsetFlag = '0';
                t.HedgeFlag = '1';
                t.Price = 3500 + i;
                t.Volume = 2;
                add(DeliveryQueues::Trades, &t, a, i == kTrades - 1);
            }
            for (int p = 0; p < kPositions; ++p) {
                TradeSummaryField &s = tradeSummaries.emplace_back();
                s = {};
                // Here p indexes the instrument arrays directly, so each account has one summary,
                // one position and one detail per instrument.
                put(s.InstrumentID, kInstruments[p]);
                put(s.ExchangeID, kExchanges[p]);
                put(s.AccountID, id);
                s.Direction = char('0' + p % 2);
                s.OffsetFlag = '0';
                s.HedgeFlag = '1';
                s.Volume = 50;
                add(DeliveryQueues::TradeSummaries, &s, a, p == kPositions - 1);

                PositionSummaryField &ps = positions.emplace_back();
                ps = {};
                put(ps.InstrumentID, kInstruments[p]);
                put(ps.ExchangeID, kExchanges[p]);
                ps.Direction = char('0' + p % 2);
                ps.HedgeFlag = '1';
                ps.TotalPosition = 10;
                add(DeliveryQueues::PositionSummaries, &ps, a, p == kPositions - 1);

                CThostFtdcInvestorPositionDetailField &d = details.emplace_back();
                d = {};
                put(d.InstrumentID, kInstruments[p]);
                put(d.ExchangeID, kExchanges[p]);
                put(d.TradeID, std::to_string(a * 100000 + p));
                d.Direction = char('0' + p % 2);
                d.HedgeFlag = '1';
                d.Volume = 10;
                add(DeliveryQueues::PositionDetails, &d, a, p == kPositions - 1);
            }
        }
    }
};

// CPU time of every thread of the process: on a shared machine this, not the wall time, says
// what the replay costs.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Adds seconds and microseconds in milliseconds. For example, tv_sec = 2 and tv_usec = 500000
    // give 2500.
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long peakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, and integer division by 1024 truncates to whole
    // megabytes. The figure is the peak over the whole process, including the static Replay and
    // any earlier iterations.
    return usage.ru_maxrss / 1024;
}

void BM_LoginReplay(benchmark::State &state)
{
    // The statics survive across iterations. The count check fills the instrument table only on
    // the first call.
    static const Replay replay;
    static BenchAccounts accounts;
    static TEleInstrument instruments;
    if (instruments.count() == 0) {
        for (int i = 0; i < kInstrumentCount; ++i) {
            CThostFtdcInstrumentField record{};
            put(record.InstrumentID, kInstruments[i]);
            put(record.ExchangeID, kExchanges[i]);
            record.PriceTick = i % 2 ? 0.2 : 1.0;
            instruments.AddInstrument(&record);
        }
    }
    double longestHoldMs = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The context, the stores, the models, the queues and the worker are rebuilt each
        // iteration with timing paused, so each replay starts from empty grids.
        RecordContext context(&accounts, &instruments);
        RecordTableModel orders(GridCatalog::columns(GridId::WeiTuo));
        RecordTableModel pending(GridCatalog::columns(GridId::GuaDan));
        RecordTableModel tradeDetails(GridCatalog::columns(GridId::ChengJiaoDetail));
        RecordTableModel tradeTotals(GridCatalog::columns(GridId::ChengJiaoCollect));
        RecordTableModel positionTotals(GridCatalog::columns(GridId::ChiCangCollect));
        RecordTableModel positionDetails(GridCatalog::columns(GridId::ChiCangDetail));
        RecordTableModel combinations(GridCatalog::columns(GridId::ChiCangGroup));
        RecordTableModel funds(GridCatalog::columns(GridId::Money));
        TEleWeiTuo orderStore(context);
        TEleTrade tradeStore(context);
        TElePosition positionStore(context);
        TEleComb combinationStore(context);
        TEleAccountMoney fundsStore(context);
        orderStore.bindModels(&orders, &pending);
        tradeStore.bindModels(&tradeDetails, &tradeTotals);
        positionStore.bindModels(&positionTotals, &positionDetails);
        combinationStore.bindModel(&combinations);
        fundsStore.bindModel(&funds);
        RecordsConsumers consumers(orderStore, tradeStore, positionStore, combinationStore,
                                   fundsStore);
        DeliveryQueues queues;
        SessionFlags flags;
        // Every delivery is queued before the worker starts, so the worker drains a full backlog.
        for (const auto &[queue, item] : replay.deliveries)
            queues.append(queue, item);
        QObject guiContext;
        ThdAccount::Options options;
        // The 1 ms waits keep the worker's polling delays small next to the replay itself.
        options.mainWindowPoll = std::chrono::milliseconds(1);
        options.roundPause = std::chrono::milliseconds(1);
        // The release callback does nothing because Replay owns every record and envelope for the
        // whole run.
        ThdAccount worker(
            queues, flags, consumers, [](MessageEnvelope *) {}, &guiContext, options);
        // The expected row counts are 50000 orders, 50000 trade details, 2000 each for position
        // totals, position details and trade totals, 100 funds and 5000 pending rows.
        const auto done = [&] {
            return orders.rowCount() == kAccounts * kOrders &&
                   tradeDetails.rowCount() == kAccounts * kTrades &&
                   positionTotals.rowCount() == kAccounts * kPositions &&
                   positionDetails.rowCount() == kAccounts * kPositions &&
                   tradeTotals.rowCount() == kAccounts * kPositions &&
                   funds.rowCount() == kAccounts && pending.rowCount() == replay.pendingRows;
        };
        const double cpuBefore = processCpuMs();
        state.ResumeTiming();

        // Set before start() so the worker finds the main window already shown.
        flags.mainWindowShown = true;
        worker.start();
        QEventLoop loop;
        QTimer poll;
        // Checks done() every millisecond from this thread's event loop and quits as soon as every
        // grid holds its full count.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(1);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit); // a stuck run fails, not hangs
        loop.exec();

        state.PauseTiming();
        // Only the span from just before the replay starts to just after the loop ends is added to
        // cpuMs.
        cpuMs += processCpuMs() - cpuBefore;
        if (!done())
            state.SkipWithError("the replay did not reach every grid");
        // The worker is stopped with timing paused, and its longest GUI hold is read after the
        // stop.
        worker.stop();
        longestHoldMs =
            std::max(longestHoldMs,
                     std::chrono::duration<double, std::milli>(worker.longestGuiHold()).count());
        state.ResumeTiming();
    }
    state.counters["records"] = double(replay.deliveries.size());
    // Divides by the iteration count, so with 3 iterations the counter is the mean CPU cost of one
    // replay.
    state.counters["cpu_ms_per_replay"] = cpuMs / double(state.iterations());
    state.counters["longest_gui_hold_ms"] = longestHoldMs;
    state.counters["peak_rss_MB"] = double(peakRssMegabytes());
}
// Wall time is reported because the work runs on the worker thread, so the main thread's CPU time
// would miss most of it. Three iterations bound the run length.
BENCHMARK(BM_LoginReplay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace velmora
