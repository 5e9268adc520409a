// velmora-quotedemo: the quote board fed by a simulated market on its own thread, for looking
// at the board (and the group editor) without a broker.
//
//   velmora-quotedemo [--quit-after MS] [--edit-groups]
#include "core/MarketBook.h"
#include "core/MarketSubscriptions.h"
#include "core/TickMailbox.h"
#include "gateway/GbkText.h"
#include "market/InstrumentGrid.h"
#include "market/QuotePanelLink.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "market/teleHangQing.h"
#include "market/ui/QuoteBoardView.h"
#include "market/ui/QuoteGroupTabBar.h"
#include "market/ui/TfrmHeyueGroupSetting.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using namespace velmora;

namespace {

// One demo instrument: tick is the price step, multiple the contract multiplier, and settlement
// the price the walk starts from.
struct DemoInstrument
{
    const char *code;
    const char *exchange;
    const char *product;
    double tick;
    int multiple;
    double settlement;
    const char *name;
};

// Each entry becomes an instrument in TEleInstrument and the instrument grid, and one simulated
// record at the same index.
const DemoInstrument kInstruments[] = {
    {"rb2405", "SHFE", "rb", 1, 10, 3520, "螺纹钢2405"},
    {"hc2405", "SHFE", "hc", 1, 10, 3890, "热轧卷板2405"},
    {"cu2406", "SHFE", "cu", 10, 5, 70120, "沪铜2406"},
    {"al2406", "SHFE", "al", 5, 5, 19065, "沪铝2406"},
    {"au2406", "SHFE", "au", 0.02, 1000, 478.56, "黄金2406"},
    {"ag2406", "SHFE", "ag", 1, 15, 5912, "白银2406"},
    {"i2405", "DCE", "i", 0.5, 100, 985.5, "铁矿石2405"},
    {"j2405", "DCE", "j", 0.5, 100, 2401, "焦炭2405"},
    {"m2405", "DCE", "m", 1, 10, 3175, "豆粕2405"},
    {"SR405", "CZCE", "SR", 1, 10, 6420, "白糖405"},
    {"CF405", "CZCE", "CF", 5, 5, 15875, "棉花405"},
    {"TA405", "CZCE", "TA", 2, 5, 5968, "PTA405"},
    {"IF2406", "CFFEX", "IF", 0.2, 300, 3530.2, "沪深300指数2406"},
    {"IC2406", "CFFEX", "IC", 0.2, 200, 5120.4, "中证500指数2406"},
    {"T2406", "CFFEX", "T", 0.005, 10000, 103.215, "10年期国债2406"},
};

// The source literals are UTF-8.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The simulated market: a random walk per instrument, on the tick grid.
class DemoMarket
{
public:
    // Builds one starting record per instrument, in kInstruments order, so run() can pick a record
    // by index.
    DemoMarket(MarketBook &book, TickMailbox &mailbox) : m_book(book), m_mailbox(mailbox)
    {
        for (const DemoInstrument &instrument : kInstruments) {
            CThostFtdcDepthMarketDataField record{};
            GbkText::write(record.InstrumentID, text(instrument.code));
            GbkText::write(record.ExchangeID, text(instrument.exchange));
            record.PreSettlementPrice = instrument.settlement;
            // For rb2405 (settlement 3520, tick 1): previous close 3522, open 3517, upper limit
            // round(3766.4) = 3766, lower limit round(3273.6) = 3274.
            record.PreClosePrice = instrument.settlement + instrument.tick * 2;
            record.OpenPrice = instrument.settlement - instrument.tick * 3;
            record.UpperLimitPrice = ticks(instrument, instrument.settlement * 1.07);
            record.LowerLimitPrice = ticks(instrument, instrument.settlement * 0.93);
            record.PreOpenInterest = 120000;
            record.OpenInterest = 120000;
            // kNoValue marks close and settlement as not yet known.
            record.ClosePrice = kNoValue;
            record.SettlementPrice = kNoValue;
            record.LastPrice = record.OpenPrice;
            record.HighestPrice = record.OpenPrice;
            record.LowestPrice = record.OpenPrice;
            m_records.push_back(record);
        }
    }
    // Stopping in the destructor joins the thread before the records and references it uses go
    // away.
    ~DemoMarket() { Stop(); }

    void Start()
    {
        // Runs run() on its own thread until Stop().
        m_thread = std::thread([this] { run(); });
    }
    void Stop()
    {
        // The loop checks m_stop once per tick, so the join can wait out one 8 ms sleep.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // Snaps a price to the tick grid: 478.56 × 1.07 = 512.0592 with tick 0.02 gives
    // round(25602.96) = 25603 ticks, 512.06.
    static double ticks(const DemoInstrument &instrument, double price)
    {
        return std::round(price / instrument.tick) * instrument.tick;
    }

    void run()
    {
        // The seed is fixed, so every run replays the same walk.
        std::mt19937 random(20240515);
        std::uniform_int_distribution<int> step(-3, 3);
        std::uniform_int_distribution<int> pick(0, int(std::size(kInstruments)) - 1);
        std::uniform_int_distribution<int> lots(1, 40);
        while (!m_stop) {
            const int i = pick(random);
            const DemoInstrument &instrument = kInstruments[i];
            CThostFtdcDepthMarketDataField record = m_records[std::size_t(i)];
            // The price moves in whole ticks, between -3 and +3: rb2405 at 3517 with a step of +2
            // gives last 3519, bid 3518, ask 3520.
            const long long units = std::llround(record.LastPrice / instrument.tick) + step(random);
            record.LastPrice = units * instrument.tick;
            record.BidPrice1 = (units - 1) * instrument.tick;
            record.AskPrice1 = (units + 1) * instrument.tick;
            record.BidVolume1 = lots(random);
            record.AskVolume1 = lots(random);
            const int traded = lots(random);
            // Volume starts at 0 and grows by at least 1 here, so the average price below never
            // divides by zero.
            record.Volume += traded;
            record.Turnover += traded * record.LastPrice * instrument.multiple;
            record.AveragePrice = record.Turnover / record.Volume / instrument.multiple;
            // Open interest moves by an even amount from -6 to +6.
            record.OpenInterest += step(random) * 2;
            record.HighestPrice = std::max(record.HighestPrice, record.LastPrice);
            record.LowestPrice = std::min(record.LowestPrice, record.LastPrice);
            // Stored back, so the next tick of this instrument walks on from here.
            m_records[std::size_t(i)] = record;
            // as the core takes the library's ticks: a copy, and the board's latest
            m_book.update(record);
            m_mailbox.publish(record);
            // About 125 records a second, spread at random over the instruments.
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
    }

    MarketBook &m_book;
    TickMailbox &m_mailbox;
    std::vector<CThostFtdcDepthMarketDataField> m_records;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A stand-in order panel: shows the linked instrument's following price.
class DemoPanel : public QuotePanelLink
{
public:
    // Price following is on, the fast-order window is off, and the over-price offset is 0, so
    // every linked record shows its plain best price in the label.
    explicit DemoPanel(QLabel *label) : m_label(label) {}
    bool IsFastOrderWindowActive() const override { return false; }
    void ShowFastOrderQuote(const FastOrderQuote &) override {}
    bool IsPriceFollowing() const override { return true; }
    double OverPriceOffset(const QString &, char) const override { return 0; }
    void EnterPanelPrice(const QString &price) override
    {
        m_label->setText(QStringLiteral("下单价格(跟盘): ") + price);
    }

private:
    QLabel *m_label;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption quitAfter(QStringLiteral("quit-after"), QStringLiteral("Quit after MS"),
                                 QStringLiteral("ms"));
    QCommandLineOption editGroups(QStringLiteral("edit-groups"),
                                  QStringLiteral("Open the group editor at start"));
    parser.addOptions({quitAfter, editGroups});
    parser.process(app);

    TEleInstrument instruments;
    // Grid of the instruments, read back as the group editor's candidates.
    RecordTableModel instrumentGrid(GridCatalog::columns(GridId::HeYue));
    for (const DemoInstrument &instrument : kInstruments) {
        CThostFtdcInstrumentField record{};
        GbkText::write(record.InstrumentID, text(instrument.code));
        GbkText::write(record.ExchangeID, text(instrument.exchange));
        GbkText::write(record.ProductID, text(instrument.product));
        GbkText::write(record.InstrumentName, text(instrument.name));
        record.ProductClass = '1';
        record.PriceTick = instrument.tick;
        record.VolumeMultiple = instrument.multiple;
        instruments.AddInstrument(&record);
        InstrumentGrid::AddInstruments(instrumentGrid, {&record});
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("velmora 行情"));
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *top = new QHBoxLayout;
    auto *settings = new QPushButton(QStringLiteral("自选合约组设置"), central);
    auto *tabs = new QuoteGroupTabBar(central);
    top->addWidget(settings);
    top->addStretch();
    top->addWidget(tabs);
    layout->addLayout(top);

    // no library here: the simulated market below ticks whatever is listed
    struct CountingLine : MarketDataLine
    {
        // Counts the codes handed to the line, net of those taken back.
        void subscribe(const QStringList &codes) override { subscribed += int(codes.size()); }
        void unsubscribe(const QStringList &codes) override { subscribed -= int(codes.size()); }
        int subscribed = 0;
    } line;
    MarketSubscriptions subscriptions(line);
    MarketBook latestTicks;
    teleHangQing board(instruments, subscriptions, latestTicks);
    auto *priceLabel = new QLabel(&window);
    DemoPanel panel(priceLabel);
    board.setPanelLink(&panel);
    board.setGroupTabs(tabs);
    // Three groups; each line is a bracketed name followed by code;name entries separated by '|'.
    board.setGroupLines({
        text("[自选一]rb2405;螺纹钢2405|hc2405;热轧卷板2405|i2405;铁矿石2405|j2405;焦炭2405|"
             "cu2406;沪铜2406|al2406;沪铝2406|au2406;黄金2406|ag2406;白银2406|m2405;豆粕2405|"
             "SR405;白糖405|CF405;棉花405|TA405;PTA405|IF2406;沪深300指数2406|"),
        text("[黑色]rb2405;螺纹钢2405|hc2405;热轧卷板2405|i2405;铁矿石2405|j2405;焦炭2405|"),
        text("[股指国债]IF2406;沪深300指数2406|IC2406;中证500指数2406|T2406;10年期国债2406|"),
    });
    // Tabs exist before the view is built and before the active tab's group is shown.
    board.BuildGroupTabs();

    auto *view = new QuoteBoardView(&board, central);
    layout->addWidget(view);
    window.setCentralWidget(central);
    window.statusBar()->addWidget(priceLabel);

    QObject::connect(tabs, &QuoteGroupTabBar::groupPicked, &board, &teleHangQing::ShowGroup);
    // Clicking a row links the code in its first column to the panel as side "1".
    QObject::connect(view, &QAbstractItemView::clicked, &board, [&](const QModelIndex &index) {
        const QString code = board.model()->CellText(index.row(), 0).trimmed();
        board.LinkOrderPanel(code, QStringLiteral("1"));
    });
    QObject::connect(settings, &QPushButton::clicked, &board, [&] {
        // The editor edits a copy of the lines; EditGroups then resubscribes and shows the active
        // group again.
        board.EditGroups([&](QStringList &lines) {
            return TfrmHeyueGroupSetting::Edit(&window, lines,
                                               InstrumentGrid::Candidates(instrumentGrid));
        });
    });

    TickMailbox mailbox;
    // The board is the context object, and it expects ApplyMarketData on the GUI thread.
    mailbox.subscribe(&board, [&board](const CThostFtdcDepthMarketDataField &record) {
        board.ApplyMarketData(record);
    });
    QTimer highlightTimer;
    // The 30 ms interval DecayHighlights is written for.
    highlightTimer.setInterval(30);
    QObject::connect(&highlightTimer, &QTimer::timeout, &board, &teleHangQing::DecayHighlights);

    // Subscribes before any group is on the board, then shows the active tab's group.
    board.SubscribeAll();
    board.ShowGroup(tabs->ActiveGroupTab());
    board.LocateInstrument(QStringLiteral("ic2406")); // not in the group: the extra row
    board.LinkOrderPanel(QStringLiteral("rb2405"), QStringLiteral("1"));
    window.statusBar()->addPermanentWidget(
        new QLabel(QStringLiteral("已订阅 %1 个合约").arg(line.subscribed), &window));

    window.resize(1380, 560);
    window.show();
    // The market starts only after the board, the view and the panel are in place, so the first
    // tick finds them.
    DemoMarket market(latestTicks, mailbox);
    market.Start();
    highlightTimer.start();

    if (parser.isSet(editGroups))
        QTimer::singleShot(300, settings, &QPushButton::click);
    if (parser.isSet(quitAfter)) {
        QTimer::singleShot(parser.value(quitAfter).toInt(), &app, [] {
            // A modal editor runs its own loop: close it first.
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QDialog *>(widget))
                    dialog->reject();
            }
            QApplication::quit();
        });
    }
    const int result = app.exec();
    // Records still delivered while the thread is joined are ignored. The market is declared after
    // the book and the mailbox, so it is destroyed before them.
    board.setClosing(true);
    market.Stop();
    return result;
}
