#include "app/MainWindowFactory.h"

#include "app/OrderGridActions.h"

#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "forms/AppEventFilter.h"
#include "forms/MainWindowContext.h"
#include "forms/TfrmInformationTabs.h"
#include "forms/TfrmMain.h"
#include "gateway/Gateway.h"
#include "gateway/GatewayCallback.h"
#include "gateway/TThostControl.h"
#include "market/InstrumentEntry.h"
#include "market/InstrumentGroupFile.h"
#include "market/MarketDataRelay.h"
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
#include "orders/ui/TFrmAckMsg.h"
#include "panels/OrderPanelContext.h"
#include "panels/TOrderPanel.h"
#include "panels/actBussOrderPanel.h"
#include "panels/uiCtrlOrderPanel.h"
#include "records/AccountDirectory.h"
#include "records/RecordContext.h"
#include "records/RecordsConsumers.h"
#include "records/TEUserGroupMng.h"
#include "records/TEleAccountMoney.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"
#include "records/TEleTrade.h"
#include "records/TEleWeiTuo.h"
#include "records/UserGroupFile.h"
#include "session/SessionContext.h"
#include "session/TAccount.h"
#include "session/TAccountlist.h"
#include "session/worker/ConnectionState.h"
#include "session/worker/MainWindowMessage.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMap>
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
    uiCtrlOrderPanel fields;
    EventNoticeQueue notices;
    std::unique_ptr<OrderGridActions> orderActions;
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

std::unique_ptr<QMainWindow> MainWindowFactory::create(Application::Services &services,
                                                       Application &application)
{
    SessionContext &session = services.session;
    TThostControl &control = services.gateway.control();

    MainWindowContext context;
    context.settings = &services.settings;
    context.flags = &services.gateway.flags();
    context.home = session.home();
    context.connection = &services.connection;
    context.clocks = &services.clocks;
    context.prompter = &services.prompter;
    context.accounts = [&session] {
        QList<ConnectionState::AccountState> states;
        const TAccountlist &accounts = session.accounts();
        for (int i = 0; i < accounts.size(); ++i) {
            const TAccount *account = accounts.at(i);
            states.append({account->accountId(), account->isActive(), account->loginState()});
        }
        return states;
    };
    context.isMarketDataLoggedIn = [&control] { return control.IsMDlogined(); };
    context.noticeText = [&session] { return session.noticeText(); };
    context.shutdown = [&application] { application.runShutdown(); };

    // The board and the relay are made first; the window's context reaches them through the
    // pointers filled in below.
    auto board = std::make_shared<teleHangQing *>(nullptr);
    context.quoteRefresh = [board] {
        if (*board)
            (*board)->DecayHighlights();
    };
    context.showQuoteGroup = [board](const QString &group) {
        if (*board)
            (*board)->ShowGroup(group);
    };
    context.resubscribeQuotes = [board] {
        if (*board)
            (*board)->SubscribeAll();
    };

    // The event notices: one notice window (made at the first notice) and the sounds.
    auto ackWindow = std::make_shared<QPointer<TFrmAckMsg>>();
    Settings &settings = services.settings;
    auto noticeParent = std::make_shared<QPointer<QWidget>>();
    context.showNoticeWindow = [ackWindow, noticeParent,
                                &settings](const EventNoticeQueue::Entry &entry) {
        if (!*ackWindow)
            *ackWindow = new TFrmAckMsg(settings.messageTypes, *noticeParent);
        (*ackWindow)
            ->ShowNotice(entry.kind, entry.accountId, entry.orderSysId, entry.instrument,
                         entry.volume, entry.price, entry.offset, entry.direction);
    };
    auto sound = std::make_shared<QPointer<NoticeSound>>();
    context.playNoticeSound = [sound](const EventNoticeQueue::Entry &entry) {
        if (*sound)
            (*sound)->Play(entry.kind);
    };

    // The record stores (and the notice queue the window drains) come before the window; they
    // become its child right after, so they live exactly as long as it.
    auto partsOwner =
        std::make_unique<TradingParts>(session.accounts(), services.settings, nullptr);
    context.notices = &partsOwner->notices;

    auto window = std::make_unique<TfrmMain>(std::move(context));
    TfrmMain *w = window.get();
    TradingParts *parts = partsOwner.release();
    parts->setParent(w);
    *noticeParent = w;
    *sound = new NoticeSound(session.home().soundsDir(), w);

    auto *quotes = new teleHangQing(TEleInstrument::instance(), w);
    *board = quotes;
    QuoteFeed feed;
    feed.subscribe = [&control](const QStringList &codes) { control.SubscribeMarketData(codes); };
    feed.unsubscribe = [&control](const QStringList &codes) {
        control.UnSubscribeMarketData(codes);
    };
    feed.lastRecord = [&control](const QString &code) { return control.getOneMarketData(code); };
    quotes->setFeed(std::move(feed));
    quotes->setGroupTabs(w->informationTabs());
    w->setGridModel(GridId::Info, quotes->model(), QuoteBoardModel::ColumnNameRole);

    auto *relay = new MarketDataRelay(w);
    relay->addSink([quotes](const CThostFtdcDepthMarketDataField &record) {
        quotes->ApplyMarketData(record);
    });
    services.gateway.callback().updateHooks([relay](DeliveryHooks &hooks) {
        hooks.marketData = [relay](const CThostFtdcDepthMarketDataField *record, const QString &) {
            relay->Deliver(record);
        };
    });
    control.setEventLine(w->eventLine());

    // The record stores, handed to the worker before it drains (it waits for the window).
    parts->orders.bindModels(w->model(GridId::WeiTuo), w->model(GridId::GuaDan));
    parts->trades.bindModels(w->model(GridId::ChengJiaoDetail), w->model(GridId::ChengJiaoCollect));
    parts->positions.bindModels(w->model(GridId::ChiCangCollect), w->model(GridId::ChiCangDetail));
    parts->combinations.bindModel(w->model(GridId::ChiCangGroup));
    parts->funds.bindModel(w->model(GridId::Money));
    if (services.setConsumers) {
        services.setConsumers(&parts->consumers);
        parts->detach = [set = services.setConsumers] { set(nullptr); };
    }

    // The order engine and the main order panel.
    Prompter *prompter = &services.prompter;
    const TAccountlist &accountList = session.accounts();
    OrderEngineContext engineContext;
    engineContext.control = &control;
    engineContext.settings = &services.settings;
    engineContext.prompter = prompter;
    engineContext.groups = &parts->groups;
    engineContext.panel = &parts->fields;
    engineContext.accountListed = [&accountList](const QString &id) {
        return accountList.find(id) != nullptr;
    };
    engineContext.accountLoggedIn = [&accountList](const QString &id) {
        const TAccount *account = accountList.find(id);
        return account && account->isLoggedIn();
    };
    engineContext.fundValue = [parts](const QString &id, const QString &kind) {
        return parts->funds.FundValue(id, kind);
    };
    engineContext.showEventStatus = [w](const QString &text, bool error, bool log) {
        w->ShowEventStatus(text, error, log);
    };
    auto *engine = new actOrder(engineContext, w);
    RegisterDefaultVolumeSteps(services.store, *engine);

    OrderPanelContext panelContext;
    panelContext.engine = engine;
    panelContext.control = &control;
    panelContext.settings = &services.settings;
    panelContext.quoteBoard = quotes;
    panelContext.prompter = prompter;
    panelContext.groups = &parts->groups;
    panelContext.accountLoggedIn = engineContext.accountLoggedIn;
    panelContext.loggedInAccounts = [&accountList] {
        QStringList ids;
        for (int i = 0; i < accountList.size(); ++i) {
            if (accountList.at(i)->isLoggedIn())
                ids.append(accountList.at(i)->accountId());
        }
        return ids;
    };
    auto *buss = new actBussOrderPanel(panelContext, parts->fields, w);
    auto *panel = new TOrderPanel(w->orderPanelPlace());
    w->orderPanelPlace()->layout()->addWidget(panel);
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
    // Cancel, modify, clear position and backhand from the grids.
    CancelContext cancelContext;
    cancelContext.control = &control;
    cancelContext.prompter = prompter;
    cancelContext.isLoggedIn = engineContext.accountLoggedIn;
    cancelContext.isKnownAccount = engineContext.accountListed;
    cancelContext.loggedInAccounts = panelContext.loggedInAccounts;
    cancelContext.eventLine = w->eventLine();
    SettingsStore &store = services.store;
    cancelContext.settingsChanged = [&store] { store.runSaver(SettingsStep::BaseConfig); };
    parts->orderActions = std::make_unique<OrderGridActions>(
        w, std::move(cancelContext), services.settings, parts->groups, parts);
    parts->orderActions->attach();

    // What the record stores tell the rest of the terminal.
    RecordHooks &hooks = parts->records.hooks();
    hooks.showEventStatus = w->eventLine();
    const MessageTypes &tips = services.settings.messageTypes;
    hooks.noticeWanted = [&tips](EventNoticeQueue::Kind kind) {
        switch (kind) {
        case EventNoticeQueue::Trade:
            return tips.tipsTypeTrade != MessageTypes::TipsNone;
        case EventNoticeQueue::OrderAccepted:
            return tips.tipsTypeOrder != MessageTypes::TipsNone;
        case EventNoticeQueue::OrderCancelled:
            return tips.tipsTypeCancel != MessageTypes::TipsNone;
        }
        return false;
    };
    hooks.queueNotice = [parts](const EventNoticeQueue::Entry &entry) {
        parts->notices.push(entry);
    };
    hooks.postDrainNotices = [post = w->poster()] { post(MsgEventNotices, QString()); };
    hooks.subscribeAll = [quotes] { quotes->SubscribeAll(); };
    hooks.reqQryTradingAccount = [&control](const QString &account) {
        return control.ReqQryTradingAccount(account);
    };
    parts->orderActions->hookInto(hooks);

    w->appEventFilter()->setOrderPanelKeyHandler(
        [buss](QKeyEvent *event) { return buss->HandleKey(event); });
    services.setMessageHandler([w](std::uint16_t message, const QString &accountId) {
        w->handleMessage(message, accountId);
    });

    // Settings files (the default volume tables among them), then the panel's layout.
    w->registerSettingsSteps(services.store);
    const QString userGroupFile = session.home().iniFile(QStringLiteral("userGroup.ini"));
    services.store.setLoader(SettingsStep::UserGroup, [parts, userGroupFile] {
        UserGroupFile::load(userGroupFile, parts->groups);
    });
    services.store.setSaver(SettingsStep::UserGroup, [parts, userGroupFile] {
        UserGroupFile::save(userGroupFile, parts->groups);
    });
    services.store.loadAll();
    w->applySettings();
    buss->attachMainPanel(panel);
    QuoteStyleSet styles; // "MarketStyle.ini", loaded with the settings
    styles.ApplyMarketStyle(services.settings.marketStyle);
    quotes->model()->SetStyleSet(styles);
    const QString groupFile = session.home().iniFile(QStringLiteral("InstrumentGroup.ini"));
    const QStringList fileLines = InstrumentGroupFile::Load(groupFile);
    const QStringList startLines = startGroupLines(fileLines, TEleInstrument::instance());
    quotes->setGroupLines(startLines);
    quotes->BuildGroupTabs();
    quotes->SubscribeAll();

    // The window asks the exit question itself.
    application.setFilterMainWindowClose(false);
    ShutdownSequence &shutdown = services.shutdown;
    shutdown.addToStep(ShutdownSequence::StopTimers, [w, quotes, relay] {
        w->stopTimers();
        // before the library goes down: a 1246 waiting on this thread would stall it
        quotes->setClosing(true);
        relay->Close();
    });
    shutdown.addToStep(ShutdownSequence::SaveSettings, [w, &store, quotes, groupFile, startLines] {
        w->saveAtExit(&store);
        // the start-up's own default group is not written unless the operator changed it
        if (quotes->groupLines() != startLines)
            InstrumentGroupFile::Save(groupFile, quotes->groupLines());
    });
    return window;
}

} // namespace velmora
