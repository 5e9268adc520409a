// A trading day's load on the whole terminal: the real start-up, login and main window (offscreen)
// against the simulated broker, whose load hook (simEmitRecords) pushes order and trade records
// that travel the terminal's own road: the library's reply thread -> the callback -> the
// delivery queues -> the session worker -> the hand-over to the GUI thread -> the orders and
// trades stores -> the grid models the main window shows through its sorted views.
//
// The feed (default: 100 accounts, 20,000 records a second, 10 minutes):
// - Every account has a fixed pool of 50 order references (front 2 and a session of its own:
//   orders of other terminals, so no status line or notice is due). Each order record moves one
//   reference a step along the cycle working -> partly filled -> filled -> working again ->
//   cancelled, and on round. The orders grid keeps one row per reference; the pending-orders grid
//   gains a row when a reference starts working and loses it when it is filled or cancelled.
// - Every account has a fixed pool of 50 trade numbers; each trade record takes the next number
//   and replaces that trade's row (the trades grid keys trades by number).
// - Three order records to one trade, spread evenly over the accounts in steps of 100 ms.
// So after the first few seconds the records held are bounded (5,000 orders, at most 5,000
// pending orders, 5,000 trades): memory that still grows after the first minute is a leak, not
// data. Reported: the resident memory (VmRSS) and the rows held after minute 1 and at the end,
// and their ratio.
//
// The GUI thread is timed event by event (QApplication::notify): every step the thread takes
// from its queue, the session worker's hand-overs (queued calls to the application object) apart
// from the rest (painting, timers, input). Reported: the longest step and percentiles.
//
// Then a burst: 100,000 records at once (1,000 per account, three quarters new working orders,
// a quarter new trades). Reported: the longest GUI step while the burst drains, and the time
// from the burst until every row is in its grid.
//
// Process CPU is reported whole and split by thread: the simulated broker's threads (named
// "sim-*"; its reply thread also runs the terminal's callback, which only queues), the feed's
// own thread ("load-feed") and the terminal (every other thread).
//
// Usage: bench_load_pipeline [--minutes N] [--rate R] [--accounts A] [--burst B] [--busy]
// [--explain] (--busy keeps one core busy with a spinning child process during the run and the
// burst, as other work on a trader's desktop would; --explain names every GUI step over 16 ms
// on stderr).
// Runs with QT_QPA_PLATFORM=offscreen unless told otherwise; finds libtraderapi.so beside itself
// or through VELMORA_TRADERAPI.
#include "app/Application.h"
#include "config/MachineKey.h"
#include "forms/TfrmMain.h"
#include "gateway/GbkText.h"
#include "gateway/LibraryLoader.h"
#include "gateway/ThostRecords.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "session/Prompter.h"
#include "session/TAccount.h"
#include "session/TAccountlist.h"
#include "session/TFrmLogin.h"
#include "session/TfrmConfirmSettlement.h"
#include "session/worker/ThdAccount.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace velmora;
using Clock = std::chrono::steady_clock;

namespace {

// ---------------------------------------------------------------------------------------------
// Figures

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The heap the program holds (allocated and not yet freed), in kB: unlike the resident size it
// does not count memory the allocator keeps after a peak, so growth here is memory still held.
long heapInUseKilobytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return long((heap.uordblks + heap.hblkhd) / 1024);
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of every thread of the process, by thread id, with the thread's name.
struct ThreadCpu
{
    std::string name;
    double seconds = 0;
};

std::map<int, ThreadCpu> threadCpuSeconds()
{
    std::map<int, ThreadCpu> threads;
    const long ticks = sysconf(_SC_CLK_TCK);
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid) + QStringLiteral("/stat"));
        QFile comm(tasks.filePath(tid) + QStringLiteral("/comm"));
        if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // Fields after the name in parentheses (which may hold blanks): utime and stime are
        // the 12th and 13th.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        ThreadCpu cpu;
        cpu.name = comm.readAll().trimmed().toStdString();
        cpu.seconds = double(fields[11].toLongLong() + fields[12].toLongLong()) / double(ticks);
        threads[tid.toInt()] = cpu;
    }
    return threads;
}

// Process CPU between two readings, split into the simulated broker's threads, the feed's
// thread and the terminal's.
struct CpuShares
{
    double broker = 0;
    double feed = 0;
    double terminal = 0;
};

CpuShares cpuSharesBetween(const std::map<int, ThreadCpu> &before,
                           const std::map<int, ThreadCpu> &after)
{
    CpuShares shares;
    for (const auto &[tid, cpu] : after) {
        const auto earlier = before.find(tid);
        const double used = cpu.seconds - (earlier != before.end() ? earlier->second.seconds : 0);
        if (cpu.name.rfind("sim-", 0) == 0)
            shares.broker += used;
        else if (cpu.name.rfind("load-", 0) == 0)
            shares.feed += used;
        else
            shares.terminal += used;
    }
    return shares;
}

// Another process keeping one core busy (a spinning child), for as long as the object lives.
class BusyCore
{
public:
    BusyCore()
    {
        m_child = fork();
        if (m_child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        if (m_child < 0)
            std::fprintf(stderr, "load harness: no busy child process\n");
    }
    ~BusyCore()
    {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
    }
    BusyCore(const BusyCore &) = delete;
    BusyCore &operator=(const BusyCore &) = delete;

private:
    pid_t m_child = -1;
};

// Durations of GUI-thread steps: a histogram of 10-microsecond buckets up to 2 s.
class StepTimes
{
public:
    void add(Clock::duration step)
    {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(step).count();
        const std::size_t bucket =
            std::min<std::size_t>(std::size_t(us / 10), m_buckets.size() - 1);
        ++m_buckets[bucket];
        ++m_count;
        m_total += step;
        m_longest = std::max(m_longest, step);
        if (step > std::chrono::milliseconds(16))
            ++m_over16;
    }
    void reset() { *this = StepTimes(); }
    std::uint64_t count() const { return m_count; }
    std::uint64_t over16ms() const { return m_over16; }
    double totalMs() const { return std::chrono::duration<double, std::milli>(m_total).count(); }
    double longestMs() const
    {
        return std::chrono::duration<double, std::milli>(m_longest).count();
    }
    double percentileMs(double p) const
    {
        if (m_count == 0)
            return 0;
        const auto wanted = std::uint64_t(double(m_count) * p / 100.0);
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < m_buckets.size(); ++i) {
            seen += m_buckets[i];
            if (seen > wanted)
                return double(i + 1) * 0.01;
        }
        return longestMs();
    }
    void print(const char *name) const
    {
        std::printf("  %-22s steps %10llu  p50 %7.2f ms  p99 %7.2f ms  p99.9 %7.2f ms  longest "
                    "%7.2f ms  over 16 ms: %llu\n",
                    name, static_cast<unsigned long long>(m_count), percentileMs(50),
                    percentileMs(99), percentileMs(99.9), longestMs(),
                    static_cast<unsigned long long>(m_over16));
    }

private:
    std::vector<std::uint64_t> m_buckets = std::vector<std::uint64_t>(200000, 0);
    std::uint64_t m_count = 0;
    std::uint64_t m_over16 = 0;
    Clock::duration m_longest{};
    Clock::duration m_total{};
};

// The application with every outermost event timed: a step of the GUI thread is one event
// taken from its queue and handled to the end.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // Queued calls to this object are the session worker's hand-overs.
    QObject *handOverTarget = nullptr;
    // Every step over 16 ms is named on stderr (--explain).
    bool explain = false;
    StepTimes handOvers;
    StepTimes others;
    // The same steps in CPU time of the GUI thread: on a busy machine the wall time of a step
    // also holds the time other processes had the core.
    StepTimes handOverWork;
    StepTimes otherWork;
    // Of the other events, the window's repaints (one update request paints every widget
    // that changed), in GUI-thread CPU.
    StepTimes paintWork;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        const bool handOver = event->type() == QEvent::MetaCall && receiver == handOverTarget &&
                              handOverTarget != nullptr;
        // Named before the event runs: it may delete its receiver.
        const char *receiverName = explain ? receiverClass(receiver) : "";
        const char *typeName = explain ? eventName(event->type()) : "";
        ++m_depth;
        const auto cpuStarted = threadCpu();
        const auto started = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        const auto held = Clock::now() - started;
        const auto worked = threadCpu() - cpuStarted;
        --m_depth;
        (handOver ? handOvers : others).add(held);
        (handOver ? handOverWork : otherWork).add(worked);
        if (event->type() == QEvent::UpdateRequest)
            paintWork.add(worked);
        if (explain && held > std::chrono::milliseconds(16))
            std::fprintf(stderr, "slow step %.2f ms: %s to %s (%s)\n",
                         std::chrono::duration<double, std::milli>(held).count(),
                         handOver ? "hand-over" : "event", receiverName, typeName);
        return handled;
    }
    void resetTimes()
    {
        handOvers.reset();
        others.reset();
        handOverWork.reset();
        otherWork.reset();
        paintWork.reset();
    }
    void printTimes() const
    {
        handOvers.print("worker hand-overs");
        handOverWork.print("  (GUI thread CPU)");
        others.print("other events");
        otherWork.print("  (GUI thread CPU)");
        paintWork.print("  repaints (CPU)");
        std::printf("  %-22s %.0f ms of GUI-thread CPU in all\n", "  repaints",
                    paintWork.totalMs());
    }

private:
    static Clock::duration threadCpu()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(now.tv_sec) +
                                                           std::chrono::nanoseconds(now.tv_nsec));
    }
    static const char *receiverClass(QObject *receiver)
    {
        if (!receiver)
            return "-";
        // A plain QObject says little: name its parent too.
        if (receiver->metaObject() == &QObject::staticMetaObject && receiver->parent()) {
            static thread_local std::string named;
            named = "QObject";
            for (QObject *up = receiver->parent(); up; up = up->parent())
                named += std::string(" in ") + up->metaObject()->className();
            return named.c_str();
        }
        return receiver->metaObject()->className();
    }
    static const char *eventName(QEvent::Type type)
    {
        static thread_local char number[16];
        switch (type) {
        case QEvent::MetaCall:
            return "queued call";
        case QEvent::Timer:
            return "timer";
        case QEvent::UpdateRequest:
            return "paint";
        case QEvent::LayoutRequest:
            return "layout";
        default:
            std::snprintf(number, sizeof number, "event %d", int(type));
            return number;
        }
    }

    int m_depth = 0;
};

// Message boxes answered "no" at once, counted.
class CountingPrompter : public Prompter
{
public:
    int boxes = 0;
    QString last;

    void information(const QString &text, const QString &) override { note(text); }
    void error(const QString &text, const QString &) override { note(text); }
    bool okCancel(const QString &text, const QString &) override { return note(text); }
    bool yesNo(const QString &text, const QString &) override { return note(text); }
    Answer orderList(const QString &text, const QString &) override { return {note(text), false}; }
    Answer cancelDialog(const QString &text) override { return {note(text), false}; }

private:
    bool note(const QString &text)
    {
        ++boxes;
        last = text;
        return false;
    }
};

// ---------------------------------------------------------------------------------------------
// The simulated broker's control functions

struct Sim
{
    LibraryLoader loader;
    void (*reset)() = nullptr;
    void (*setManualClock)(int) = nullptr;
    int (*setTime)(const char *) = nullptr;
    int (*setTickRate)(double) = nullptr;
    int (*findInstrument)(const char *, int, char *, int) = nullptr;
    int (*emitRecords)(const char *, int, const void *, int, int) = nullptr;
    struct Counters
    {
        std::int64_t allocated, released, dropped, invalidFrees, outstanding;
    };
    void (*getCounters)(Counters *) = nullptr;

    bool load()
    {
        if (!loader.load())
            return false;
        const auto get = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(loader.resolve(name));
            return fn != nullptr;
        };
        return get(reset, "simReset") && get(setManualClock, "simSetManualClock") &&
               get(setTime, "simSetTime") && get(setTickRate, "simSetTickRate") &&
               get(findInstrument, "simFindInstrument") && get(emitRecords, "simEmitRecords") &&
               get(getCounters, "simGetEnvelopeCounters");
    }
    Counters counters() const
    {
        Counters c{};
        getCounters(&c);
        return c;
    }
    QString instrument(const char *product) const
    {
        char buffer[64] = {};
        return findInstrument(product, 0, buffer, int(sizeof buffer)) > 0
                   ? QString::fromLatin1(buffer)
                   : QString();
    }
};

// ---------------------------------------------------------------------------------------------
// The feed

struct Instrument
{
    QString code;
    QString exchange;
    double base;
    double tick;
};

constexpr int kOrderPool = 50;
constexpr int kTradePool = 50;
constexpr int kCycle = 5;
constexpr char kStatuses[kCycle] = {'3', '1', '0', '3', '5'};
constexpr int kTraded[kCycle] = {0, 2, 4, 0, 0};
const char16_t *const kStatusTexts[kCycle] = {u"未成交", u"部分成交", u"全部成交", u"未成交",
                                              u"已撤单"};

class AccountFeed
{
public:
    AccountFeed(int index, const QString &id, const std::vector<Instrument> &instruments)
        : m_index(index), m_id(id.toStdString()), m_instruments(instruments)
    {}

    const char *id() const { return m_id.c_str(); }

    CThostFtdcOrderField nextOrder()
    {
        const int slot = m_orderTurn % kOrderPool;
        // References are spread over the cycle, so the working ones are always about three
        // in five.
        const int step = (m_orderTurn / kOrderPool + slot) % kCycle;
        ++m_orderTurn;
        m_lastStatus[std::size_t(slot)] = kStatuses[step];
        return order(QStringLiteral("9%1").arg(slot + 1, 5, 10, QLatin1Char('0')),
                     QStringLiteral("%1").arg((m_index + 1) * 100000 + slot, 12), slot,
                     kStatuses[step], kTraded[step], QString::fromUtf16(kStatusTexts[step]));
    }
    // References whose last record says the order still works: the rows the pending-orders
    // grid must show for this account once everything sent has arrived.
    int working() const
    {
        return int(std::count_if(m_lastStatus.begin(), m_lastStatus.end(),
                                 [](char s) { return s == '3' || s == '1'; }));
    }
    CThostFtdcTradeField nextTrade()
    {
        const int slot = m_tradeTurn % kTradePool;
        ++m_tradeTurn;
        return trade(QStringLiteral("L%1").arg(slot + 1), slot);
    }
    // Burst records: references and trade numbers never used by the cycle.
    CThostFtdcOrderField newOrder(int n)
    {
        return order(QStringLiteral("B%1").arg(n + 1),
                     QStringLiteral("%1").arg((m_index + 1) * 100000 + 50000 + n, 12), n, '3', 0,
                     QStringLiteral("未成交"));
    }
    CThostFtdcTradeField newTrade(int n) { return trade(QStringLiteral("B%1").arg(n + 1), n); }

private:
    const Instrument &instrumentOf(int slot) const
    {
        return m_instruments[std::size_t(slot) % m_instruments.size()];
    }

    CThostFtdcOrderField order(const QString &ref, const QString &sysId, int slot, char status,
                               int traded, const QString &statusText)
    {
        const Instrument &ins = instrumentOf(slot);
        CThostFtdcOrderField o{};
        const QString account = QString::fromStdString(m_id);
        GbkText::write(o.BrokerID, QStringLiteral("9999"));
        GbkText::write(o.InvestorID, account);
        GbkText::write(o.UserID, account);
        GbkText::write(o.InstrumentID, ins.code);
        GbkText::write(o.ExchangeID, ins.exchange);
        GbkText::write(o.OrderRef, ref);
        GbkText::write(o.OrderSysID, sysId);
        GbkText::write(o.InsertTime, QStringLiteral("10:00:00"));
        GbkText::write(o.TradingDay, QStringLiteral("20250106"));
        GbkText::write(o.InsertDate, QStringLiteral("20250106"));
        GbkText::write(o.StatusMsg, statusText);
        o.OrderPriceType = '2';
        o.Direction = slot % 2 ? '1' : '0';
        o.CombOffsetFlag[0] = '0';
        o.CombHedgeFlag[0] = '1';
        o.TimeCondition = '3';
        o.VolumeCondition = '1';
        o.ContingentCondition = '1';
        o.ForceCloseReason = '0';
        o.LimitPrice = ins.base + ins.tick * (slot % 20);
        o.VolumeTotalOriginal = 4;
        o.VolumeTraded = traded;
        o.VolumeTotal = status == '0' ? 0 : 4 - traded;
        o.OrderStatus = status;
        o.FrontID = 2;
        o.SessionID = 700000 + m_index;
        o.SequenceNo = ++m_sequence;
        return o;
    }

    CThostFtdcTradeField trade(const QString &tradeId, int slot)
    {
        const Instrument &ins = instrumentOf(slot);
        CThostFtdcTradeField t{};
        const QString account = QString::fromStdString(m_id);
        GbkText::write(t.BrokerID, QStringLiteral("9999"));
        GbkText::write(t.InvestorID, account);
        GbkText::write(t.AccountID, account);
        GbkText::write(t.UserID, account);
        GbkText::write(t.InstrumentID, ins.code);
        GbkText::write(t.ExchangeID, ins.exchange);
        GbkText::write(t.TradeID, tradeId);
        GbkText::write(t.OrderSysID, QStringLiteral("%1").arg((m_index + 1) * 100000 + slot, 12));
        GbkText::write(t.TradeTime, QStringLiteral("10:00:01"));
        GbkText::write(t.TradeDate, QStringLiteral("20250106"));
        GbkText::write(t.TradingDay, QStringLiteral("20250106"));
        t.Direction = slot % 2 ? '1' : '0';
        t.OffsetFlag = '0';
        t.HedgeFlag = '1';
        t.Price = ins.base + ins.tick * (slot % 20);
        t.Volume = 1 + m_tradeTurn % 3; // the replaced row changes
        t.SequenceNo = ++m_sequence;
        return t;
    }

    int m_index;
    std::string m_id;
    const std::vector<Instrument> &m_instruments;
    std::array<char, kOrderPool> m_lastStatus{};
    int m_orderTurn = 0;
    int m_tradeTurn = 0;
    int m_sequence = 0;
};

// Pushes the paced feed from its own thread until stopped.
class Feeder
{
public:
    Feeder(Sim &sim, std::vector<AccountFeed> &accounts, int perSecond)
        : m_sim(sim), m_accounts(accounts), m_perSecond(perSecond)
    {}
    ~Feeder() { stop(); }

    void start()
    {
        m_thread = std::thread([this] {
            pthread_setname_np(pthread_self(), "load-feed");
            run();
        });
    }
    void stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    std::int64_t sent() const { return m_sent.load(); }
    std::int64_t refused() const { return m_refused.load(); }

private:
    void run()
    {
        constexpr auto kStep = std::chrono::milliseconds(100);
        // Records per account per step, three orders to one trade; the remainder of a step is
        // carried so that the rate holds on average.
        const double perAccountStep =
            double(m_perSecond) / 10.0 / double(std::max<std::size_t>(m_accounts.size(), 1));
        double owed = 0;
        std::vector<CThostFtdcOrderField> orders;
        std::vector<CThostFtdcTradeField> trades;
        auto due = Clock::now();
        while (!m_stop.load()) {
            owed += perAccountStep;
            const int records = int(owed);
            owed -= records;
            const int tradeCount = records / 4;
            const int orderCount = records - tradeCount;
            for (AccountFeed &account : m_accounts) {
                orders.clear();
                trades.clear();
                for (int i = 0; i < orderCount; ++i)
                    orders.push_back(account.nextOrder());
                for (int i = 0; i < tradeCount; ++i)
                    trades.push_back(account.nextTrade());
                push(account.id(), KindOrder, orders.data(), int(sizeof(CThostFtdcOrderField)),
                     orderCount);
                push(account.id(), KindTrade, trades.data(), int(sizeof(CThostFtdcTradeField)),
                     tradeCount);
            }
            due += kStep;
            std::this_thread::sleep_until(due);
        }
    }
    void push(const char *account, int kind, const void *records, int size, int count)
    {
        if (count <= 0)
            return;
        if (m_sim.emitRecords(account, kind, records, size, count) == count)
            m_sent.fetch_add(count);
        else
            m_refused.fetch_add(count);
    }

    Sim &m_sim;
    std::vector<AccountFeed> &m_accounts;
    int m_perSecond;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_sent{0};
    std::atomic<std::int64_t> m_refused{0};
};

// ---------------------------------------------------------------------------------------------
// The terminal

bool waitFor(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

QAbstractButton *buttonCaptioned(QWidget *within, const QString &caption)
{
    for (QAbstractButton *b : within->findChildren<QAbstractButton *>()) {
        QString text = b->text();
        const qsizetype mark = text.indexOf(QStringLiteral("(&"));
        if (mark >= 0)
            text.truncate(mark);
        if (text.remove(QLatin1Char('&')).trimmed() == caption)
            return b;
    }
    return nullptr;
}

bool fail(const char *what)
{
    std::fprintf(stderr, "load harness: %s\n", what);
    return false;
}

// Logs every account in through the login window with real clicks and shows the main window.
bool startTerminal(Application &app, CountingPrompter &prompter, int accounts)
{
    if (!app.startAdditionHost() || !app.prepare())
        return fail("start-up failed");
    TFrmLogin *login = app.loginWindow();
    login->show();
    if (!QTest::qWaitForWindowExposed(login))
        return fail("login window not shown");
    auto *password = login->findChild<QLineEdit *>(QStringLiteral("edtPassword"));
    QAbstractButton *loginButton = buttonCaptioned(login, QStringLiteral("登录"));
    if (!password || !loginButton)
        return fail("login window without password field or button");
    QTest::mouseClick(password, Qt::LeftButton);
    QTest::keyClicks(password, QStringLiteral("531642"));
    QTest::mouseClick(loginButton, Qt::LeftButton);
    if (!waitFor([&] { return login->confirmationWindow() != nullptr; }, 180000)) {
        std::fprintf(stderr, "status: %s; last box: %s\n", qPrintable(login->statusText()),
                     qPrintable(prompter.last));
        return fail("no settlement confirmation");
    }
    QAbstractButton *confirm = buttonCaptioned(login->confirmationWindow(), QStringLiteral("确认"));
    if (!confirm)
        return fail("no 确认 button");
    QTest::mouseClick(confirm, Qt::LeftButton);
    if (!waitFor([&] { return login->result() == QDialog::Accepted; }, 180000))
        return fail("the login did not finish");

    app.createMainWindow();
    if (!app.wiringGaps().isEmpty())
        std::fprintf(stderr, "start-up left unwired: %s\n",
                     qPrintable(app.wiringGaps().join(QStringLiteral(", "))));
    app.mainWindow()->resize(1600, 1000);
    app.mainWindow()->show();
    if (!QTest::qWaitForWindowExposed(app.mainWindow()))
        return fail("main window not shown");
    auto *window = qobject_cast<TfrmMain *>(app.mainWindow());
    if (!waitFor(
            [&] {
                return window->model(GridId::Money)->rowCount() == accounts &&
                       window->model(GridId::HeYue)->rowCount() > 0;
            },
            180000))
        return fail("not every account has its funds row");
    return true;
}

struct Rows
{
    int orders = 0;
    int pending = 0;
    int trades = 0;
    int total() const { return orders + pending + trades; }
};

Rows rowsOf(TfrmMain &window)
{
    return Rows{window.model(GridId::WeiTuo)->rowCount(), window.model(GridId::GuaDan)->rowCount(),
                window.model(GridId::ChengJiaoDetail)->rowCount()};
}

struct Options
{
    double minutes = 10;
    int perSecond = 20000;
    int accounts = 100;
    int burst = 100000;
    bool explain = false;
    bool busy = false;
};

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--explain") {
            o.explain = true;
            continue;
        }
        if (name == "--busy") {
            o.busy = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "option %s wants a value\n", name.c_str());
            break;
        }
        const char *value = argv[++i];
        if (name == "--minutes")
            o.minutes = std::max(0.05, std::atof(value));
        else if (name == "--rate")
            o.perSecond = std::max(0, std::atoi(value));
        else if (name == "--accounts")
            o.accounts = std::clamp(std::atoi(value), 1, 100);
        else if (name == "--burst")
            o.burst = std::max(0, std::atoi(value));
        else
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
    }
    return o;
}

int runLoad(TimedApplication &qapp, const Options &options)
{
    Sim sim;
    if (!sim.load()) {
        std::fprintf(stderr, "the simulated library with its load hook is not loadable: %s\n",
                     qPrintable(sim.loader.errorString()));
        return 2;
    }
    sim.reset();
    sim.setManualClock(1);
    sim.setTime("2025-01-06 10:00:00");
    sim.setTickRate(0);

    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("ini"));
    QStringList ids;
    TAccountlist list;
    for (int a = 0; a < options.accounts; ++a) {
        const QString id = QStringLiteral("88%1").arg(a, 4, 10, QLatin1Char('0'));
        ids.append(id);
        TAccount account;
        account.setAccountId(id);
        account.setPassword(QStringLiteral("pw"));
        account.setBrokerId(QStringLiteral("9999"));
        account.setSectionName(QStringLiteral("模拟经纪"));
        account.setAddressGroup(QStringLiteral("模拟电信"));
        account.setActive(true);
        list.append(account);
    }
    if (!list.save(home.path() + QStringLiteral("/ini/velmora.dat"), MachineKey::value()))
        return fail("account list not written"), 2;

    CountingPrompter prompter;
    auto app = std::make_unique<Application>(Application::Options{home.path(), QString()});
    app->setPrompter(&prompter);
    int endedWith = -1;
    app->setProcessEnd([&](int code) { endedWith = code; });
    qapp.handOverTarget = app.get();
    qapp.explain = options.explain;

    const auto loginStarted = Clock::now();
    if (!startTerminal(*app, prompter, options.accounts))
        return 2;
    auto &window = *qobject_cast<TfrmMain *>(app->mainWindow());
    std::printf("terminal up: %d accounts logged in in %.1f s\n", options.accounts,
                std::chrono::duration<double>(Clock::now() - loginStarted).count());

    std::vector<Instrument> instruments;
    for (const char *product : {"cu", "al", "zn", "rb", "au", "ag", "ni", "ru"}) {
        const QString code = sim.instrument(product);
        const QString exchange = TEleInstrument::instance().ExchangeOf(code);
        const double tick = TEleInstrument::instance().PriceTick(code);
        if (!code.isEmpty() && !exchange.isEmpty() && tick > 0)
            instruments.push_back({code, exchange, 1000.0 * tick, tick});
    }
    if (instruments.empty())
        return fail("no instruments for the feed"), 2;

    std::vector<AccountFeed> feeds;
    feeds.reserve(ids.size());
    for (int a = 0; a < ids.size(); ++a)
        feeds.emplace_back(a, ids[a], instruments);

    // ---- the paced run
    const Rows rowsBefore = rowsOf(window);
    const auto envelopesBefore = sim.counters();
    std::printf("load: %d records/s over %d accounts for %.1f minutes (pools: %d orders, %d "
                "trades per account)\n",
                options.perSecond, options.accounts, options.minutes, kOrderPool, kTradePool);
    std::printf("%6s %12s %12s %10s %10s %8s %8s %8s %12s %12s\n", "minute", "sent", "consumed",
                "backlog", "RSS kB", "orders", "pending", "trades", "hold max ms", "any max ms");
    if (options.busy)
        std::printf("one core kept busy by another process during the run and the burst\n");
    std::fflush(stdout);
    std::unique_ptr<BusyCore> busy;
    if (options.busy)
        busy = std::make_unique<BusyCore>();
    qapp.resetTimes();
    Feeder feeder(sim, feeds, options.perSecond);
    const double cpuStart = processCpuSeconds();
    const std::map<int, ThreadCpu> threadsStart = threadCpuSeconds();
    const auto runStarted = Clock::now();
    feeder.start();

    long rssMinute1 = -1;
    long heapMinute1 = -1;
    Rows rowsMinute1;
    std::int64_t consumedMinute1 = 0;
    const auto runLength = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options.minutes * 60.0));
    auto nextReport = runStarted + std::chrono::minutes(1);
    const auto consumed = [&] { return sim.counters().released - envelopesBefore.released; };
    std::int64_t largestBacklog = 0;
    while (Clock::now() < runStarted + runLength) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QTest::qWait(1);
        largestBacklog = std::max(largestBacklog, sim.counters().outstanding);
        const auto now = Clock::now();
        if (now >= nextReport || now >= runStarted + runLength) {
            const double minute = std::chrono::duration<double>(now - runStarted).count() / 60.0;
            const auto c = sim.counters();
            const Rows rows = rowsOf(window);
            const long rss = residentKilobytes();
            if (rssMinute1 < 0) {
                rssMinute1 = rss;
                heapMinute1 = heapInUseKilobytes();
                rowsMinute1 = rows;
                consumedMinute1 = c.released - envelopesBefore.released;
            }
            std::printf("%6.2f %12lld %12lld %10lld %10ld %8d %8d %8d %12.2f %12.2f\n", minute,
                        static_cast<long long>(feeder.sent()),
                        static_cast<long long>(c.released - envelopesBefore.released),
                        static_cast<long long>(c.outstanding), rss, rows.orders, rows.pending,
                        rows.trades, qapp.handOvers.longestMs(), qapp.others.longestMs());
            std::fflush(stdout);
            nextReport += std::chrono::minutes(1);
        }
    }
    const long rssEnd = residentKilobytes();
    const long heapEnd = heapInUseKilobytes();
    const Rows rowsEnd = rowsOf(window);
    const double runSeconds = std::chrono::duration<double>(Clock::now() - runStarted).count();
    const std::int64_t consumedAtEnd = consumed();
    feeder.stop();
    const double cpuRun = processCpuSeconds() - cpuStart;
    const CpuShares shares = cpuSharesBetween(threadsStart, threadCpuSeconds());
    // Whatever is still on its way reaches the grids before the burst.
    const auto drainStarted = Clock::now();
    const bool caughtUp = waitFor([&] { return consumed() >= feeder.sent(); }, 600000);
    const double drainSeconds = std::chrono::duration<double>(Clock::now() - drainStarted).count();
    QTest::qWait(200);
    const long rssDrained = residentKilobytes();
    int working = 0;
    for (const AccountFeed &feed : feeds)
        working += feed.working();
    const Rows rowsDrained = rowsOf(window);

    std::printf("\npaced run\n");
    std::printf("  records sent %lld, refused %lld, consumed %lld in %.1f s: %.0f records/s "
                "through the pipeline (%.0f/s sent)\n",
                static_cast<long long>(feeder.sent()), static_cast<long long>(feeder.refused()),
                static_cast<long long>(consumedAtEnd), runSeconds,
                double(consumedAtEnd) / runSeconds, double(feeder.sent()) / runSeconds);
    std::printf("  backlog at the end %s in %.1f s after the feed stopped; largest backlog %lld "
                "records (%.2f s of input)\n",
                caughtUp ? "taken" : "NOT taken", drainSeconds,
                static_cast<long long>(largestBacklog),
                double(largestBacklog) / double(std::max(options.perSecond, 1)));
    const double perRecord = 1e6 / double(std::max<std::int64_t>(consumedAtEnd, 1));
    std::printf("  process CPU %.1f s (%.1f us a record): terminal %.1f s (%.1f us a record), "
                "simulated broker %.1f s (%.1f us), feed %.1f s (%.1f us)\n",
                cpuRun, cpuRun * perRecord, shares.terminal, shares.terminal * perRecord,
                shares.broker, shares.broker * perRecord, shares.feed, shares.feed * perRecord);
    std::printf("  rows before the run %d; after minute 1: orders %d, pending %d, trades %d; at "
                "the end: orders %d, pending %d, trades %d\n",
                rowsBefore.total(), rowsMinute1.orders, rowsMinute1.pending, rowsMinute1.trades,
                rowsEnd.orders, rowsEnd.pending, rowsEnd.trades);
    std::printf("  VmRSS after minute 1: %ld kB (consumed %lld); at the end: %ld kB; ratio %.4f "
                "(%+.2f%%); drained: %ld kB\n",
                rssMinute1, static_cast<long long>(consumedMinute1), rssEnd,
                double(rssEnd) / double(rssMinute1),
                (double(rssEnd) / double(rssMinute1) - 1.0) * 100.0, rssDrained);
    std::printf("  heap in use after minute 1: %ld kB; at the end: %ld kB; ratio %.4f (%+.2f%%)\n",
                heapMinute1, heapEnd, double(heapEnd) / double(heapMinute1),
                (double(heapEnd) / double(heapMinute1) - 1.0) * 100.0);
    std::printf("  after the last record: orders %d (expected %d), pending %d (expected %d), "
                "trades %d (expected %d)%s\n",
                rowsDrained.orders, options.accounts * kOrderPool, rowsDrained.pending, working,
                rowsDrained.trades, options.accounts * kTradePool,
                rowsDrained.orders == options.accounts * kOrderPool &&
                        rowsDrained.pending == working &&
                        rowsDrained.trades == options.accounts * kTradePool
                    ? ""
                    : "  MISMATCH");
    std::printf("  GUI thread:\n");
    qapp.printTimes();
    std::printf("  longest bracket the worker measured (whole session): %.2f ms\n",
                std::chrono::duration<double, std::milli>(app->worker()->longestGuiHold()).count());
    std::fflush(stdout);

    // ---- the burst
    if (options.burst > 0) {
        const int perAccount = std::max(1, options.burst / options.accounts);
        const int tradesEach = perAccount / 4;
        const int ordersEach = perAccount - tradesEach;
        std::vector<std::vector<CThostFtdcOrderField>> orders(feeds.size());
        std::vector<std::vector<CThostFtdcTradeField>> trades(feeds.size());
        for (std::size_t a = 0; a < feeds.size(); ++a) {
            for (int i = 0; i < ordersEach; ++i)
                orders[a].push_back(feeds[a].newOrder(i));
            for (int i = 0; i < tradesEach; ++i)
                trades[a].push_back(feeds[a].newTrade(i));
        }
        const Rows start = rowsOf(window);
        const std::int64_t consumedStart = consumed();
        const std::int64_t total = std::int64_t(perAccount) * std::int64_t(feeds.size());
        const Rows expected{start.orders + ordersEach * int(feeds.size()),
                            start.pending + ordersEach * int(feeds.size()),
                            start.trades + tradesEach * int(feeds.size())};
        qapp.resetTimes();
        const double burstCpuStart = processCpuSeconds();
        const std::map<int, ThreadCpu> burstThreadsStart = threadCpuSeconds();
        const auto burstStarted = Clock::now();
        for (std::size_t a = 0; a < feeds.size(); ++a) {
            sim.emitRecords(feeds[a].id(), KindOrder, orders[a].data(),
                            int(sizeof(CThostFtdcOrderField)), ordersEach);
            sim.emitRecords(feeds[a].id(), KindTrade, trades[a].data(),
                            int(sizeof(CThostFtdcTradeField)), tradesEach);
        }
        const bool drained = waitFor(
            [&] {
                const Rows r = rowsOf(window);
                return consumed() - consumedStart >= total && r.orders >= expected.orders &&
                       r.pending >= expected.pending && r.trades >= expected.trades;
            },
            300000);
        const double drainMs =
            std::chrono::duration<double, std::milli>(Clock::now() - burstStarted).count();
        const double burstCpu = processCpuSeconds() - burstCpuStart;
        const CpuShares burstShares = cpuSharesBetween(burstThreadsStart, threadCpuSeconds());
        const Rows end = rowsOf(window);
        std::printf("\nburst of %lld records (%d orders and %d trades per account)\n",
                    static_cast<long long>(total), ordersEach, tradesEach);
        std::printf("  %s in %.0f ms (%.0f records/s); rows: orders %d, pending %d, trades %d\n",
                    drained ? "drained" : "NOT drained", drainMs, double(total) * 1000.0 / drainMs,
                    end.orders, end.pending, end.trades);
        std::printf("  process CPU %.1f s (%.1f us a record): terminal %.1f s (%.1f us a record), "
                    "simulated broker %.1f s (%.1f us)\n",
                    burstCpu, burstCpu * 1e6 / double(total), burstShares.terminal,
                    burstShares.terminal * 1e6 / double(total), burstShares.broker,
                    burstShares.broker * 1e6 / double(total));
        qapp.printTimes();
    }
    std::printf("\nmessage boxes during the run: %d%s%s\n", prompter.boxes,
                prompter.boxes ? ", last: " : "", qPrintable(prompter.last));
    std::fflush(stdout);

    qapp.handOverTarget = nullptr;
    app.reset(); // library down, worker stopped, window gone
    sim.reset();
    (void)endedWith;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication qapp(argc, argv);
    return runLoad(qapp, parse(argc, argv));
}
