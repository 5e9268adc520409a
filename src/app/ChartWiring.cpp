/*
 * Connects the chart logic to the rest of the terminal through three adapters. Services hands it
 * instruments, group members, the order panel's price field and the grid's cancel and modify jobs.
 * TickSource turns the core's ticks into chart ticks and owns the chart's subscription. Sessions
 * looks up trading hours for the bar recorder, which writes into the bar store. attach builds
 * these in dependency order, docks the panel, hooks the three grid models and starts the follow
 * timer. Grid changes are then re-read at most once per GridRefreshMs, and the bar store is
 * stopped in the shutdown's FreeObjects step.
 */
#include "app/ChartWiring.h"

#include "app/OrderGridActions.h"
#include "app/ShutdownSequence.h"
#include "chart/BarRecorder.h"
#include "chart/BarStore.h"
#include "chart/ChartLogic.h"
#include "chart/ui/ChartView.h"
#include "core/MarketCore.h"
#include "core/TickStream.h"
#include "forms/TfrmMain.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "orders/OrderIntent.h"
#include "orders/cancel/OrderGridRows.h"
#include "panels/uiCtrlOrderPanel.h"
#include "records/TEUserGroupMng.h"

#include <QDockWidget>
#include <QRegularExpression>
#include <QTimer>

namespace velmora {

namespace {

// A direction cell counts as buy, or long, when its trimmed text starts with 买 or is exactly "0".
// Any other text, the empty string included, counts as the other side.
bool isBuyText(const QString &direction)
{
    const QString text = direction.trimmed();
    return text.startsWith(QStringLiteral("买")) || text == QLatin1String("0");
}

} // namespace

// The terminal's side of the chart: the instrument store, the account groups, the order panel
// and the grid's cancel and modify jobs.
class ChartWiring::Services : public ChartServices
{
public:
    // Keeps a reference to the wiring's Parts, so it must not outlive the ChartWiring that owns
    // it.
    explicit Services(const Parts &parts) : m_parts(parts) {}

    std::optional<Instrument> instrument(const QString &typed) const override
    {
        const TEleInstrument &store = TEleInstrument::instance();
        const QString code = store.InstrumentCode(typed);
        // An empty code means the store does not recognise the typed text, and the chart then gets
        // no instrument at all.
        if (code.isEmpty())
            return std::nullopt;
        return Instrument{code, store.ExchangeOf(code), store.ProductOf(code),
                          store.PriceTick(code), store.PriceDecimals(code)};
    }

    QStringList groupMembers(const QString &name) const override
    {
        QStringList accounts;
        // An unknown group name gives an empty list rather than an error.
        if (const TUserGroupItem *group = m_parts.groups.FindGroup(name)) {
            for (const TUserGroupItem::Member &member : group->members)
                accounts << member.account;
        }
        return accounts;
    }

    void enterPrice(const QString &priceText) override
    {
        uiCtrlOrderPanel &fields = m_parts.fields;
        // The mode is switched first, and only when it differs, so that a clicked price always
        // leaves the panel in specified-price mode with that text.
        if (fields.PanelPriceMode() != OrderIntent::SpecifiedPrice)
            fields.SetPanelPriceMode(OrderIntent::SpecifiedPrice);
        fields.SetPanelPriceText(priceText);
    }

    void modifyOrders(const QList<CancelRow> &orders, double price) override
    {
        QList<TModifyOrder::Request> requests;
        for (const CancelRow &order : orders) {
            // Rows that FromRow cannot turn into a price change are dropped. If none remain,
            // nothing is sent.
            if (const auto request =
                    TModifyOrder::FromRow(order, TModifyOrder::EditColumn::Price, price))
                requests.append(*request);
        }
        if (!requests.isEmpty())
            m_parts.gridActions.modify().ModifyOrders(requests, RequestOrigin::Chart);
    }

    void cancelOrders(const QList<CancelRow> &orders) override
    {
        // One order asks as the pending grid's 撤单, several as a list (as the ladder does).
        TCancelOrder::Grids grids;
        TCancelOrder &cancel = m_parts.gridActions.cancel();
        // A single order and a list go through different cancel buttons. An empty list reaches
        // neither branch, so nothing is sent.
        if (orders.size() == 1) {
            grids.pendingSelected = orders;
            cancel.CancelAction(TCancelOrder::Button::PendingCancel, TCancelOrder::ModeButton,
                                grids, RequestOrigin::Chart);
        } else if (!orders.isEmpty()) {
            grids.pendingShown = orders;
            cancel.CancelAction(TCancelOrder::Button::ShowCancel, TCancelOrder::ModeButton, grids,
                                RequestOrigin::Chart);
        }
    }

private:
    const Parts &m_parts;
};

// Every tick the core takes, in order, on the GUI thread (the bars need each tick's volume),
// the chart's own share of the subscriptions and the latest tick from the core's copy.
class ChartWiring::TickSource : public ChartTickSource
{
public:
    explicit TickSource(MarketCore &market) : m_market(market) {}

    ~TickSource() override
    {
        // The stream is registered only once attach has run. Removing it here keeps the core from
        // calling into the stream after it is freed.
        if (m_stream)
            m_market.ticks().removeConsumer(*m_stream);
    }

    void attach(ChartTickSink &sink) override
    {
        m_sink = &sink;
        // A second attach only moves the sink; the stream is created and registered just once.
        if (m_stream)
            return;
        m_stream = std::make_unique<TickStream>([this](const CThostFtdcDepthMarketDataField &r) {
            if (!m_sink)
                return;
            // Records that fromRecord cannot convert are skipped.
            if (const std::optional<ChartTick> tick = ChartTick::fromRecord(r))
                m_sink->onTick(*tick);
        });
        m_market.ticks().addConsumer(*m_stream);
    }

    void follow(const QString &code) override
    {
        // An empty code sets the chart's owned list to empty, releasing every subscription the
        // chart held.
        m_market.subscriptions().setOwned(SubscriptionOwner::Chart,
                                          code.isEmpty() ? QStringList() : QStringList{code});
    }

    std::optional<ChartTick> latest(const QString &code) const override
    {
        // Reads the core's kept copy rather than the stream, so it can answer before any new tick
        // has arrived.
        const std::optional<CThostFtdcDepthMarketDataField> record = m_market.book().latest(code);
        return record ? ChartTick::fromRecord(*record) : std::nullopt;
    }

    bool isHooked() const { return m_stream != nullptr; }

private:
    MarketCore &m_market;
    ChartTickSink *m_sink = nullptr;
    std::unique_ptr<TickStream> m_stream;
};

// An instrument's sessions from its exchange and product in the instrument store; an unknown
// instrument by the letters its code starts with.
class ChartWiring::Sessions : public BarRecorder::SessionLookup
{
public:
    TradingSessions sessionsOf(const QString &instrument) const override
    {
        const TEleInstrument &store = TEleInstrument::instance();
        QString product = store.ProductOf(instrument);
        if (product.isEmpty()) {
            // When the store knows no product, the leading letters of the code are used instead:
            // "rb2410" gives "rb". A code that starts with no letters gives an empty product.
            static const QRegularExpression letters(QStringLiteral("^[A-Za-z]+"));
            product = letters.match(instrument).captured();
        }
        return TradingSessions::forProduct(store.ExchangeOf(instrument), product);
    }
};

ChartWiring::ChartWiring(Parts parts, QObject *parent) : QObject(parent), m_parts(parts) {}

ChartWiring::~ChartWiring()
{
    // the panel paints from the logic: it goes first
    delete m_dock;
}

void ChartWiring::attach()
{
    // The parts are built in dependency order: the recorder needs the sessions and the store, and
    // the logic needs the services, the ticks and the recorder. The members are declared in this
    // same order, so they are destroyed in reverse and the logic goes before what it uses.
    m_services = std::make_unique<Services>(m_parts);
    m_ticks = std::make_unique<TickSource>(m_parts.market);
    m_sessions = std::make_unique<Sessions>();
    m_store = std::make_unique<BarStore>(m_parts.storePath);
    // The store is started before the recorder exists, so the first bar can already be written.
    m_store->start();
    m_recorder = std::make_unique<BarRecorder>(*m_sessions, *m_store);
    m_logic = std::make_unique<ChartLogic>(*m_services, *m_ticks, *m_recorder);

    TfrmMain &window = m_parts.window;
    m_dock = new QDockWidget(QStringLiteral("K线图"), &window);
    m_dock->setObjectName(QStringLiteral("dckpnlChart"));
    m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_panel = new ChartPanel(*m_logic, m_dock);
    m_dock->setWidget(m_panel);
    // Left of the ladder, so the ladder keeps its place at the edge. A saved layout from before
    // the chart leaves it where it is made here.
    window.addDockWidget(Qt::RightDockWidgetArea, m_dock);
    // Without a ladder dock, the chart simply stays in the right area on its own.
    if (m_parts.ladderDock)
        window.splitDockWidget(m_dock, m_parts.ladderDock, Qt::Horizontal);
    // Asks for a DockWidth of 480 pixels across.
    window.resizeDocks({m_dock}, {DockWidth}, Qt::Horizontal);

    // A new instrument re-reads the grids at once instead of waiting for the throttle.
    connect(m_logic.get(), &ChartLogic::instrumentChanged, this, [this] { refreshGrids(); });
    const auto queue = [this] { scheduleGrids(); };
    // Inserts, removes, edits, resets and layout changes all queue the same throttled refresh. A
    // grid without a model is skipped.
    for (const GridId grid : {GridId::GuaDan, GridId::ChengJiaoDetail, GridId::ChiCangCollect}) {
        if (QAbstractItemModel *model = window.model(grid)) {
            connect(model, &QAbstractItemModel::rowsInserted, this, queue);
            connect(model, &QAbstractItemModel::rowsRemoved, this, queue);
            connect(model, &QAbstractItemModel::dataChanged, this, queue);
            connect(model, &QAbstractItemModel::modelReset, this, queue);
            connect(model, &QAbstractItemModel::layoutChanged, this, queue);
        }
    }

    m_follow = new QTimer(this);
    m_follow->setInterval(FollowIntervalMs);
    // The order panel is polled every FollowIntervalMs (200 ms), not watched through signals.
    connect(m_follow, &QTimer::timeout, this, [this] { followPanel(); });
    m_follow->start();

    // The last bars are written before the program ends.
    QPointer<ChartWiring> self = this;
    // The shutdown step may run after this object is destroyed; the QPointer makes it do nothing
    // in that case.
    m_parts.shutdown.addToStep(ShutdownSequence::FreeObjects, [self] {
        if (self && self->m_store)
            self->m_store->stop();
    });
}

bool ChartWiring::isWired() const
{
    return m_logic && m_dock && m_ticks && m_ticks->isHooked() && m_follow &&
           m_follow->isActive() && m_store;
}

void ChartWiring::followPanel()
{
    const uiCtrlOrderPanel &fields = m_parts.fields;
    // When the panel cannot be read, the chart keeps its current target.
    if (!fields.readPanel())
        return;
    ChartLogic::Target target;
    target.instrument = fields.PanelInstrument();
    target.accountOrGroup = fields.PanelAccountText();
    target.isGroup = fields.PanelIsBatch();
    // An unchanged target returns early, so the 200 ms poll neither resets the logic nor redraws
    // the panel.
    if (target == m_logic->target())
        return;
    m_logic->setTarget(target);
    m_panel->showTarget();
}

void ChartWiring::scheduleGrids()
{
    // Only one refresh is pending at a time. For example, fifty inserted rows within 100 ms start
    // one timer and one re-read. The flag is cleared again at the top of refreshGrids.
    if (m_gridsQueued)
        return;
    m_gridsQueued = true;
    // A flood of order records reads the grids at most every GridRefreshMs.
    QTimer::singleShot(GridRefreshMs, this, [this] { refreshGrids(); });
}

void ChartWiring::refreshGrids()
{
    m_gridsQueued = false;
    const QString code = m_logic->instrument();
    TfrmMain &window = m_parts.window;
    // Only the chart's instrument counts: another instrument's row is passed over after one
    // cell is read.
    const auto rowsOf = [&code](const RecordTableModel *model, QStringView instrument,
                                const auto &take) {
        // Without an instrument or a model the list stays empty. The setters below still run, so
        // the chart's earlier lines and marks are replaced by empty lists.
        if (code.isEmpty() || !model)
            return;
        const int column = model->columnOf(instrument);
        for (int row = 0; row < model->rowCount(); ++row) {
            // The cell is trimmed and must equal the chart's code exactly.
            if (model->cell(row, column).toString().trimmed() == code)
                take(row);
        }
    };

    QList<CancelRow> pending;
    const RecordTableModel *orders = window.model(GridId::GuaDan);
    rowsOf(orders, u"colGuaDanInstrument", [&](int row) {
        // Pending rows are kept as whole CancelRows, so the chart can later pass them back to
        // modifyOrders and cancelOrders.
        pending.append(OrderGridRows::Row(orders, row, OrderGridRows::Grid::Pending));
    });

    QList<ChartTrade> trades;
    const RecordTableModel *fills = window.model(GridId::ChengJiaoDetail);
    rowsOf(fills, u"colTradeDetailInstrument", [&](int row) {
        ChartTrade trade;
        trade.account = GetShownCell(fills, row, u"colTradeDetailUserID").toString().trimmed();
        trade.time = GetShownCell(fills, row, u"colTradeDetailTradeTime").toString();
        // The side comes from the sell column's text through isBuyText.
        trade.buy = isBuyText(GetShownCell(fills, row, u"colChengJiaoSell").toString());
        // The GetShown readers fill the field through a reference, and their results are not
        // checked here.
        GetShownFloat(fills, row, u"colTradeDetailPrice", trade.price);
        GetShownInteger(fills, row, u"colTradeDetailNumber", trade.volume);
        trades.append(trade);
    });

    QList<ChartPosition> positions;
    const RecordTableModel *held = window.model(GridId::ChiCangCollect);
    rowsOf(held, u"colChiCangCollectInstrument", [&](int row) {
        ChartPosition position;
        position.account = GetShownCell(held, row, u"colChiCangUserID").toString().trimmed();
        position.isLong = isBuyText(GetShownCell(held, row, u"colChiCangSell").toString());
        GetShownInteger(held, row, u"colChiCangTotalPosition", position.volume);
        GetShownFloat(held, row, u"colChiCangAveriagePrice", position.averagePrice);
        GetShownFloat(held, row, u"colChiCangStopLoss", position.stopLoss);
        GetShownFloat(held, row, u"colChiCangTakeProfit", position.takeProfit);
        GetShownFloat(held, row, u"colChiCangTrailingStop", position.trailingStop);
        positions.append(position);
    });

    // All three lists are handed over together on every refresh.
    m_logic->setPendingRows(std::move(pending));
    m_logic->setTrades(std::move(trades));
    m_logic->setPositions(std::move(positions));
}

} // namespace velmora
