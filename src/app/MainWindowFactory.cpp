#include "app/MainWindowFactory.h"

#include "config/Settings.h"
#include "config/SettingsStore.h"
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
#include "market/grid/GridCatalog.h"
#include "market/teleHangQing.h"
#include "session/SessionContext.h"
#include "session/worker/ConnectionState.h"

#include <QMap>

namespace velmora {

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

    auto window = std::make_unique<TfrmMain>(std::move(context));
    TfrmMain *w = window.get();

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
    services.setMessageHandler([w](std::uint16_t message, const QString &accountId) {
        w->handleMessage(message, accountId);
    });

    // Settings files, then the quote groups.
    w->registerSettingsSteps(services.store);
    services.store.loadAll();
    w->applySettings();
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
    SettingsStore &store = services.store;
    shutdown.addToStep(ShutdownSequence::SaveSettings, [w, &store, quotes, groupFile, startLines] {
        w->saveAtExit(&store);
        // the start-up's own default group is not written unless the operator changed it
        if (quotes->groupLines() != startLines)
            InstrumentGroupFile::Save(groupFile, quotes->groupLines());
    });
    return window;
}

} // namespace velmora
