/*
 * Builds the conditional-order parts of the main window. These are the parked-condition store,
 * which uses this object as its context; a grid view over the ParkedOrder model; and a consumer
 * that is chained in front of parts.next and installed in the records consumers' others slot.
 * Entries are loaded from LocalParkedCondition.ini in the session home and saved in the shutdown's
 * SaveSettings step, and the store checks prices on each core tick and times every 100 ms on the
 * core loop. attachEngine supplies the order engine and the panel that the entry window and chase
 * orders need, while the remaining methods answer the store through the request road, the clocks,
 * the connection state and the prompter.
 */
#include "app/ConditionalWiring.h"

#include "conditional/ConditionEntryPlan.h"
#include "conditional/ParkedConditionConsumer.h"
#include "conditional/ParkedGridView.h"
#include "conditional/TEleParkedCondition.h"
#include "conditional/ui/TfrmCondition.h"
#include "config/Settings.h"
#include "core/MarketCore.h"
#include "core/road/RequestRoad.h"
#include "forms/GridPopupMenus.h"
#include "forms/TfrmMain.h"
#include "gateway/Gateway.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "market/TEleInstrument.h"
#include "market/grid/RecordTableModel.h"
#include "orders/actOrder.h"
#include "panels/uiCtrlOrderPanel.h"
#include "records/RecordContext.h"
#include "records/RecordHooks.h"
#include "records/RecordsConsumers.h"
#include "records/TEUserGroupMng.h"
#include "session/Prompter.h"
#include "session/SessionContext.h"
#include "session/TAccount.h"
#include "session/TAccountlist.h"
#include "session/worker/ConnectionState.h"
#include "session/worker/ExchangeClocks.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <cmath>

namespace velmora {

namespace {

char firstChar(const QString &text)
{
    // Empty text gives '\0'; otherwise the first character's Latin-1 value, as the
    // single-character arguments of AccountInvestorOffset take it.
    return text.isEmpty() ? '\0' : text.at(0).toLatin1();
}

} // namespace

// The window is the QObject parent, so this object is deleted with the window. The event line is
// copied once, here.
ConditionalWiring::ConditionalWiring(Application::Services &services, Parts parts)
    : QObject(parts.window), m_services(services), m_parts(std::move(parts)),
      m_eventLine(m_parts.window->eventLine())
{
    m_store = std::make_unique<TEleParkedCondition>(
        ParkedConditionContext(TEleInstrument::instance(), *this), services.market.subscriptions());
    // Dereferences the window's ParkedOrder model without a check, so that model has to exist.
    m_view =
        std::make_unique<ParkedGridView>(*m_store, *m_parts.window->model(GridId::ParkedOrder));

    TEleParkedCondition *store = m_store.get();
    ParkedGridView *view = m_view.get();
    // Server-side conditional order records go straight to the grid view and bypass the store.
    m_parts.records->hooks().serverConditionalOrder = [view](const QString &account,
                                                             const CThostFtdcOrderField &order) {
        view->OnServerConditionalOrder(account, order);
    };
    m_consumer = std::make_unique<ParkedConditionConsumer>(*m_store, *m_view, *m_parts.next);
    m_parts.consumers->setOthers(m_consumer.get());

    attachGrid();

    m_file = services.session.home().iniFile(QStringLiteral("LocalParkedCondition.ini"));
    // Entries are loaded before the store is added as a tick consumer and before the time checks
    // start, so no check runs on a half-loaded store.
    m_store->LoadEntries(m_file);
    // Price triggers on every tick and time entries every 100 ms, on the core tick thread: a
    // busy GUI thread delays neither.
    MarketCore &market = services.market;
    market.ticks().addConsumer(*m_store);
    // Tells the destructor and gaps whether the store was added to the ticks.
    m_onTicks = true;
    m_timeChecks =
        market.loop().every(std::chrono::milliseconds(100), [store] { store->CheckTimes(); });

    // The file path is captured by value, so the save uses the path fixed at construction.
    services.shutdown.addToStep(ShutdownSequence::SaveSettings,
                                [store, file = m_file] { store->SaveEntries(file); });
}

// The consumers chain it joined belongs to the window's trading parts, which go with the window
// at the same time (in either order) and are detached from the worker before: it is not
// touched here.
ConditionalWiring::~ConditionalWiring()
{
    MarketCore &market = m_services.market;
    // The timer and the tick consumer are both removed here, before the members are destroyed, so
    // neither one calls into a freed store.
    market.loop().cancel(m_timeChecks);
    if (m_onTicks)
        market.ticks().removeConsumer(*m_store);
}

void ConditionalWiring::attachEngine(actOrder *engine, uiCtrlOrderPanel *fields)
{
    // Either argument may be null. The entry window and chase orders then refuse to work, and gaps
    // reports the engine as missing.
    m_engine = engine;
    m_fields = fields;
}

int ConditionalWiring::selectedRecord() const
{
    const QTableView *view = m_parts.window->view(GridId::ParkedOrder);
    const QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    // Returns -1 when there is no record to act on: no view, no selection model, no valid current
    // cell, or a current row that is not selected.
    if (!selection)
        return -1;
    const QModelIndex current = selection->currentIndex();
    if (!current.isValid() || !selection->isRowSelected(current.row(), QModelIndex()))
        return -1;
    QModelIndex index = current;
    // Down the proxy chain to the grid's own record.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        index = proxy->mapToSource(index);
    return index.row();
}

void ConditionalWiring::attachGrid()
{
    TfrmMain *window = m_parts.window;
    ParkedGridView *view = m_view.get();
    RequestRoad &road = m_services.road;
    // Nothing of the grid acts while the screen is locked, before any question.
    const auto unlocked = [&road](std::function<void()> action) {
        return [&road, action = std::move(action)] {
            if (!road.refuses(RequestOrigin::ParkedGrid))
                action();
        };
    };
    const auto onButton = [this, window](const char *name, std::function<void()> action) {
        // A button that is missing from the window is skipped silently.
        if (auto *button = window->findChild<QPushButton *>(QLatin1String(name)))
            connect(button, &QPushButton::clicked, this, std::move(action));
    };
    onButton("btnParkedDelete", unlocked([this, view] { view->DeleteSelected(selectedRecord()); }));
    onButton("btnParkedDeleteAll", unlocked([view] { view->DeleteAll(); }));
    onButton("btnParkedSendNow", unlocked([this, view] { view->SendNow(selectedRecord()); }));

    // Items are matched by their full caption, mnemonic included. Every item whose caption matches
    // is connected, and a menu without a match gets nothing.
    const auto onItem = [this](QMenu *menu, const QString &caption, std::function<void()> action) {
        if (!menu)
            return;
        for (QAction *item : menu->actions()) {
            if (item->text() == caption)
                connect(item, &QAction::triggered, this, action);
        }
    };
    QMenu *parked = window->popupMenu(GridPopupMenus::Menu::ParkedOrders);
    QMenu *actions = window->popupMenu(GridPopupMenus::Menu::ParkedActions);
    // The same wrapped actions serve both menus, so each one does the same locked-screen check.
    const auto deleteSelected = unlocked([this, view] { view->DeleteSelected(selectedRecord()); });
    const auto deleteAll = unlocked([view] { view->DeleteAll(); });
    onItem(parked, QStringLiteral("删除(选中)(&C)"), deleteSelected);
    onItem(parked, QStringLiteral("全删(&D)"), deleteAll);
    onItem(actions, QStringLiteral("删除(选中)(&Q)"), deleteSelected);
    onItem(actions, QStringLiteral("全删(&Q)"), deleteAll);
}

void ConditionalWiring::openEntryWindow()
{
    if (!m_engine || !m_fields)
        return;
    const TEleInstrument &instruments = TEleInstrument::instance();
    TfrmCondition::Opening opening;
    ConditionEntryPlan::Target &target = opening.target;
    target.accountOrGroup = m_fields->PanelAccountText().trimmed();
    target.isGroup = m_fields->PanelIsBatch();
    const QString typed = m_fields->PanelInstrument().trimmed();
    // An instrument the store cannot resolve is kept exactly as typed.
    const QString code = instruments.InstrumentCode(typed);
    target.instrument = code.isEmpty() ? typed : code;
    target.direction = m_fields->PanelDirection();
    target.offset = m_fields->PanelOffset();
    target.hedge = m_fields->PanelHedge();
    target.panelPrice = m_fields->PanelPriceText().toDouble();
    opening.volume = m_fields->PanelVolume();
    const double tick = instruments.PriceTick(target.instrument);
    // A tick of zero or below falls back to a step of 1, and negative decimals are raised to 0.
    opening.priceStep = tick > 0.0 ? tick : 1.0;
    opening.decimals = std::max(0, instruments.PriceDecimals(target.instrument));
    opening.minPrice = 0.0;
    opening.maxPrice = 1e9;
    // Time entries are compared with the exchange's clock, so the window starts from it.
    static const QStringList clockOrder = {QStringLiteral("SHFE"), QStringLiteral("DCE"),
                                           QStringLiteral("CZCE"), QStringLiteral("CFFEX")};
    const QString exchange = instruments.ExchangeOf(target.instrument);
    // The clock index is INE 0, SHFE 0, DCE 1, CZCE 2 and CFFEX 3. Any other exchange gets -1 from
    // indexOf, which is raised to 0 below; CZCE, for example, gives clock 2.
    const int clock = exchange == QLatin1String("INE") ? 0 : int(clockOrder.indexOf(exchange));
    // The clock text is parsed as HH:mm:ss; text in any other form gives an invalid QTime.
    opening.now = QTime::fromString(
        m_services.clocks.clockText(std::max(clock, 0), QDateTime::currentDateTime()).trimmed(),
        QStringLiteral("HH:mm:ss"));

    actOrder *engine = m_engine;
    TThostControl &control = m_services.gateway.control();
    TEleParkedCondition *store = m_store.get();
    ConditionEntryPlan::Context plan;
    plan.groups = m_parts.groups;
    SessionFlags &flags = m_services.gateway.flags();
    // The online flag is read fresh at each call, not captured once.
    plan.tradingConnected = [&flags] { return flags.online.load(); };
    plan.fundValue = m_parts.fundValue;
    plan.closable = [&control](const QString &account, const QString &hedge,
                               const QString &direction, const QString &instrument, double price,
                               const QString &offset) {
        int openable = 0;
        int today = 0;
        int closable = 0;
        control.AccountInvestorOffset(account, firstChar(hedge), firstChar(direction), instrument,
                                      price, openable, today, closable);
        // Offset "1" returns the closable volume, and any other offset returns the today figure.
        // The openable count is filled in but not used.
        return offset == QLatin1String("1") ? closable : today;
    };
    plan.roundVolume = [engine](double volume) { return engine->RoundVolume(volume); };
    plan.submitOrder = [engine](const OrderIntent &intent) {
        const actOrder::Result result = engine->SubmitOrder(intent);
        // Only the engine's message is passed back to the plan.
        return result.message;
    };
    plan.addLocal = [store](const ParkedEntry &entry) { return store->AddLocalEntry(entry); };

    auto *dialog = new TfrmCondition(ConditionEntryPlan(std::move(plan)), std::move(opening),
                                     &m_services.prompter, m_parts.window);
    // The dialog deletes itself when it is closed; nothing here keeps its pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

QString ConditionalWiring::submitChase(const ChaseIntent &intent)
{
    // Without an engine, the caller gets this message instead of a submission.
    if (!m_engine)
        return QStringLiteral("下单功能不可用");
    return m_engine->SubmitChaseOrder(intent).message;
}

void ConditionalWiring::showEventStatus(const QString &text, bool error, bool log)
{
    m_eventLine(text, error, log);
}

QString ConditionalWiring::exchangeClock(int exchange) const
{
    return m_services.clocks.clockText(exchange, QDateTime::currentDateTime());
}

char ConditionalWiring::exchangeStatus(int exchange) const
{
    return m_services.connection.exchangeStatusOf(exchange);
}

// 删除 and 全删 of the grid: the operator's, refused while the screen is locked.
int ConditionalWiring::removeParkedOrder(const QString &account, const QString &parkedOrderId)
{
    // The road's result is returned unchanged.
    return m_services.road.removeParked(account, parkedOrderId, {RequestOrigin::ParkedGrid});
}

int ConditionalWiring::cancelOrder(const QString &account, const QString &orderSysId,
                                   const QString &exchangeId)
{
    // The fourth field of the cancel request is left empty.
    return m_services.road.cancel({account, orderSysId, exchangeId, QString()},
                                  {RequestOrigin::ParkedGrid});
}

bool ConditionalWiring::knownTarget(const QString &target) const
{
    const TAccount *account = m_services.session.accounts().find(target);
    // A target is known when it is an active account or, when a group manager is present, the name
    // of a group.
    return (account && account->isActive()) ||
           (m_parts.groups && m_parts.groups->FindGroup(target));
}

bool ConditionalWiring::ownSession() const
{
    return m_parts.records->ownSession();
}

bool ConditionalWiring::confirm(const QString &text)
{
    return m_services.prompter.okCancel(text);
}

QStringList ConditionalWiring::gaps() const
{
    QStringList gaps;
    // Each missing part adds one line to the list, so an empty list means everything is wired.
    if (!m_engine || !m_fields)
        gaps.append(QStringLiteral("conditional orders: order engine"));
    if (!m_view)
        gaps.append(QStringLiteral("conditional orders: grid"));
    // The consumers' others slot could be set again elsewhere, so this checks that it still holds
    // this consumer.
    if (m_parts.consumers->others() != m_consumer.get())
        gaps.append(QStringLiteral("conditional orders: session worker"));
    // A time-check handle of 0 is read as no scheduled check.
    if (!m_onTicks || m_timeChecks == 0)
        gaps.append(QStringLiteral("conditional orders: ticks and times"));
    return gaps;
}

} // namespace velmora
