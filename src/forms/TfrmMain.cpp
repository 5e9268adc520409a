/*
 * Builds and runs the trading client's main window: a top bar with the menu place and the group
 * tabs, a quote board docked on top, and a nested dock site that holds the order, trade, position,
 * funds and instrument grids. Each grid is a RecordTableModel behind a ShownRowsModel proxy and a
 * QTableView, kept in one Grid slot per GridId together with its delegate, footer and column
 * layout. Other threads reach the window through queued calls (postMessage, poster, eventLine),
 * which run on the GUI thread, mostly through handleMessage. Column and dock layouts are loaded
 * and saved through the settings steps, and nothing is saved before the first show sets m_shown.
 * Three one-second timers drive the clocks, the market-data poll and the idle lock.
 */
#include "forms/TfrmMain.h"

#include "config/ColumnLayoutFile.h"
#include "config/Settings.h"
#include "config/SettingsFiles.h"
#include "config/SettingsStore.h"
#include "forms/AccessiblePopups.h"
#include "forms/AppEventFilter.h"
#include "forms/DockLayoutFile.h"
#include "forms/FrmDisConnect.h"
#include "forms/GridFooter.h"
#include "forms/GridViewLayout.h"
#include "forms/ListStyleEditorPlan.h"
#include "forms/ListStyleLook.h"
#include "forms/MainStatusBar.h"
#include "forms/RecordGridDelegate.h"
#include "forms/StatusPictures.h"
#include "forms/TfrmInformationTabs.h"
#include "forms/WindowPlacement.h"
#include "gateway/SessionFlags.h"
#include "market/QuoteStyleSet.h"
#include "market/grid/RecordTableModel.h"
#include "market/ui/Tcxgridex.h"
#include "session/Prompter.h"
#include "session/worker/ConnectionState.h"
#include "session/worker/ExchangeClocks.h"
#include "session/worker/MainWindowMessage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Passed to both saveState and restoreState, so a dock layout saved under a different version
// number is refused on load.
constexpr int DockStateVersion = DockLayoutFile::StateVersion;
// Pixel height of every grid row; it is also the row height used to size the quote board on first
// run.
constexpr int RowHeight = 20;
// Serves both as the window's minimum size and as the floor handed to WindowPlacement::resolve
// when a saved position is applied.
const QSize MinimumSize(812, 300);
// Handed to quoteBoardHeight together with the row count, row height, chrome and DesignHeight.
constexpr int DesignQuoteHeight = 168;
// The default quote group's size: the rows the quote board shows before anything is saved.
constexpr int FirstRunQuoteRows = 8;
// A column widened to its content on first show stops here; a longer text keeps its "…".
constexpr int MaxFittedColumnWidth = 320;
// The narrowest a column can be dragged.
constexpr int MinimumColumnWidth = 8;

// Texts for the trade and market connection cells; the bool passed alongside them sets the cell's
// connected look.
const QString ConnectedText = QStringLiteral("已连接");
const QString DisconnectedText = QStringLiteral("已断开");

GridPopupMenus::Menu menuOf(GridId grid)
{
    return GridPopupMenus::menuOf(grid);
}

// "委托", "成交明细", "组合持仓": the panel and the page, as an operator names a grid.
QString gridName(const GridColumnSet &columns)
{
    // Spaces are stripped first, so a padded tab caption such as "明 细  " becomes "明细"; a page
    // caption that already contains the panel caption is used alone, otherwise the panel caption
    // goes in front.
    const QString page = QString(columns.pageCaption()).remove(QLatin1Char(' '));
    return page.contains(columns.panelCaption()) ? page : columns.panelCaption() + page;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    // The object name lets later code find the button with findChild, as buildMainSite does for
    // btnShowAll.
    auto *result = new QPushButton(text, parent);
    result->setObjectName(name);
    return result;
}

QWidget *buttonRow(QWidget *parent, const QList<QWidget *> &widgets)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    // The trailing stretch packs the widgets against the left edge of the row.
    layout->addStretch(1);
    return row;
}

// Only the widget at stretchIndex gets stretch 1 and takes the spare height; the others keep their
// size hints, and an index outside the list leaves every widget at stretch 0.
QWidget *stack(QWidget *parent, const QList<QWidget *> &widgets, int stretchIndex)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < widgets.size(); ++i)
        layout->addWidget(widgets[i], i == stretchIndex ? 1 : 0);
    return page;
}

// Runs a host call and swallows any exception it throws, so a failure cannot escape a Qt slot,
// timer or event handler; the caller learns nothing of the failure.
template<class Work>
void ignoringFailures(Work &&work)
{
    try {
        work();
    } catch (...) {
    }
}

} // namespace

TfrmMain::TfrmMain(MainWindowContext context, QWidget *parent)
    : QMainWindow(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmMain"));
    // The families are tried in the listed order, so the first installed family with CJK glyphs is
    // the one used.
    QFont panelFont;
    panelFont.setFamilies({QStringLiteral("NSimSun"), QStringLiteral("新宋体"),
                           QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("WenQuanYi Micro Hei")});
    panelFont.setPixelSize(12);
    setFont(panelFont);
    setMinimumSize(MinimumSize);
    resize(DesignWidth, DesignHeight);
    setWindowTitle(m_context.settings.caption.sysCaption);
    setDockOptions(QMainWindow::AnimatedDocks);
    AccessiblePopups::install(); // the grids' menus below

    // The order matters: the quote grid must exist before the event filter is given it, the
    // delegates before applyListStyles, and the menus before the clear items are set.
    buildTopBar();
    buildQuotePanel();
    buildClient();
    buildPopupMenus();

    auto *statusContainer = new QStatusBar(this);
    statusContainer->setObjectName(QStringLiteral("stbMain"));
    statusContainer->setSizeGripEnabled(false);
    m_statusBar = new MainStatusBar(statusContainer);
    statusContainer->addWidget(m_statusBar, 1);
    setStatusBar(statusContainer);
    connect(m_statusBar, &MainStatusBar::eventStatusClicked, this, &TfrmMain::eventStatusClicked);

    m_instrumentTree = new QTreeWidget(this);
    m_instrumentTree->setObjectName(QStringLiteral("tvInstrument"));
    QFont treeFont(QStringLiteral("Arial"));
    treeFont.setPixelSize(17);
    treeFont.setBold(true);
    m_instrumentTree->setFont(treeFont);
    m_instrumentTree->setHeaderHidden(true);
    // Starts hidden and empty; AddPickerInstrument fills it.
    m_instrumentTree->hide();

    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("TrayIcon1"));
    m_trayIcon->setIcon(QIcon(StatusPictures::picture(StatusPictures::Picture::Connected, 32)));
    m_trayIcon->setToolTip(m_context.settings.caption.sysCaption);
    // The tray icon is created in every case but shown only when the system offers a tray.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_trayIcon->show();

    m_eventFilter = new AppEventFilter(this);
    // Installed on the whole application, so it sees events for every widget; the destructor
    // removes it again.
    m_eventFilter->setQuoteView(view(GridId::Info));
    qApp->installEventFilter(m_eventFilter);

    // The connection cells start from what the login left.
    const bool allLoggedIn = ConnectionState::everyActiveLoggedIn(m_context.host.accounts());
    setTradeHostState(allLoggedIn ? ConnectedText : DisconnectedText, allLoggedIn);
    // The atomic market flag is read once here; later changes arrive as messages handled in
    // handleMessage.
    const bool marketUp = m_context.flags.marketDataUp.load();
    setMarketHostState(marketUp ? ConnectedText : DisconnectedText, marketUp);
    // Goes straight to the status bar rather than through ShowEventStatus, so it shows before
    // startupDone is set and is not written to the event log.
    m_statusBar->setEventStatus(QStringLiteral("欢迎使用") + m_context.settings.caption.sysCaption,
                                false);

    // The timers start here, so clocks, the market-data poll and the idle check run from
    // construction, before the first show.
    buildTimers();
    applyListStyles();
    GridPopupMenus::setClearItemsVisible(popupMenu(GridPopupMenus::Menu::PositionSummary),
                                         m_context.settings.base.isClearAll);
    // Both are called once so the clock and exchange cells are filled before the first timer tick.
    refreshClocks();
    RefreshExchangeStates();
    // Set last, once every part of the window is built.
    m_context.flags.mainWindowExists.store(true);

    // Posted rather than shown, so the notice comes up from the event loop after construction has
    // returned.
    if (!m_context.host.noticeText().isEmpty())
        postMessage(MsgShowNotice);
}

TfrmMain::~TfrmMain()
{
    // The application object may already be gone; the filter is removed only while it exists.
    if (qApp)
        qApp->removeEventFilter(m_eventFilter);
    // The QPointer gives null once the offline window has been deleted, and deleting null does
    // nothing.
    delete m_offline.data();
}

// --- Building -------------------------------------------------------------------------------

void TfrmMain::buildTopBar()
{
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlmTop"));
    // The menu place takes all spare width; the group tabs keep their own width at the right.
    top->setFixedHeight(26);
    auto *layout = new QHBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mainMenuPlace = new QWidget(top);
    m_mainMenuPlace->setObjectName(QStringLiteral("frmMnuMain"));
    m_mainMenuPlace->setLayout(new QHBoxLayout);
    m_mainMenuPlace->layout()->setContentsMargins(0, 0, 0, 0);
    m_informationTabs = new TfrmInformationTabs(top);
    layout->addWidget(m_mainMenuPlace, 1);
    layout->addWidget(m_informationTabs);
    // setMenuWidget places the whole strip where a menu bar would go.
    setMenuWidget(top);
    connect(m_informationTabs, &TfrmInformationTabs::groupTabChanged, this,
            [this](const QString &group) {
                // The tab's name goes to the host as is; any failure the host throws is dropped.
                ignoringFailures([&] { m_context.host.showQuoteGroup(group); });
            });
}

void TfrmMain::buildQuotePanel()
{
    QWidget *quote = buildGrid(GridId::Info, this);
    quote->setObjectName(QStringLiteral("cxGridInfo"));
    m_quotePanel = new QDockWidget(QStringLiteral("行情"), this);
    m_quotePanel->setObjectName(QStringLiteral("dxPnlInfomation"));
    m_quotePanel->setTitleBarWidget(new QWidget(m_quotePanel)); // caption bar hidden
    // The quote panel cannot be moved, floated or closed, and only the top area accepts it.
    m_quotePanel->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_quotePanel->setAllowedAreas(Qt::TopDockWidgetArea);
    m_quotePanel->setWidget(quote);
    // Lets eventFilter see this panel's resize events.
    m_quotePanel->installEventFilter(this);
    addDockWidget(Qt::TopDockWidgetArea, m_quotePanel);
    // Tall enough for the default group's rows; a saved docking layout replaces it.
    QTableView *quoteView = view(GridId::Info);
    // Everything but the rows: the header height, the frame on top and bottom, and a horizontal
    // scroll bar's extent. With FirstRunQuoteRows 8 and RowHeight 20 the rows themselves take 160
    // pixels on top of this.
    const int chrome =
        quoteView->horizontalHeader()->sizeHint().height() + 2 * quoteView->frameWidth() +
        quoteView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, quoteView);
    resizeDocks({m_quotePanel},
                {WindowPlacement::quoteBoardHeight(FirstRunQuoteRows, RowHeight, chrome,
                                                   DesignQuoteHeight, DesignHeight)},
                Qt::Vertical);
}

void TfrmMain::buildClient()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlmClient"));
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The horizontal order panel's place; the panel itself comes with the order entry.
    m_orderPanel = new QWidget(client);
    m_orderPanel->setObjectName(QStringLiteral("pnlEntrust"));
    // Fixed at 76 pixels above the dock site, whatever it holds.
    m_orderPanel->setFixedHeight(76);
    m_orderPanel->setLayout(new QHBoxLayout);
    m_orderPanel->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_orderPanel);

    auto *pnlClient = new QWidget(client);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto *siteLayout = new QVBoxLayout(pnlClient);
    siteLayout->setContentsMargins(0, 0, 0, 0);
    m_mainSite = new QMainWindow(pnlClient);
    m_mainSite->setWindowFlags(Qt::Widget); // a main window always starts as a window of its own
    m_mainSite->setObjectName(QStringLiteral("dxSiteMain"));
    // Unlike the outer window, which only animates, the nested site allows tabbed and nested
    // docks.
    m_mainSite->setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks |
                               QMainWindow::AnimatedDocks);
    siteLayout->addWidget(m_mainSite);
    layout->addWidget(pnlClient, 1);
    setCentralWidget(client);

    // Needs m_mainSite from above, since every panel is docked into it.
    buildMainSite();
}

QDockWidget *TfrmMain::addPanel(const QString &name, const QString &caption, QWidget *content,
                                Qt::DockWidgetArea area, bool floatable)
{
    // Every panel is movable and, when floatable, can float; none is closable since
    // DockWidgetClosable is never set. The object name is what saveState and restoreState use to
    // recognise the panel.
    auto *panel = new QDockWidget(caption, m_mainSite);
    panel->setObjectName(name);
    panel->setTitleBarWidget(new QWidget(panel)); // no caption bar: the tab names the panel
    panel->setFeatures(floatable ? QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable
                                 : QDockWidget::DockWidgetMovable);
    panel->setWidget(content);
    m_mainSite->addDockWidget(area, panel);
    return panel;
}

void TfrmMain::buildMainSite()
{
    QWidget *site = m_mainSite;

    // Left tab container: pending orders, orders, conditional/parked orders, batch process.
    QWidget *pending = stack(
        site,
        {buttonRow(site,
                   {button(QStringLiteral("btnGuaDanCancel"), QStringLiteral("撤单"), site),
                    button(QStringLiteral("btnGuaDanCancelAll"), QStringLiteral("全撤"), site),
                    button(QStringLiteral("btnCancelShown"), QStringLiteral("撤显示单"), site),
                    button(QStringLiteral("btnShowAll"), QStringLiteral("显示所有挂单"), site)}),
         buildGrid(GridId::GuaDan, site)},
        1);
    // The four radio buttons end up in the same row widget, so Qt's automatic exclusivity makes
    // them one group, with "全部" checked at start.
    auto *radioTraded = new QRadioButton(QStringLiteral("已成交"), site);
    radioTraded->setObjectName(QStringLiteral("rbWeiTuoTraded"));
    auto *radioPending = new QRadioButton(QStringLiteral("挂单"), site);
    radioPending->setObjectName(QStringLiteral("rbWeiTuoPending"));
    auto *radioAll = new QRadioButton(QStringLiteral("全部"), site);
    radioAll->setObjectName(QStringLiteral("rbWeiTuoAll"));
    radioAll->setChecked(true);
    auto *radioCancelled = new QRadioButton(QStringLiteral("撤单/错单"), site);
    radioCancelled->setObjectName(QStringLiteral("rbWeiTuoCancelled"));
    QWidget *orders = stack(
        site,
        {buttonRow(site,
                   {radioTraded, radioPending, radioAll, radioCancelled,
                    button(QStringLiteral("btnWeiTuoCancel"), QStringLiteral("撤单"), site),
                    button(QStringLiteral("btnWeiTuoCancelAll"), QStringLiteral("全撤"), site)}),
         buildGrid(GridId::WeiTuo, site)},
        1);
    // A plain label sitting in the button row before the parked-order buttons.
    auto *parkedTip = new QLabel(QStringLiteral("查看服务器预埋状态,点击刷新"), site);
    parkedTip->setObjectName(QStringLiteral("lblParkedTip"));
    QWidget *parked = stack(
        site,
        {buttonRow(site,
                   {parkedTip,
                    button(QStringLiteral("btnParkedRefresh"), QStringLiteral("刷新"), site),
                    button(QStringLiteral("btnParkedDelete"), QStringLiteral("删除"), site),
                    button(QStringLiteral("btnParkedDeleteAll"), QStringLiteral("全删"), site),
                    button(QStringLiteral("btnParkedSendNow"), QStringLiteral("立即发送"), site)}),
         buildGrid(GridId::ParkedOrder, site)},
        1);
    // Empty holder for the batch process window; it takes a child layout so that window can be
    // added later.
    m_batchProcessPlace = new QWidget(site);
    m_batchProcessPlace->setObjectName(QStringLiteral("pnlNetTradeProcess"));
    m_batchProcessPlace->setLayout(new QVBoxLayout);
    m_batchProcessPlace->layout()->setContentsMargins(0, 0, 0, 0);
    // Empty until the batch window moves in; an empty layout would report a negative height.
    m_batchProcessPlace->setMinimumSize(1, 1);

    // Each later panel is tabified onto first, so all four share one tab group in the left area;
    // only the batch process panel can float.
    QDockWidget *first = addPanel(QStringLiteral("dckpnlguadan"), QStringLiteral("挂单"), pending,
                                  Qt::LeftDockWidgetArea, false);
    m_mainSite->tabifyDockWidget(first,
                                 addPanel(QStringLiteral("dckpnlQryWeiTuo"), QStringLiteral("委托"),
                                          orders, Qt::LeftDockWidgetArea, false));
    m_mainSite->tabifyDockWidget(first, addPanel(QStringLiteral("dckpnlParked"),
                                                 QStringLiteral("条件预埋"), parked,
                                                 Qt::LeftDockWidgetArea, false));
    m_mainSite->tabifyDockWidget(first, addPanel(QStringLiteral("dckPnlNotTradeProcess"),
                                                 QStringLiteral("挂单处理"), m_batchProcessPlace,
                                                 Qt::LeftDockWidgetArea, true));
    // Makes the pending-orders tab the current one.
    first->raise();

    // Right tab container: trades, positions, funds, instruments, the order board.
    m_tradePages = new QTabWidget(site);
    m_tradePages->setObjectName(QStringLiteral("pgcChengJiao"));
    // The trailing spaces in the captions are dropped from the grids' accessible names by
    // gridName.
    m_tradePages->addTab(buildGrid(GridId::ChengJiaoDetail, m_tradePages),
                         QStringLiteral("明 细  "));
    m_tradePages->addTab(buildGrid(GridId::ChengJiaoCollect, m_tradePages),
                         QStringLiteral("汇 总 "));
    // the two groups both have "明 细": their tabs are told apart by the grids' names
    for (int i = 0; i < m_tradePages->count(); ++i)
        m_tradePages->tabBar()->setAccessibleTabName(i, m_tradePages->widget(i)->accessibleName());
    m_positionPages = new QTabWidget(site);
    m_positionPages->setObjectName(QStringLiteral("pgcChiCang"));
    m_positionPages->addTab(buildGrid(GridId::ChiCangCollect, m_positionPages),
                            QStringLiteral("汇 总  "));
    m_positionPages->addTab(buildGrid(GridId::ChiCangDetail, m_positionPages),
                            QStringLiteral("明 细  "));
    m_positionPages->addTab(buildGrid(GridId::ChiCangGroup, m_positionPages),
                            QStringLiteral("组合持仓"));
    // As for the trade pages, each tab takes its grid's accessible name.
    for (int i = 0; i < m_positionPages->count(); ++i)
        m_positionPages->tabBar()->setAccessibleTabName(
            i, m_positionPages->widget(i)->accessibleName());
    // Empty holder for the fast order board, filled later through its layout.
    m_fastOrderPlace = new QWidget(site);
    m_fastOrderPlace->setObjectName(QStringLiteral("pnlJSD"));
    m_fastOrderPlace->setLayout(new QVBoxLayout);
    m_fastOrderPlace->layout()->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QLabel(site);
    strip->setObjectName(QStringLiteral("imgOrderBoard"));
    strip->setFixedHeight(20);
    // The holder takes the spare height while the 20-pixel strip stays at the bottom.
    QWidget *orderBoard = stack(site, {m_fastOrderPlace, strip}, 0);

    QDockWidget *trades = addPanel(QStringLiteral("dckpnlchengjiao"), QStringLiteral("成交"),
                                   m_tradePages, Qt::RightDockWidgetArea, true);
    m_mainSite->tabifyDockWidget(trades,
                                 addPanel(QStringLiteral("dckpnlChiCang"), QStringLiteral("持仓"),
                                          m_positionPages, Qt::RightDockWidgetArea, true));
    m_mainSite->tabifyDockWidget(
        trades, addPanel(QStringLiteral("dckpnlzijin"), QStringLiteral("资金"),
                         buildGrid(GridId::Money, site), Qt::RightDockWidgetArea, true));
    m_mainSite->tabifyDockWidget(
        trades, addPanel(QStringLiteral("dckpnlHeYue"), QStringLiteral("合约"),
                         buildGrid(GridId::HeYue, site), Qt::RightDockWidgetArea, true));
    m_mainSite->tabifyDockWidget(trades,
                                 addPanel(QStringLiteral("dckOrderBoard"), QStringLiteral("下单板"),
                                          orderBoard, Qt::RightDockWidgetArea, true));
    // Makes the trades tab current in the right group.
    trades->raise();
    // Both tab groups start at half of DesignWidth each.
    m_mainSite->resizeDocks({first, trades}, {DesignWidth / 2, DesignWidth / 2}, Qt::Horizontal);

    // With no such button findChild gives null and nothing is connected.
    if (auto *showAll = site->findChild<QPushButton *>(QStringLiteral("btnShowAll"))) {
        // "显示所有挂单": every filter condition of the pending grid goes, so all rows show.
        connect(showAll, &QPushButton::clicked, this, [this] {
            // Both the regular-expression filter and the row filter callback are cleared; either
            // one left in place would still hide rows.
            QSortFilterProxyModel *shown = shownModel(GridId::GuaDan);
            shown->setFilterRegularExpression(QRegularExpression());
            setRowFilter(GridId::GuaDan, {});
        });
    }
}

QWidget *TfrmMain::buildGrid(GridId id, QWidget *parent)
{
    // Fills the grid's slot: the models are parented to this window, the view to the given
    // container.
    Grid &g = grid(id);
    const GridColumnSet &columns = GridCatalog::columns(id);
    g.records = new RecordTableModel(columns, this);
    g.shown = new ShownRowsModel(this);
    g.shown->setSourceModel(g.records);
    // Called after records is set, since sortShownRows chooses its order by records and grid id.
    sortShownRows(id);

    g.view = new QTableView(parent);
    g.view->setObjectName(columns.viewName());
    g.view->setModel(g.shown);
    // Header clicks do not sort, so the order set by sortShownRows stays.
    g.view->setSortingEnabled(false);
    g.view->setWordWrap(false);
    g.view->setShowGrid(false);
    g.view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Pending and all-order grids allow extended selection and edit a selected cell on a click or
    // the edit key; the parked grid only multi-selects; every other grid single-selects and cannot
    // be edited.
    const bool orderGrid = id == GridId::GuaDan || id == GridId::WeiTuo;
    g.view->setSelectionMode(orderGrid || id == GridId::ParkedOrder
                                 ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
    g.view->setEditTriggers(orderGrid ? QAbstractItemView::SelectedClicked |
                                            QAbstractItemView::EditKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    g.view->verticalHeader()->hide();
    g.view->verticalHeader()->setDefaultSectionSize(RowHeight);
    // Columns can be reordered by dragging their headers.
    g.view->horizontalHeader()->setSectionsMovable(true);
    // The operator's widths stand whatever the list style's header font (Qt would otherwise
    // hold every column at the widest character of that font).
    g.view->horizontalHeader()->setMinimumSectionSize(MinimumColumnWidth);
    g.view->horizontalHeader()->setHighlightSections(false);
    g.view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is looked up on each request by the grid's menu kind; a kind with no menu shows
    // nothing.
    connect(g.view, &QWidget::customContextMenuRequested, this, [this, id](const QPoint &at) {
        if (QMenu *menu = popupMenu(menuOf(id)))
            menu->popup(grid(id).view->viewport()->mapToGlobal(at));
    });

    // Every grid except the quote grid gets a RecordGridDelegate reading column names from
    // ColumnNameRole; the quote grid keeps Qt's default delegate and is handed to Tcxgridex.
    if (id != GridId::Info) {
        g.delegate = new RecordGridDelegate(g.view, RecordTableModel::ColumnNameRole);
        g.view->setItemDelegate(g.delegate);
        // The focused row is drawn whole: repaint when it moves.
        connect(g.view->selectionModel(), &QItemSelectionModel::currentRowChanged, g.view,
                [view = g.view] { view->viewport()->update(); });
    } else {
        // The quote grid: the board's styles per cell and a thin frame on the focused row.
        auto *quoteGrid = new Tcxgridex(g.view);
        quoteGrid->setSelectedFrameBorderWidth(1);
        quoteGrid->activate();
    }

    // Defaults first; restoreColumnLayouts later replaces them with what the file holds.
    g.layout = ColumnLayout::defaults(columns);
    GridViewLayout::apply(*g.view, g.layout, [records = g.records](int column, Qt::Alignment a) {
        records->setColumnAlignment(column, a);
    });
    // Both inserts and resets try the one-time fit; fitColumnsOnce does nothing before the first
    // show or once the fit is done.
    connect(g.shown, &QAbstractItemModel::rowsInserted, this, [this, id] { fitColumnsOnce(id); });
    connect(g.shown, &QAbstractItemModel::modelReset, this, [this, id] { fitColumnsOnce(id); });
    // A hidden column reports no width: remember the last one it had, to save it.
    connect(g.view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this, id](int column, int, int newSize) {
                // A hidden column reports zero; skipping it keeps the last real width.
                if (newSize <= 0)
                    return;
                // Every entry whose id equals the section index takes the new width; entries are
                // matched by id, not by position in the list.
                for (ColumnLayout::Column &known : grid(id).layout) {
                    if (known.id == column)
                        known.width = newSize;
                }
            });

    QList<QWidget *> parts{g.view};
    // Only column sets that ask for a footer get one, placed under the view in the same container.
    if (columns.showsFooter()) {
        g.footer = new GridFooter(g.view, parent);
        g.footer->setTextProvider([this, id](int column) -> QString {
            const RecordTableModel *records = grid(id).records;
            // The provider reads the grid's current model on each call, so it follows
            // setGridModel; with no RecordTableModel, a column out of range or a null value the
            // cell stays blank.
            if (!records || column < 0 || column >= records->columnSet().count())
                return {};
            const GridColumn &spec = records->columnSet().at(column);
            const QVariant value = records->footerValue(column);
            if (value.isNull())
                return {};
            // Sum columns use the column's own display formatting; any other footer kind shows the
            // value's plain string.
            return spec.footer == GridColumn::FooterKind::Sum ? spec.displayText(value)
                                                              : value.toString();
        });
        parts << g.footer;
    }
    QWidget *container = stack(parent, parts, 0);
    container->setObjectName(columns.viewName() + QStringLiteral("Grid"));
    // The view and its container carry the same accessible name.
    g.view->setAccessibleName(gridName(columns));
    container->setAccessibleName(g.view->accessibleName());
    return container;
}

void TfrmMain::fitColumnsOnce(GridId id)
{
    Grid &g = grid(id);
    // Nothing is fitted before the first show or once fitPending is clear; restoreColumnLayouts
    // sets fitPending only for grids that have no saved layout.
    if (!m_shown || !g.fitPending)
        return;
    // Each column is widened to its content, up to MaxFittedColumnWidth.
    GridViewLayout::widenToContents(*g.view, MaxFittedColumnWidth);
    // Before the first rows only the header texts were measured.
    if (g.shown->rowCount() > 0)
        g.fitPending = false;
}

void TfrmMain::fitColumns()
{
    // Unlike fitColumnsOnce this ignores m_shown and fitPending and widens every grid, including
    // those with a saved layout.
    for (GridId id : GridCatalog::allGrids())
        GridViewLayout::widenToContents(*grid(id).view, MaxFittedColumnWidth);
}

void TfrmMain::buildPopupMenus()
{
    // One menu per index from 0 to MenuCount - 1, stored at the same index popupMenu reads.
    for (int i = 0; i < GridPopupMenus::MenuCount; ++i)
        m_menus[size_t(i)] = GridPopupMenus::create(GridPopupMenus::Menu(i), this);
    for (GridId id : GridCatalog::recordGrids()) {
        // Found by its caption; a menu without that item gives null and nothing is connected.
        QAction *showAll =
            GridPopupMenus::action(popupMenu(menuOf(id)), QStringLiteral("显示所有数据(&S)"));
        // An empty RowFilter removes that grid's row filter.
        if (showAll)
            connect(showAll, &QAction::triggered, this, [this, id] { setRowFilter(id, {}); });
    }
    // The funds menu item clears the row filters of every record grid at once.
    if (QAction *allTables = GridPopupMenus::action(popupMenu(GridPopupMenus::Menu::Funds),
                                                    QStringLiteral("显示所有列表信息")))
        connect(allTables, &QAction::triggered, this, &TfrmMain::clearRowFilters);
}

void TfrmMain::clearRowFilters()
{
    for (GridId id : GridCatalog::recordGrids())
        setRowFilter(id, {});
}

void TfrmMain::buildTimers()
{
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("tmr1"));
    // All three tick once a second; onMarketDataTimer later shortens its own interval.
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &TfrmMain::refreshClocks);

    m_marketDataTimer = new QTimer(this);
    m_marketDataTimer->setObjectName(QStringLiteral("TimerMD"));
    m_marketDataTimer->setInterval(1000);
    connect(m_marketDataTimer, &QTimer::timeout, this, &TfrmMain::onMarketDataTimer);

    m_idleTimer = new QTimer(this);
    m_idleTimer->setObjectName(QStringLiteral("Timer1"));
    m_idleTimer->setInterval(1000);
    // The idle lock check runs each second; any failure it throws is dropped.
    connect(m_idleTimer, &QTimer::timeout, this,
            [this] { ignoringFailures([this] { m_context.host.checkIdleLock(); }); });

    m_clockTimer->start();
    m_marketDataTimer->start();
    m_idleTimer->start();
}

void TfrmMain::applyListStyles()
{
    const Settings &settings = m_context.settings;
    for (GridId id : GridCatalog::recordGrids()) {
        // Grids without a delegate, such as the quote grid, are skipped.
        RecordGridDelegate *delegate = grid(id).delegate;
        if (!delegate)
            continue;
        GridColourRules &rules = delegate->rules();
        // Only the instrument grid has the row-colours-only flag set.
        rules.setRowColoursOnly(id == GridId::HeYue);
        // The highlight takes the setting's flag, its colour converted from BGR, and a test that
        // asks the host per account; the test holds the host by reference.
        rules.setReferenceHighlight(settings.base.isColorHighLightReferOnTable,
                                    QuoteStyleSet::FromBgr(settings.base.colorRefer),
                                    [&host = m_context.host](const QString &account) {
                                        return host.isReferenceAccount(account);
                                    });
        const ListStyles::Style &style =
            settings.listStyles.style(ListStyleEditorPlan::tableOf(id));
        // The look comes from the grid's list style with the window font as its base.
        const ListStyleLook look = ListStyleLook::of(style, font());
        look.applyTo(*grid(id).view, &rules);
        // The footer row reads as part of the header band.
        if (GridFooter *footer = grid(id).footer) {
            // The footer takes the header colours through the Button roles and the content font,
            // so its text matches the rows' font.
            QPalette colours = footer->palette();
            colours.setColor(QPalette::Button, look.headerBackground);
            colours.setColor(QPalette::ButtonText, look.headerText);
            footer->setPalette(colours);
            footer->setFont(look.contentFont);
            footer->update();
        }
    }
}

// --- Start-up and shutdown ------------------------------------------------------------------

QString TfrmMain::iniPath(const char *fileName) const
{
    // The name is converted from Latin-1 and resolved through the home's iniFile.
    return m_context.home.iniFile(QString::fromLatin1(fileName));
}

void TfrmMain::registerSettingsSteps(SettingsStore &store)
{
    // The store runs these by step, through the same restore and save methods used here, so the
    // m_shown guards on saving apply to it too.
    store.setLoader(SettingsStep::DataShowList, [this] { restoreColumnLayouts(); });
    store.setSaver(SettingsStep::DataShowList, [this] { saveColumnLayouts(); });
    store.setLoader(SettingsStep::Dock, [this] { restoreDockLayout(); });
    store.setSaver(SettingsStep::Dock, [this] { saveDockLayout(); });
}

void TfrmMain::applySettings()
{
    const Settings &settings = m_context.settings;
    setWindowTitle(settings.caption.sysCaption);
    // Falls back from the window's screen to the primary screen, and to a fixed 1024 by 768 area
    // when there is no screen at all.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The saved position is resolved against the design size, the minimum size and the screen's
    // available area.
    setGeometry(WindowPlacement::resolve(settings.mainFormPos, QSize(DesignWidth, DesignHeight),
                                         MinimumSize, available));
    applyListStyles();
    GridPopupMenus::setClearItemsVisible(popupMenu(GridPopupMenus::Menu::PositionSummary),
                                         settings.base.isClearAll);
}

void TfrmMain::refreshSettings()
{
    applyListStyles();
    GridPopupMenus::setClearItemsVisible(popupMenu(GridPopupMenus::Menu::PositionSummary),
                                         m_context.settings.base.isClearAll);
}

void TfrmMain::restoreLayouts()
{
    // Columns are restored before the dock layout.
    restoreColumnLayouts();
    restoreDockLayout();
}

void TfrmMain::restoreColumnLayouts()
{
    // Every grid and every extra view reads its section from the same file.
    const ColumnLayoutFile file(iniPath(SettingsFiles::DataShowList));
    for (GridId id : GridCatalog::allGrids()) {
        Grid &g = grid(id);
        const GridColumnSet &columns = GridCatalog::columns(id);
        const QList<ColumnLayoutFile::Column> saved = file.load(columns.sectionName());
        g.layout = ColumnLayout::fromSaved(columns, saved);
        // An empty saved list means no saved layout, so the grid is widened to its contents after
        // the first show.
        g.fitPending = saved.isEmpty();
        GridViewLayout::apply(*g.view, g.layout, [records = g.records](int c, Qt::Alignment a) {
            // records is null once setGridModel has been given a model that is not a
            // RecordTableModel.
            if (records)
                records->setColumnAlignment(c, a);
        });
    }
    // Views registered by addLayoutView use their own section names; entries with no view are
    // skipped.
    for (auto &[section, extra] : m_extraViews) {
        if (!extra.view)
            continue;
        extra.layout = ColumnLayout::fromSaved(*extra.columns, file.load(section));
        // Extra views get no alignment callback.
        GridViewLayout::apply(*extra.view, extra.layout, {});
    }
}

ColumnLayout::Columns TfrmMain::columnLayout(GridId id) const
{
    const Grid &g = grid(id);
    // Returns the view's current arrangement, read against the stored layout, without storing it;
    // saveColumnLayouts is the method that stores it.
    return GridViewLayout::read(*g.view, GridCatalog::columns(id), g.layout);
}

void TfrmMain::applyColumnLayout(GridId id, const ColumnLayout::Columns &layout)
{
    Grid &g = grid(id);
    // The given layout is normalized against the grid's column set before it is kept and applied.
    g.layout = ColumnLayout::normalized(GridCatalog::columns(id), layout);
    GridViewLayout::apply(*g.view, g.layout, [records = g.records](int c, Qt::Alignment a) {
        if (records)
            records->setColumnAlignment(c, a);
    });
    // Repaints so new alignments and widths show at once.
    g.view->viewport()->update();
}

void TfrmMain::saveColumnLayouts()
{
    if (!m_shown)
        return; // nothing the operator arranged yet
    const ColumnLayoutFile file(iniPath(SettingsFiles::DataShowList));
    for (GridId id : GridCatalog::allGrids()) {
        Grid &g = grid(id);
        const GridColumnSet &columns = GridCatalog::columns(id);
        // The view's current state is read back into g.layout first, so the stored layout and the
        // file agree.
        g.layout = GridViewLayout::read(*g.view, columns, g.layout);
        ColumnLayout::save(file, columns, g.layout);
    }
    for (auto &[section, extra] : m_extraViews) {
        if (!extra.view)
            continue;
        extra.layout = GridViewLayout::read(*extra.view, *extra.columns, extra.layout);
        file.save(section, ColumnLayout::toSaved(*extra.columns, extra.layout));
    }
}

void TfrmMain::restoreDockLayout()
{
    // A failed load gives an empty result and the designed layout stays.
    const auto layout = DockLayoutFile::load(iniPath(SettingsFiles::Dock));
    if (!layout)
        return;
    // A layout that does not fit the panels is refused by Qt and the designed one stays.
    if (!layout->topSite.isEmpty())
        restoreState(layout->topSite, DockStateVersion);
    if (!layout->mainSite.isEmpty())
        m_mainSite->restoreState(layout->mainSite, DockStateVersion);
}

void TfrmMain::saveDockLayout()
{
    // As with column layouts, nothing is written before the first show, so the earlier file is
    // left as it was.
    if (!m_shown)
        return;
    // The outer window's state and the nested site's state are saved together under the same
    // version.
    DockLayoutFile::save(iniPath(SettingsFiles::Dock),
                         {saveState(DockStateVersion), m_mainSite->saveState(DockStateVersion)});
}

void TfrmMain::stopTimers()
{
    m_clockTimer->stop();
    m_marketDataTimer->stop();
    m_idleTimer->stop();
}

void TfrmMain::saveAtExit(SettingsStore *store)
{
    // The timers stop first, so no tick runs while settings are being saved.
    stopTimers();
    // normalGeometry is the size and position outside maximized or minimized states, and it is
    // taken only if the window was ever shown.
    if (m_shown)
        m_context.settings.mainFormPos = WindowPlacement::capture(normalGeometry());
    if (store) {
        // With a store, the registered savers run through saveAll; without one, both are called
        // directly, each on its own, so one that throws does not skip the other.
        store->saveAll();
    } else {
        ignoringFailures([this] { saveColumnLayouts(); });
        ignoringFailures([this] { saveDockLayout(); });
    }
}

void TfrmMain::showEvent(QShowEvent *event)
{
    // The base handling runs first; onFirstShow runs only on the first show.
    QMainWindow::showEvent(event);
    if (!m_shown)
        onFirstShow();
}

void TfrmMain::onFirstShow()
{
    // The first page of each tab group is made current.
    m_tradePages->setCurrentIndex(0);
    m_positionPages->setCurrentIndex(0);
    // Must be set before fitColumnsOnce, which returns early while m_shown is false.
    m_shown = true;
    for (GridId id : GridCatalog::allGrids())
        fitColumnsOnce(id);
    m_context.flags.mainWindowShown.store(true);
    if (m_context.settings.base.windowsTop)
        setTopMost(true);
    // The quote board shows the group of whichever tab is active at the first show; failures are
    // dropped.
    ignoringFailures(
        [this] { m_context.host.showQuoteGroup(m_informationTabs->ActiveGroupTab()); });
    // Emitted last, after the window is fully set up.
    emit firstShown();
}

void TfrmMain::setTopMost(bool topMost)
{
    // Changing the flag on a shown window hides it and can move it, so visibility and geometry are
    // taken first and put back after.
    const bool visible = isVisible();
    const QRect frame = geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (visible) {
        setGeometry(frame);
        show(); // changing the flag hides the window
    }
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Once m_closing is set, a later close is accepted without asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    const QString question = QStringLiteral("确定要退出") + m_context.settings.caption.sysCaption +
                             QStringLiteral("吗?");
    // A "no" answer keeps the window open and leaves every flag as it was.
    if (!m_context.prompter.yesNo(question, QStringLiteral("系统退出"))) {
        event->ignore();
        return;
    }
    // The window hides before shutdown; m_closing stops handleMessage and ShowEventStatus, and the
    // quitting flag is set before host shutdown runs.
    hide();
    m_closing = true;
    m_context.flags.quitting.store(true);
    ignoringFailures([this] { m_context.host.shutdown(); });
    event->accept();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of the quote panel shows the quote grid from its first row.
    if (watched == m_quotePanel && event->type() == QEvent::Resize)
        view(GridId::Info)->scrollToTop();
    // The filter only scrolls and never consumes the event.
    return QMainWindow::eventFilter(watched, event);
}

// --- Messages -------------------------------------------------------------------------------

void TfrmMain::postMessage(std::uint16_t message, const QString &accountId)
{
    // Always queued, even when called on the GUI thread, so the message is handled later from this
    // window's event loop; the message and account are captured by value.
    QMetaObject::invokeMethod(
        this, [this, message, accountId] { handleMessage(message, accountId); },
        Qt::QueuedConnection);
}

std::function<void(std::uint16_t, const QString &)> TfrmMain::poster()
{
    // The callable holds a bare this pointer, so it must not be called after the window is
    // destroyed.
    return [this](std::uint16_t message, const QString &accountId) {
        postMessage(message, accountId);
    };
}

void TfrmMain::setMessageHandler(std::uint16_t message,
                                 std::function<void(const QString &)> handler)
{
    // Inserting again for the same message replaces the earlier handler; handlers are reached only
    // for messages the switch does not handle itself.
    m_messageHandlers.insert(message, std::move(handler));
}

void TfrmMain::handleMessage(std::uint16_t message, const QString &accountId)
{
    // Once closing has begun, every message is dropped.
    if (m_closing)
        return;
    switch (message) {
    case MsgTradeDisconnected:
        setTradeHostState(DisconnectedText, false);
        ShowEventStatus(accountId + QStringLiteral(": 交易主机意外断开."), true, true);
        // Either disconnect shows the offline window; only MsgOnline hides it.
        showOfflineWindow();
        break;
    case MsgTradeReconnected:
        setTradeHostState(ConnectedText, true);
        ShowEventStatus(accountId + QStringLiteral(": 交易主机重新连接."), false, true);
        break;
    case MsgMarketDisconnected:
        setMarketHostState(DisconnectedText, false);
        ShowEventStatus(QStringLiteral("行情主机意外断开."), true, true);
        showOfflineWindow();
        break;
    case MsgMarketReconnected:
        setMarketHostState(ConnectedText, true);
        // Quotes are subscribed again before the reconnect is reported.
        ignoringFailures([this] { m_context.host.resubscribeQuotes(); });
        ShowEventStatus(QStringLiteral("行情主机重新连接."), false, true);
        break;
    case MsgOnline:
        hideOfflineWindow();
        break;
    case MsgExchangeStatus:
        RefreshExchangeStates();
        break;
    case MsgShowNotice: {
        // The notice text is read on the GUI thread when the message is handled, not when it was
        // posted.
        const QString text = m_context.host.noticeText();
        ignoringFailures([&] { m_context.host.showNotice(text); });
        break;
    }
    case MsgEventNotices:
        handleEventNotices();
        break;
    default:
        // For an unregistered message QHash::value gives an empty function, so the message is
        // ignored.
        if (auto handler = m_messageHandlers.value(message))
            ignoringFailures([&] { handler(accountId); });
        break;
    }
}

void TfrmMain::handleEventNotices()
{
    const MessageTypes &types = m_context.settings.messageTypes;
    // Each queued entry picks its tip mode from the setting for its kind; any other kind stays
    // TipsNone, and a mode other than window or sound shows nothing.
    m_context.notices.drain([&](const EventNoticeQueue::Entry &entry) {
        int tips = MessageTypes::TipsNone;
        switch (entry.kind) {
        case EventNoticeQueue::Trade:
            tips = types.tipsTypeTrade;
            break;
        case EventNoticeQueue::OrderAccepted:
            tips = types.tipsTypeOrder;
            break;
        case EventNoticeQueue::OrderCancelled:
            tips = types.tipsTypeCancel;
            break;
        default:
            break;
        }
        if (tips == MessageTypes::TipsWindow)
            m_context.host.showNoticeWindow(entry);
        else if (tips == MessageTypes::TipsSound)
            m_context.host.playNoticeSound(entry);
    });
}

void TfrmMain::showOfflineWindow()
{
    // Created and centred once; later calls only show and raise the same window.
    if (!m_offline) {
        m_offline = new FrmDisConnect(this);
        m_offline->centreOnScreen(this);
    }
    m_offline->show();
    m_offline->raise();
}

FrmDisConnect *TfrmMain::offlineWindow() const
{
    return m_offline.data();
}

void TfrmMain::hideOfflineWindow()
{
    if (!m_offline)
        return;
    m_offline->hide();
    // Deleted after hiding, so the QPointer becomes null and the next showOfflineWindow builds and
    // centres a new one.
    delete m_offline.data();
}

// --- Event line -----------------------------------------------------------------------------

void TfrmMain::ShowEventStatus(const QString &text, bool error, bool log)
{
    // While closing or quitting, and until startup is done, the text is dropped and not logged
    // either.
    if (m_closing || m_context.flags.quitting.load() || !m_context.flags.startupDone.load())
        return;
    m_statusBar->setEventStatus(text, error);
    // Logged entries carry the local time they were shown.
    if (log)
        m_eventLog.append(text, error, QTime::currentTime());
}

std::function<void(const QString &, bool, bool)> TfrmMain::eventLine()
{
    return [this](const QString &text, bool error, bool log) {
        // On the window's own thread the text shows at once; from any other thread it is queued to
        // the window with copies of the arguments.
        if (QThread::currentThread() == thread()) {
            ShowEventStatus(text, error, log);
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, text, error, log] { ShowEventStatus(text, error, log); },
            Qt::QueuedConnection);
    };
}

// --- Status bar -----------------------------------------------------------------------------

void TfrmMain::setTradeHostState(const QString &text, bool connected)
{
    m_statusBar->setTradeHost(text, connected);
}

void TfrmMain::setMarketHostState(const QString &text, bool connected)
{
    m_statusBar->setMarketHost(text, connected);
}

void TfrmMain::RefreshExchangeStates()
{
    for (int exchange = 0; exchange < MainStatusBar::ExchangeCount; ++exchange) {
        // The status bar's cells and the session flags share the order SHFE, DCE, CZCE, CFFEX.
        const char status = m_context.connection.exchangeStatusOf(exchange);
        // The status character decides open or not; the cell text is the exchange's short name
        // followed by the trading or non-trading text.
        const bool open = ConnectionState::isTradingStatus(status);
        m_statusBar->setExchangeState(
            exchange, open,
            MainStatusBar::exchangeShortName(exchange) +
                (open ? QStringLiteral("连续交易状态") : QStringLiteral("非交易状态")));
    }
}

void TfrmMain::refreshClocks()
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int exchange = 0; exchange < MainStatusBar::ExchangeCount; ++exchange) {
        // Each exchange clock gets its text for the same current moment.
        m_statusBar->setExchangeClock(exchange, m_context.clocks.clockText(exchange, now));
    }
    m_statusBar->setSystemTime(ExchangeClocks::systemClockText(now));
}

void TfrmMain::onMarketDataTimer()
{
    // Two phases: at one-second ticks the timer checks whether market data is logged in, and once
    // it is, the timer calls quoteRefresh every 30 ms and never checks again. A check that throws
    // counts as not logged in.
    if (m_marketTimerOnQuotes) {
        ignoringFailures([this] { m_context.host.quoteRefresh(); });
        return;
    }
    bool loggedIn = false;
    ignoringFailures([&] { loggedIn = m_context.host.isMarketDataLoggedIn(); });
    if (!loggedIn)
        return;
    // From now on the timer serves the quote board only.
    m_marketTimerOnQuotes = true;
    m_marketDataTimer->setInterval(30);
}

// --- Grids ----------------------------------------------------------------------------------

TfrmMain::Grid &TfrmMain::grid(GridId id)
{
    // The GridId's value is its slot index in m_grids.
    return m_grids[size_t(id)];
}

const TfrmMain::Grid &TfrmMain::grid(GridId id) const
{
    return m_grids[size_t(id)];
}

QTableView *TfrmMain::view(GridId id) const
{
    return grid(id).view;
}

RecordTableModel *TfrmMain::model(GridId id) const
{
    return grid(id).records;
}

QSortFilterProxyModel *TfrmMain::shownModel(GridId id) const
{
    return grid(id).shown;
}

RecordGridDelegate *TfrmMain::gridDelegate(GridId id) const
{
    return grid(id).delegate;
}

void TfrmMain::setRowFilter(GridId id, RowFilter filter)
{
    // An empty filter clears the grid's row filter.
    grid(id).shown->setRowFilter(std::move(filter));
}

bool TfrmMain::hasRowFilter(GridId id) const
{
    return grid(id).shown->hasRowFilter();
}

void TfrmMain::sortShownRows(GridId id)
{
    Grid &g = grid(id);
    // Orders, trades and positions show the newest record on top; funds rows follow the
    // account list (the login order), whatever order the replies came in; instruments keep
    // the order of the reply.
    if (g.records && id != GridId::Info && id != GridId::Money && id != GridId::HeYue) {
        g.shown->setSortRole(RecordTableModel::RecordIndexRole);
        g.shown->sort(0, Qt::DescendingOrder);
    } else if (g.records && id == GridId::Money) {
        QHash<QString, int> places;
        for (const ConnectionState::AccountState &account : m_context.host.accounts())
            places.insert(account.accountId, int(places.size()));
        // Each account ranks by its place in the login order: accounts A then B rank 0 and 1, and
        // a row for an unlisted account C ranks 2. The column index is looked up on the first call
        // and kept in the lambda's own mutable copy.
        g.shown->setRowRank([places, column = -1](const RecordTableModel &records,
                                                  int row) mutable {
            if (column < 0)
                column = records.columnOf(u"colMoneyID");
            // an account not on the list goes after every listed one
            return places.value(records.cell(row, column).toString().trimmed(), int(places.size()));
        });
        g.shown->sort(0, Qt::AscendingOrder);
    } else {
        // Column -1 turns sorting off, so rows keep the source model's order.
        g.shown->sort(-1); // the model's own order
    }
}

void TfrmMain::filterRecordGrids(const QString &account)
{
    // Both sides are trimmed and compared exactly; an empty account keeps only rows whose account
    // cell is blank. The funds grid and grids without an account column keep their current filter.
    const QString wanted = account.trimmed();
    for (GridId id : GridCatalog::recordGrids()) {
        const QStringView column = GridCatalog::accountColumn(id);
        if (id == GridId::Money || column.isEmpty())
            continue;
        setRowFilter(
            id, [wanted, name = column.toString()](const RecordTableModel &records, int row) {
                // The account column's index is looked up again for every row tested.
                return records.cell(row, records.columnOf(name)).toString().trimmed() == wanted;
            });
    }
}

void TfrmMain::AddPickerInstrument(const QString &product, const QString &instrument)
{
    // operator[] inserts a null pointer for a new product, which the check below turns into a new
    // top-level item at index 0, so the newest product is on top; instruments are added without a
    // duplicate check.
    QTreeWidgetItem *&root = m_pickerProducts[product];
    if (!root) {
        root = new QTreeWidgetItem(QStringList{product});
        m_instrumentTree->insertTopLevelItem(0, root);
    }
    root->addChild(new QTreeWidgetItem(QStringList{instrument}));
}

void TfrmMain::setGridModel(GridId id, QAbstractItemModel *model, int columnNameRole)
{
    Grid &g = grid(id);
    // qobject_cast gives null for a model that is not a RecordTableModel; sortShownRows then keeps
    // the source order and the footer provider shows blanks.
    g.records = qobject_cast<RecordTableModel *>(model);
    g.shown->setSourceModel(model);
    sortShownRows(id);
    if (g.delegate)
        g.delegate->setNameRole(columnNameRole);
    // The footer starts following the new model.
    if (g.footer)
        g.footer->watchModel();
    // The kept layout is applied again, to the new model's columns.
    GridViewLayout::apply(*g.view, g.layout, {});
}

QList<QTableView *> TfrmMain::viewTable() const
{
    QList<QTableView *> views;
    // Only record grids, in the order recordGrids lists them.
    for (GridId id : GridCatalog::recordGrids())
        views << view(id);
    return views;
}

QMenu *TfrmMain::popupMenu(GridPopupMenus::Menu menu) const
{
    return m_menus[size_t(menu)];
}

void TfrmMain::addLayoutView(const QString &section, QTableView *view, const GridColumnSet &columns)
{
    ExtraLayoutView extra;
    extra.view = view;
    extra.columns = &columns;
    extra.layout = ColumnLayout::defaults(columns);
    // A second view under the same section replaces the first; only a pointer to the column set is
    // kept, so the set must outlive the entry.
    m_extraViews[section] = extra;
}

QDockWidget *TfrmMain::dockPanel(const QString &objectName) const
{
    // The quote panel is docked in the outer window and every other panel in the nested site; an
    // unknown name gives null.
    if (m_quotePanel->objectName() == objectName)
        return m_quotePanel;
    return m_mainSite->findChild<QDockWidget *>(objectName);
}

} // namespace velmora
