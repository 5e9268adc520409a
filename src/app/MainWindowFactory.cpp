#include "app/MainWindowFactory.h"

#include "app/BatchWiring.h"
#include "app/ChartWiring.h"
#include "app/ConditionalWiring.h"
#include "app/GroupAnswerTap.h"
#include "app/HotKeyWiring.h"
#include "app/InstrumentListConsumer.h"
#include "app/LadderWiring.h"
#include "app/LevelsWiring.h"
#include "app/ListStyleWiring.h"
#include "app/MainMenuActions.h"
#include "app/MainPanelHost.h"
#include "app/MainWindowServices.h"
#include "app/OrderEngineServices.h"
#include "app/OrderGridActions.h"
#include "app/QuoteStyleWiring.h"
#include "app/ReorderWiring.h"
#include "app/ServicesWiring.h"
#include "app/SmallWindowsWiring.h"

#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "controls/PriceOverwrite.h"
#include "core/MarketBook.h"
#include "core/MarketCore.h"
#include "core/MarketSubscriptions.h"
#include "core/road/GroupTally.h"
#include "core/road/RequestRoad.h"
#include "core/road/ServiceRequests.h"
#include "forms/AppEventFilter.h"
#include "forms/LayoutTemplates.h"
#include "forms/NoticeGate.h"
#include "forms/ScreenLock.h"
#include "forms/SettingGuide.h"
#include "forms/TfrmInformationTabs.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "forms/TfrmNoticeShow.h"
#include "gateway/Gateway.h"
#include "gateway/GatewayCallback.h"
#include "gateway/TThostControl.h"
#include "market/InstrumentEntry.h"
#include "market/InstrumentGroupFile.h"
#include "market/QuoteBoardModel.h"
#include "market/QuoteStyleSet.h"
#include "market/TEleInstrument.h"
#include "market/THeyueList.h"
#include "market/grid/GridBinding.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "market/teleHangQing.h"
#include "orders/DefaultVolumeSteps.h"
#include "orders/OrderEngineContext.h"
#include "orders/actOrder.h"
#include "orders/ui/NoticeSound.h"
#include "panels/OrderPanelContext.h"
#include "panels/TOrderPanel.h"
#include "panels/TfrmJSDOrder.h"
#include "panels/actBussFastOrder.h"
#include "panels/actBussOrderPanel.h"
#include "panels/uiCtrlOrderPanel.h"
#include "records/AccountDirectory.h"
#include "records/NoticeSwitches.h"
#include "records/RecordContext.h"
#include "records/RecordsConsumers.h"
#include "records/TEUserGroupMng.h"
#include "records/TEleAccountMoney.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"
#include "records/TEleTrade.h"
#include "records/TEleWeiTuo.h"
#include "records/UserGroupFile.h"
#include "risk/AuditTrail.h"
#include "risk/RiskGate.h"
#include "session/SessionContext.h"
#include "session/TAccount.h"
#include "session/TAccountlist.h"
#include "session/worker/ConnectionState.h"
#include "session/worker/MainWindowMessage.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace velmora {

namespace {

// The stores' view of the session's account list (fixed after the login; the login ids are
// atomics, so the worker may read them).
class SessionAccounts : public AccountDirectory
{
public:
    explicit SessionAccounts(const TAccountlist &accounts) : m_accounts(accounts) {}

    std::optional<AccountFacts> find(const QString &accountId) const override
    {
        const TAccount *account = m_accounts.find(accountId);
        if (!account)
            return std::nullopt;
        AccountFacts facts;
        facts.active = account->isActive();
        facts.frontId = account->frontId();
        facts.sessionId = account->sessionId();
        facts.investorName = account->investorName();
        return facts;
    }

    QStringList activeAccounts() const override
    {
        QStringList ids;
        for (int i = 0; i < m_accounts.size(); ++i) {
            if (m_accounts.at(i)->isActive())
                ids.append(m_accounts.at(i)->accountId());
        }
        return ids;
    }

private:
    const TAccountlist &m_accounts;
};

// The window's record stores, the order engine and the order panel's logic; a child of the
// window so they live exactly as long as it.
class TradingParts : public QObject
{
public:
    TradingParts(const TAccountlist &accountList, Settings &settings, QObject *parent)
        : QObject(parent), accounts(accountList), records(&accounts), orders(records),
          trades(records), positions(records), combinations(records), funds(records),
          consumers(orders, trades, positions, combinations, funds), fields(settings)
    {}

    ~TradingParts() override
    {
        if (detach)
            detach();
    }

    SessionAccounts accounts;
    RecordContext records;
    TEleWeiTuo orders;
    TEleTrade trades;
    TElePosition positions;
    TEleComb combinations;
    TEleAccountMoney funds;
    TEUserGroupMng groups;
    RecordsConsumers consumers;
    std::unique_ptr<GroupTally> groupTally;
    std::unique_ptr<GroupAnswerTap> answerTap; // in front of `consumers`
    std::unique_ptr<InstrumentListConsumer> instrumentList;
    uiCtrlOrderPanel fields;
    EventNoticeQueue notices;
    NoticeSwitches noticeSwitches;
    std::unique_ptr<OrderGridActions> orderActions;
    MainMenuActions *menuActions = nullptr;
    std::function<void()> detach;
};

} // namespace

QStringList MainWindowFactory::startGroupLines(const QStringList &fileLines,
                                               const TEleInstrument &instruments)
{
    if (!fileLines.isEmpty())
        return fileLines;
    // Round-robin over the exchanges so every exchange has a row or two.
    QMap<QString, QList<const InstrumentEntry *>> byExchange;
    for (const InstrumentEntry *entry : instruments.entries())
        byExchange[entry->exchange].append(entry);
    QList<TheyueItem> items;
    for (int round = 0; items.size() < DefaultGroupSize; ++round) {
        bool any = false;
        for (auto it = byExchange.cbegin(); it != byExchange.cend(); ++it) {
            if (round >= it->size() || items.size() >= DefaultGroupSize)
                continue;
            const InstrumentEntry *entry = it->at(round);
            TheyueItem item;
            item.code = entry->code;
            item.name = entry->name.trimmed().isEmpty() ? entry->code : entry->name;
            item.exchange = entry->exchange;
            item.product = entry->product;
            items.append(item);
            any = true;
        }
        if (!any)
            break;
    }
    return {THeyueList(THeyueList::kDefaultGroupName, items).ToGroupLine()};
}

namespace {

// Builds the main window and plugs the rest of the terminal into it, one named step at a time.
// Each step leaves what the later ones need in the members; wiringGaps() lists afterwards
// every collaborator a running terminal needs that a step left empty.
class MainWindowAssembly
{
public:
    MainWindowAssembly(Application::Services &services, Application &application)
        : m_services(services), m_application(application), m_session(services.session),
          m_control(services.gateway.control()), m_settings(services.settings)
    {}

    std::unique_ptr<QMainWindow> build()
    {
        buildWindow();
        buildQuotes();
        buildStores();
        buildConditionalOrders();
        buildOrderEntry();
        buildFastOrderWindow();
        attachGridActions();
        attachMainMenu();
        attachHotKeys();
        attachLevels();
        attachSettingsDialog();
        attachSmallWindows();
        attachListStyles();
        attachQuoteStyles();
        attachServices();
        attachLadder();
        attachChart();
        hookRecords();
        loadSettings();
        addShutdownSteps();
        m_application.reportWiringGaps(wiringGaps());
        return std::move(m_window);
    }

private:
    void buildWindow();
    void buildQuotes();
    void buildStores();
    void buildConditionalOrders();
    void buildOrderEntry();
    void buildFastOrderWindow();
    void attachGridActions();
    void attachMainMenu();
    void attachHotKeys();
    void attachSettingsDialog();
    void attachSmallWindows();
    void attachLevels();
    void attachListStyles();
    void attachQuoteStyles();
    void attachServices();
    void attachLadder();
    void attachChart();
    void hookRecords();
    void loadSettings();
    void addShutdownSteps();
    QStringList wiringGaps() const;

    Application::Services &m_services;
    Application &m_application;
    SessionContext &m_session;
    TThostControl &m_control;
    Settings &m_settings;

    std::unique_ptr<TfrmMain> m_window;
    TfrmMain *w = nullptr;
    TradingParts *m_parts = nullptr;
    teleHangQing *m_quotes = nullptr;
    MainWindowServices *m_windowHost = nullptr;
    std::optional<OrderPanelContext> m_panelContext;
    MainPanelHost *m_panelHost = nullptr;
    actBussOrderPanel *m_panelLogic = nullptr;
    actOrder *m_engine = nullptr;
    TOrderPanel *m_panel = nullptr;
    ConditionalWiring *m_conditional = nullptr;
    HotKeyWiring *m_hotKeys = nullptr;
    PriceOverwrite *m_priceOverwrite = nullptr;
    actBussFastOrder *m_fastOrder = nullptr;
    std::shared_ptr<NoticeGate> m_noticeGate;
    bool m_fastKeys = false;
    ReorderWiring *m_reorder = nullptr;
    BatchWiring *m_batch = nullptr;
    // The screen lock, keeping its flag in the application's one lock flag (the request road
    // and the hot keys read it).
    std::shared_ptr<ScreenLock> m_screenLock = std::make_shared<ScreenLock>(m_services.lock);
    SmallWindowsWiring *m_smallWindows = nullptr;
    LevelsWiring *m_levels = nullptr;
    ListStyleWiring *m_listStyles = nullptr;
    QuoteStyleWiring *m_quoteStyles = nullptr;
    ServicesWiring *m_accountServices = nullptr;
    LadderWiring *m_ladder = nullptr;
    ChartWiring *m_chart = nullptr;
    QString m_groupFile;
    QStringList m_startGroupLines;
};

// The window with its context: the session's account states, the market-data poll, the quote
// board's refresh, the notice window and sounds, the exit.
void MainWindowAssembly::buildWindow()
{
    SessionContext &session = m_session;
    TThostControl &control = m_control;
    Application &application = m_application;

    // The record stores (and the notice queue the window drains) come before the window; they
    // become its child right after, so they live exactly as long as it.
    Settings &settings = m_settings;
    auto parts = std::make_unique<TradingParts>(session.accounts(), settings, nullptr);

    // The login notice shows in one notice window over the main window; the setting guide may
    // hold it back while it is open.
    auto noticeParent = std::make_shared<QPointer<QWidget>>();
    m_noticeGate = std::make_shared<NoticeGate>([noticeParent](const QString &text) {
        auto *notice = new TfrmNoticeShow(*noticeParent);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->showText(text);
        notice->centreOn(*noticeParent);
        notice->show();
    });
    auto host = std::make_unique<MainWindowServices>(
        session, control, m_services.market.subscriptions(), application, settings,
        parts->noticeSwitches, parts->groups, *m_noticeGate);

    m_window = std::make_unique<TfrmMain>(MainWindowContext{
        settings, m_services.gateway.flags(), session.home(), m_services.connection,
        m_services.clocks, parts->notices, m_services.prompter, *host});
    w = m_window.get();
    m_parts = parts.release();
    m_parts->setParent(w);
    m_windowHost = host.release();
    m_windowHost->setParent(w);
    *noticeParent = w;
    m_windowHost->setWindow(w, new NoticeSound(session.home().soundsDir(), w));
    // The road's event line is this window's while it lives.
    EventLineRelay &events = m_services.events;
    events.attach(w->eventLine());
    QObject::connect(w, &QObject::destroyed, [&events] { events.detach(); });
}

// The quote board: the latest tick of each instrument from the core's mailbox, once per burst
// on the GUI thread (a tick replaced meanwhile is skipped; the board shows the latest).
void MainWindowAssembly::buildQuotes()
{
    MarketCore &market = m_services.market;
    m_quotes =
        new teleHangQing(TEleInstrument::instance(), market.subscriptions(), market.book(), w);
    m_windowHost->setQuoteBoard(m_quotes);
    m_quotes->setGroupTabs(w->informationTabs());
    w->setGridModel(GridId::Info, m_quotes->model(), QuoteBoardModel::ColumnNameRole);
    teleHangQing *quotes = m_quotes;
    market.mailbox().subscribe(quotes, [quotes](const CThostFtdcDepthMarketDataField &record) {
        quotes->ApplyMarketData(record);
    });
    m_control.setEventLine(w->eventLine());
}

// The record stores bound to their grids, handed to the worker before it drains (it waits for
// the window's first show).
void MainWindowAssembly::buildStores()
{
    TradingParts *parts = m_parts;
    parts->orders.bindModels(w->model(GridId::WeiTuo), w->model(GridId::GuaDan));
    parts->trades.bindModels(w->model(GridId::ChengJiaoDetail), w->model(GridId::ChengJiaoCollect));
    parts->positions.bindModels(w->model(GridId::ChiCangCollect), w->model(GridId::ChiCangDetail));
    parts->combinations.bindModel(w->model(GridId::ChiCangGroup));
    parts->funds.bindModel(w->model(GridId::Money));

    TfrmMain *window = w;
    parts->instrumentList = std::make_unique<InstrumentListConsumer>(
        *w->model(GridId::HeYue), [window](const QString &product, const QString &instrument) {
            window->AddPickerInstrument(product, instrument);
        });
    parts->consumers.setOthers(parts->instrumentList.get());

    // Group orders and cancels end with one summary line, after their members' answers.
    parts->groupTally = std::make_unique<GroupTally>(m_services.events);
    parts->answerTap = std::make_unique<GroupAnswerTap>(*parts->groupTally, parts->accounts);
    parts->answerTap->setTarget(&parts->consumers);
    m_services.setConsumers(parts->answerTap.get());
    parts->detach = [set = m_services.setConsumers] { set(nullptr); };
}

// Conditional and parked orders: their store (ticks and times on the core tick thread), the grid
// "条件预埋", the worker's calls in front of the instrument list.
void MainWindowAssembly::buildConditionalOrders()
{
    TradingParts *parts = m_parts;
    ConditionalWiring::Parts wiring;
    wiring.window = w;
    wiring.records = &parts->records;
    wiring.consumers = &parts->consumers;
    wiring.next = parts->instrumentList.get();
    wiring.groups = &parts->groups;
    wiring.fundValue = [parts](const QString &id, const QString &kind) {
        return parts->funds.FundValue(id, kind);
    };
    m_conditional = new ConditionalWiring(m_services, std::move(wiring));
}

// The order engine, the main order panel and the grid clicks that fill it.
void MainWindowAssembly::buildOrderEntry()
{
    TradingParts *parts = m_parts;
    const TAccountlist &accountList = m_session.accounts();
    Prompter *prompter = &m_services.prompter;

    RequestRoad &road = m_services.road;
    m_reorder = new ReorderWiring(m_control, road, accountList, m_services.store, *prompter,
                                  w->eventLine(), w);
    m_batch = new BatchWiring(*w, m_control, road, m_settings, *prompter, w);
    auto *engineHost = new OrderEngineServices(accountList, parts->funds, m_services.events,
                                               *m_reorder, *m_batch, w);
    OrderEngineContext engineContext(m_control, m_settings, *prompter, TEleInstrument::instance(),
                                     parts->groups, *engineHost);
    engineContext.panel = &parts->fields;
    engineContext.groupTally = parts->groupTally.get();
    auto *engine = new actOrder(engineContext, road, w);
    m_engine = engine;
    RegisterDefaultVolumeSteps(m_services.store, *engine);

    ConditionalWiring *conditional = m_conditional;
    conditional->attachEngine(engine, &parts->fields);
    m_priceOverwrite = new PriceOverwrite(w);
    m_panelHost = new MainPanelHost(*w, accountList, m_settings, *conditional, *m_priceOverwrite);
    m_panelContext.emplace(OrderPanelContext{*engine, m_control, m_settings,
                                             TEleInstrument::instance(), parts->groups, *m_quotes,
                                             *prompter, *m_panelHost});
    auto *buss = new actBussOrderPanel(*m_panelContext, parts->fields, w);
    m_panelLogic = buss;
    m_panel = new TOrderPanel(w->orderPanelPlace());
    w->orderPanelPlace()->layout()->addWidget(m_panel);
    teleHangQing *quotes = m_quotes;
    quotes->setPanelLink(buss);
    QObject::connect(
        w->view(GridId::Info), &QTableView::clicked, buss,
        [buss, quotes, shown = w->shownModel(GridId::Info)](const QModelIndex &index) {
            // the view shows the rows sorted: back to the board's own row
            const QModelIndex source = shown ? shown->mapToSource(index) : index;
            const QString code = quotes->model()
                                     ->CellText(source.row(), QuoteBoardModel::colInfoInstrument)
                                     .trimmed();
            if (!code.isEmpty())
                buss->OnQuoteClick(code, source.column(),
                                   QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
        });
    // Position, instrument-list and funds rows fill the panel too.
    const auto shownText = [](const QAbstractItemModel *shown, int row, QStringView column) {
        return GetShownCell(shown, row, column).toString().trimmed();
    };
    QObject::connect(
        w->view(GridId::ChiCangCollect), &QTableView::clicked, buss,
        [buss, shownText, shown = w->shownModel(GridId::ChiCangCollect)](const QModelIndex &index) {
            const QString account = shownText(shown, index.row(), u"colChiCangUserID");
            const QString instrument =
                shownText(shown, index.row(), u"colChiCangCollectInstrument");
            if (account.isEmpty() || instrument.isEmpty())
                return;
            buss->OnPositionClick(account, instrument,
                                  shownText(shown, index.row(), u"colChiCangSell"),
                                  shownText(shown, index.row(), u"colChiCangHedge"),
                                  QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
        });
    QObject::connect(
        w->view(GridId::HeYue), &QTableView::clicked, buss,
        [buss, shownText, shown = w->shownModel(GridId::HeYue)](const QModelIndex &index) {
            const QString instrument = shownText(shown, index.row(), u"colHeYueInstrument");
            if (!instrument.isEmpty())
                buss->OnInstrumentListClick(instrument);
        });
    QObject::connect(
        w->view(GridId::Money), &QTableView::doubleClicked, buss,
        [buss, shownText, shown = w->shownModel(GridId::Money)](const QModelIndex &index) {
            const QString account = shownText(shown, index.row(), u"colMoneyID");
            if (!account.isEmpty())
                buss->OnFundsDoubleClick(account);
        });
    w->appEventFilter()->setOrderPanelKeyHandler(
        [buss](QKeyEvent *event) { return buss->HandleKey(event); });
}

// The fast order window in the dock panel "下单板" (or floating), its keys, the panel style menu
// and the field order dialog behind the main panel's "排序".
void MainWindowAssembly::buildFastOrderWindow()
{
    FastOrderPlaces places;
    places.mainPanelPlace = w->orderPanelPlace();
    places.dockPlace = w->fastOrderPlace();
    QDockWidget *dock = w->dockPanel(QStringLiteral("dckOrderBoard"));
    places.showDock = [dock](bool shown) {
        if (!dock)
            return;
        dock->setVisible(shown);
        if (shown)
            dock->raise();
    };
    // The hidden style menu: its default item marks the style in use.
    if (auto *styleItem = w->findChild<QAction *>(QStringLiteral("mnuSetStyle"))) {
        auto *styles = new QMenu(w);
        styles->setObjectName(QStringLiteral("mnuSetStyleItems"));
        for (const char *caption : {"横向下单板", "快速下单板", "快速下单板(竖)"})
            styles->addAction(QString::fromUtf8(caption));
        styleItem->setMenu(styles);
        places.markStyle = [styles](int style) {
            styles->setDefaultAction(styles->actions().value(style));
        };
    }
    m_fastOrder = new actBussFastOrder(*m_panelContext, m_parts->fields, *m_panelLogic, m_panel,
                                       std::move(places), w);
    m_panelHost->setFastOrder(m_fastOrder);
    actBussFastOrder *fast = m_fastOrder;
    w->appEventFilter()->setFastOrderKeyHandler(
        [fast](QKeyEvent *event) { return fast->FastWindowKey(event); });
    m_fastKeys = true;
}

// Cancel, modify, clear position and backhand from the grids' buttons, menus and editors.
void MainWindowAssembly::attachGridActions()
{
    m_parts->orderActions = std::make_unique<OrderGridActions>(
        OrderGridActions::Services{*w, m_control, m_services.prompter, m_services.road, m_settings,
                                   m_services.store, m_session.accounts(), m_parts->groups,
                                   m_parts->groupTally.get()},
        m_parts);
    m_parts->orderActions->attach();
}

// The main menu in the top bar and the grid menus' own items.
void MainWindowAssembly::attachMainMenu()
{
    m_parts->menuActions = new MainMenuActions(
        {*w, m_settings, m_services.store, m_services.prompter, m_parts->groups, m_parts->accounts,
         *m_engine, *m_quotes, m_parts->funds, m_session.home().oemDir()},
        m_parts);
    m_parts->menuActions->attach();
    // Plug-ins add their items to the funds grid's menu; the host outlives the window.
    m_services.setAdditionMenus([window = QPointer<TfrmMain>(w)](int selector) -> QMenu * {
        if (selector != 0 || !window)
            return nullptr;
        return window->popupMenu(GridPopupMenus::Menu::Funds);
    });
}

// The hot keys and the quick orders of a double click on the quote and position grids.
void MainWindowAssembly::attachHotKeys()
{
    const HotKeyDispatch::Services services{m_settings, m_panelContext->engine, m_control,
                                            m_services.prompter, TEleInstrument::instance()};
    m_hotKeys = new HotKeyWiring(w, services, m_services.lock, m_quotes, m_parts->fields,
                                 *m_parts->orderActions, m_session.accounts());
    m_hotKeys->attachProductHotKeys(m_services.store);
    m_hotKeys->attachInstrumentPicker(m_panel, m_panelLogic);
    m_hotKeys->attachPriceOverwrite(m_priceOverwrite, m_panel, m_panelLogic);
    m_hotKeys->attachFastOrderWindow(m_fastOrder, m_priceOverwrite);
}

// "下单参数设置(&S)": after its 确定 the running terminal follows the changed settings at once:
// the dock panel captions with their keys, the notice switches, the grid colours and the
// clear-position items, and the fast mode lock of both order panels. Everything else reads
// the settings when it acts.
void MainWindowAssembly::attachSettingsDialog()
{
    TradingParts *parts = m_parts;
    TfrmMain *window = w;
    HotKeyWiring *hotKeys = m_hotKeys;
    actBussOrderPanel *panel = m_panelLogic;
    actBussFastOrder *fast = m_fastOrder;
    Settings &settings = m_settings;
    actOrder *engine = m_engine;
    LevelsWiring *levels = m_levels;
    parts->menuActions->attachSettingsDialog(
        [parts, window, hotKeys, panel, fast, engine, levels, &settings, &risk = m_services.risk] {
            risk.setLimits(settings.risk);
            levels->applySettings();
            engine->publishFacts();
            if (settings.orderPanelSeq.defStyle != fast->panelStyle())
                fast->ApplyPanelStyle(settings.orderPanelSeq.defStyle);
            hotKeys->applyPanelCaptions();
            parts->noticeSwitches.refresh(settings.messageTypes);
            window->refreshSettings();
            panel->ApplyFastLock();
            if (fast->window())
                fast->EnableFastFields(!fast->window()->isFast());
        });
    // The setting guide: the chosen layout template replaces the docking layout and the order
    // panel style follows it (layout 1 the horizontal panel, 2 and 3 the fast order window).
    parts->menuActions->attachSettingGuide(
        [window, fast, engine, &settings](const SettingGuide &guide) {
            if (const auto layout = LayoutTemplates::load(guide.templateName()))
                LayoutTemplates::apply(*window, *layout);
            engine->publishFacts();
            settings.orderPanelSeq.defStyle = guide.panelStyle();
            fast->ApplyPanelStyle(guide.panelStyle());
            window->refreshSettings();
        },
        *m_noticeGate);
}

// The screen lock, the event log, the about box and the stop-loss and take-profit levels
// (their file joins the settings steps, so this comes before loadSettings).
void MainWindowAssembly::attachSmallWindows()
{
    m_smallWindows = new SmallWindowsWiring({*w, *m_parts->menuActions->menu(), m_settings,
                                             m_services.store, m_session, m_services.prompter,
                                             m_screenLock, m_services.tradingLibraryPath},
                                            m_parts);
    m_smallWindows->attach();
    m_windowHost->setLockController(m_smallWindows->lockController());
}

// The stop-loss, trailing stop and take-profit levels: their file joins the settings steps
// (before loadSettings), their ticks on the core tick thread follow the conditional orders'
// store's (made before); before the
// settings dialog, whose 确定 applies their switch.
void MainWindowAssembly::attachLevels()
{
    m_levels = new LevelsWiring({*w, m_settings, m_services.store, m_session, m_control,
                                 m_services.road, m_services.events, m_services.market,
                                 m_services.connection, m_services.prompter, m_parts->groups},
                                m_parts);
    m_levels->attach();
}

// The list style editor from the main menu and the grids' menus.
void MainWindowAssembly::attachListStyles()
{
    m_listStyles =
        new ListStyleWiring(*w, *m_parts->menuActions->menu(), m_settings, *m_batch, m_parts);
    m_listStyles->attach();
}

// The quote grid's styles and their editor, from the main menu and the quote grid's menu.
void MainWindowAssembly::attachQuoteStyles()
{
    m_quoteStyles = new QuoteStyleWiring(
        {*w, *m_parts->menuActions->menu(), m_settings, *m_quotes->model()}, m_parts);
    m_quoteStyles->attach();
}

// Bank-futures transfers, password changes, settlement history and the margin-monitor site:
// their menu items and the broker's answers.
void MainWindowAssembly::attachServices()
{
    m_accountServices = new ServicesWiring({*w, *m_parts->menuActions->menu(), m_settings,
                                            m_session, m_services.prompter, m_control,
                                            m_services.requests, m_services.gateway.callback(),
                                            m_services.gateway.flags(), m_parts->consumers},
                                           m_parts);
    m_accountServices->attach();
}

// The price ladder beside the quote board: it follows the order panel, takes the latest ticks
// from the core's mailbox and the pending grid's rows; made before the docking layout is read.
void MainWindowAssembly::attachLadder()
{
    m_ladder =
        new LadderWiring({*w, m_parts->fields, *m_engine, *m_parts->orderActions, m_services.market,
                          m_parts->groups, m_settings, m_services.prompter},
                         m_parts);
    m_ladder->attach();
}

// The price chart beside the ladder: it follows the order panel like the ladder, records every
// tick into the home folder's bar store; made before the docking layout is read.
void MainWindowAssembly::attachChart()
{
    m_chart = new ChartWiring(
        {*w, m_parts->fields, *m_parts->orderActions, m_services.market, m_parts->groups,
         QDir(m_session.home().root()).filePath(QStringLiteral("chart/bars.db")),
         m_services.shutdown, m_ladder->dock()},
        m_parts);
    m_chart->attach();
}

// What the record stores tell the rest of the terminal, and the window's messages.
void MainWindowAssembly::hookRecords()
{
    TradingParts *parts = m_parts;
    RecordHooks &hooks = parts->records.hooks();
    hooks.showEventStatus = w->eventLine();
    hooks.noticeWanted = [parts](EventNoticeQueue::Kind kind) {
        return parts->noticeSwitches.wanted(kind);
    };
    hooks.queueNotice = [parts](const EventNoticeQueue::Entry &entry) {
        parts->notices.push(entry);
    };
    hooks.postDrainNotices = [post = w->poster()] { post(MsgEventNotices, QString()); };
    // Asked off the GUI thread; the answer comes as a funds record of its own.
    hooks.reqQryTradingAccount = [&requests = m_services.requests, funds = &parts->funds,
                                  line = w->eventLine()](const QString &account) {
        requests.queryTradingAccount(account, funds, [line, account](int result) {
            if (result != 0)
                line(QStringLiteral("用户资金查询失败: ") + account, true, true);
        });
        return 0;
    };
    parts->orderActions->hookInto(hooks);
    m_reorder->hookInto(hooks);
    m_batch->hookInto(hooks);
    m_reorder->attachOverPriceItem(w->mainMenuPlace(), w);

    TfrmMain *window = w;
    m_services.setMessageHandler([window](std::uint16_t message, const QString &accountId) {
        window->handleMessage(message, accountId);
    });
}

// The settings files (the default volume tables and account groups among them), then what
// depends on them: the panel's layout, the quote styles and the quote groups.
void MainWindowAssembly::loadSettings()
{
    TradingParts *parts = m_parts;
    SettingsStore &store = m_services.store;
    w->registerSettingsSteps(store);
    // A first run (no settings yet) opens the setting guide once the window is up; the login
    // notice the window posts as it is made waits until the guide is closed.
    MainMenuActions *actions = parts->menuActions;
    if (m_application.isFirstRun())
        m_noticeGate->hold();
    m_application.setFirstRunAction([actions, gate = m_noticeGate] {
        actions->runSettingGuide();
        gate->release();
    });
    const QString userGroupFile = m_session.home().iniFile(QStringLiteral("userGroup.ini"));
    store.setLoader(SettingsStep::UserGroup,
                    [parts, userGroupFile] { UserGroupFile::load(userGroupFile, parts->groups); });
    store.setSaver(SettingsStep::UserGroup,
                   [parts, userGroupFile] { UserGroupFile::save(userGroupFile, parts->groups); });
    store.loadAll();
    m_services.risk.setLimits(m_settings.risk);
    m_levels->applySettings();
    m_engine->publishFacts(); // the settings and groups an order firing elsewhere reads
    parts->menuActions->menu()->applyShownItems(m_settings.base.showMenu,
                                                m_settings.other.showMenuSettQuery,
                                                m_settings.other.showMenuMarginMonitor);
    parts->noticeSwitches.refresh(m_settings.messageTypes);
    w->applySettings();
    m_listStyles->ApplyListStyles();
    m_panelLogic->attachMainPanel(m_panel);
    m_fastOrder->LayoutOrderPanel();
    // The main panel keeps its own start values (买进, 开仓) rather than the fast order
    // window's (卖出, 平仓).
    const int style = m_settings.orderPanelSeq.defStyle;
    m_fastOrder->ApplyPanelStyle(style, style != 0);
    m_quoteStyles->apply(); // "MarketStyle.ini", loaded with the settings
    m_groupFile = m_session.home().iniFile(QStringLiteral("InstrumentGroup.ini"));
    m_startGroupLines = MainWindowFactory::startGroupLines(InstrumentGroupFile::Load(m_groupFile),
                                                           TEleInstrument::instance());
    m_quotes->setGroupLines(m_startGroupLines);
    m_quotes->BuildGroupTabs();
    m_quotes->SubscribeAll();
}

// The window asks the exit question itself; its timers and the layouts join the application's
// shutdown.
void MainWindowAssembly::addShutdownSteps()
{
    m_application.setFilterMainWindowClose(false);
    ShutdownSequence &shutdown = m_services.shutdown;
    TfrmMain *window = w;
    teleHangQing *quotes = m_quotes;
    shutdown.addToStep(ShutdownSequence::StopTimers, [window, quotes] {
        window->stopTimers();
        quotes->setClosing(true);
    });
    SettingsStore &store = m_services.store;
    shutdown.addToStep(
        ShutdownSequence::SaveSettings,
        [window, &store, quotes, groupFile = m_groupFile, startLines = m_startGroupLines] {
            window->saveAtExit(&store);
            // the start-up's own default group is not written unless the operator changed it
            if (quotes->groupLines() != startLines)
                InstrumentGroupFile::Save(groupFile, quotes->groupLines());
        });
}

// Every slot a running terminal must have.
QStringList MainWindowAssembly::wiringGaps() const
{
    QStringList gaps;
    const auto need = [&gaps](bool wired, const char *name) {
        if (!wired)
            gaps.append(QString::fromLatin1(name));
    };
    need(m_windowHost->lockAttached() && m_smallWindows && m_smallWindows->lockController(),
         "main window: screen lock");
    need(m_parts->menuActions->hasSettingGuide() && m_application.hasFirstRunAction(),
         "setting guide");
    need(m_listStyles != nullptr, "list styles");
    need(m_quoteStyles && m_quoteStyles->isWired(), "quote grid styles");
    need(m_levels != nullptr, "stop-loss and take-profit levels");
    need(m_ladder && m_ladder->isWired(), "price ladder");
    need(m_chart && m_chart->isWired(), "price chart");

    need(ReorderWiring::managerRunning(), "order engine: re-order manager");
    need(m_application.audit() && m_application.audit()->running(), "audit trail");

    const RecordHooks &hooks = m_parts->records.hooks();
    need(bool(hooks.showEventStatus), "records: event line");
    need(bool(hooks.noticeWanted) && bool(hooks.queueNotice) && bool(hooks.postDrainNotices),
         "records: notices");
    need(bool(hooks.clearPositionCancelConfirmed) && bool(hooks.backhandCancelConfirmed) &&
             bool(hooks.modifyCancelConfirmed) && bool(hooks.cancelRefused),
         "records: cancel confirmations");
    need(bool(hooks.reqQryTradingAccount), "records: funds query");
    need(bool(hooks.chaseOrderStatus), "records: re-order manager");
    need(bool(hooks.batchWindowInUse) && bool(hooks.batchWindowOrder) &&
             bool(hooks.batchWindowRefresh),
         "records: batch order window");

    need(m_parts->consumers.others() != nullptr, "session worker: instrument list");
    need(m_fastOrder && m_fastOrder->window() && m_fastKeys, "fast order window");
    need(m_parts->menuActions->hasSettingsDialog(), "settings dialog");
    gaps << m_conditional->gaps();
    gaps << (m_accountServices ? m_accountServices->gaps()
                               : QStringList{QStringLiteral("account services")});
    gaps << (m_hotKeys ? m_hotKeys->gaps() : QStringList{QStringLiteral("hot keys")});
    return gaps;
}

} // namespace

std::unique_ptr<QMainWindow> MainWindowFactory::create(Application::Services &services,
                                                       Application &application)
{
    return MainWindowAssembly(services, application).build();
}

} // namespace velmora
