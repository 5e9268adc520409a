#pragma once

#include "forms/EventLogList.h"
#include "forms/GridPopupMenus.h"
#include "forms/MainWindowContext.h"
#include "forms/ShownRowsModel.h"
#include "market/grid/ColumnLayout.h"
#include "market/grid/GridCatalog.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <map>

class QAbstractItemModel;
class QDockWidget;
class QMenu;
class QSortFilterProxyModel;
class QSystemTrayIcon;
class QTabWidget;
class QTableView;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class AppEventFilter;
class FrmDisConnect;
class GridFooter;
class MainStatusBar;
class RecordGridDelegate;
class RecordTableModel;
class SettingsStore;
class TfrmInformationTabs;

// The main window: the quote panel on top, the order panel, the record panels in two tab
// groups, the status bar; its timers, its messages and what it saves of its layout.
//
// Life: constructed after the login (it builds every panel, grid model, menu and timer and
// installs the application-wide key and wheel filter, but reads no file); then
// registerSettingsSteps() + SettingsStore::loadAll() (or restoreLayouts()) and
// applySettings(); then show(). The first show releases the session worker and hands the
// window to the library for every active account. Closing asks the exit question and runs
// the shutdown. GUI thread only, except postMessage() and eventLine().
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 1008;
    static constexpr int DesignHeight = 528;

    explicit TfrmMain(MainWindowContext context, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // What the window was made with (start-up checks that nothing it needs is missing).
    const MainWindowContext &context() const { return m_context; }

    // --- Start-up ---
    // Loads "DataShowList.ini" and "Dock.ini" in the settings store's steps and saves them
    // in its saving order.
    void registerSettingsSteps(SettingsStore &store);
    // Applies the loaded settings: window position, row colours, reference highlight, the
    // clear-position menu items, the caption.
    void applySettings();
    // After the settings dialog: row colours, reference highlight and the clear-position menu
    // items follow the settings in memory (the window stays where it is).
    void refreshSettings();
    // Every record grid takes its list style ("AllListStyle.ini"): fonts, colours, grid lines,
    // and with them the colour rules of its rows.
    void applyListStyles();
    // Without a settings store: reads the column and docking layouts directly.
    void restoreLayouts();
    bool hasShown() const { return m_shown; }

    // --- Shutdown ---
    void stopTimers();
    // Captures the window position into the settings; then saves every settings file through
    // `store` (which runs this window's column and docking layout steps) or, without a store,
    // the two layout files directly. Nothing is saved before the first show.
    void saveAtExit(SettingsStore *store);
    void saveColumnLayouts();
    void saveDockLayout();
    // The column layout a grid shows now, and a changed one shown (the column chooser).
    ColumnLayout::Columns columnLayout(GridId id) const;
    void applyColumnLayout(GridId id, const ColumnLayout::Columns &layout);
    // Widens every grid's columns that no longer hold their texts or captions (none narrows,
    // so the operator's widths otherwise stand), as the first show does.
    void fitColumns();
    bool isClosing() const { return m_closing; }

    // --- Messages ---
    // Any thread: queues a message for the GUI thread (connection messages, notices).
    void postMessage(std::uint16_t message, const QString &accountId = {});
    // GUI thread: handles one message now. Unknown numbers go to setMessageHandler's handler.
    void handleMessage(std::uint16_t message, const QString &accountId = {});
    // A handler for a message owned elsewhere (1826, 1827, ...).
    void setMessageHandler(std::uint16_t message, std::function<void(const QString &)> handler);
    // A poster for DeliveryHooks::postToMainWindow and ConnectionState.
    std::function<void(std::uint16_t, const QString &)> poster();

    // --- Event line ---
    // The status line of every part of the program: green "correct" look, or red "wrong"
    // look with `error`; with `log` the text also goes to the event log. Ignored while
    // closing and before every account has finished its start-up queries.
    void ShowEventStatus(const QString &text, bool error, bool log);
    // ShowEventStatus usable from any thread (TThostControl::setEventLine).
    std::function<void(const QString &, bool, bool)> eventLine();
    const EventLogList &eventLog() const { return m_eventLog; }
    EventLogList &eventLog() { return m_eventLog; }

    // --- Status bar ---
    void setTradeHostState(const QString &text, bool connected);
    void setMarketHostState(const QString &text, bool connected);
    // Redraws the four exchange pictures from the last trading states.
    void RefreshExchangeStates();
    // Writes the four exchange clocks and the system clock (the clock timer's tick).
    void refreshClocks();
    MainStatusBar *statusPanel() const { return m_statusBar; }
    // The offline window while the system is offline, else null.
    FrmDisConnect *offlineWindow() const;

    // --- Grids ---
    QTableView *view(GridId grid) const;
    // The record grid's table (null for the quote grid and for grids given a model of their
    // own).
    RecordTableModel *model(GridId grid) const;
    // The rows as shown (sorting and filtering) over the grid's model.
    QSortFilterProxyModel *shownModel(GridId grid) const;
    // Replaces the model behind a grid (the quote board's, the instrument list's).
    // `columnNameRole` is the header role naming the columns.
    void setGridModel(GridId grid, QAbstractItemModel *model, int columnNameRole);
    RecordGridDelegate *gridDelegate(GridId grid) const;
    // A record grid's row filter: which rows of its own table the view shows. Empty: every
    // row. "显示所有数据(&S)" of the grid's menu (and "显示所有挂单" for the pending grid)
    // clears it; "显示所有列表信息" clears every grid's.
    using RowFilter = ShownRowsModel::RowFilter;
    void setRowFilter(GridId grid, RowFilter filter); // replaces the previous one and re-filters
    bool hasRowFilter(GridId grid) const;
    // A funds-row double click with "FundFilter" on: the eight record grids that carry an
    // account show only that account's rows.
    void filterRecordGrids(const QString &account);
    // The ten record grids in view-table order.
    QList<QTableView *> viewTable() const;
    QMenu *popupMenu(GridPopupMenus::Menu menu) const;
    // Another view whose column layout is saved with the grids (the batch process view in
    // section "NotTradeProcess").
    void addLayoutView(const QString &section, QTableView *view, const GridColumnSet &columns);

    // --- Places for the panels of other parts ---
    QWidget *mainMenuPlace() const { return m_mainMenuPlace; }
    TfrmInformationTabs *informationTabs() const { return m_informationTabs; }
    QWidget *orderPanelPlace() const { return m_orderPanel; }
    QWidget *fastOrderPlace() const { return m_fastOrderPlace; }
    QWidget *batchProcessPlace() const { return m_batchProcessPlace; }
    QTreeWidget *instrumentTree() const { return m_instrumentTree; }
    // One instrument under its product node of the picker tree (a new product goes on top).
    void AddPickerInstrument(const QString &product, const QString &instrument);
    QDockWidget *dockPanel(const QString &objectName) const;
    QMainWindow *mainSite() const { return m_mainSite; }
    AppEventFilter *appEventFilter() const { return m_eventFilter; }
    void setTopMost(bool topMost);

signals:
    // A click on the event line (the event log window opens).
    void eventStatusClicked();
    // The first show has run.
    void firstShown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Grid
    {
        QTableView *view = nullptr;
        RecordTableModel *records = nullptr; // the window's own table, null for replaced
        ShownRowsModel *shown = nullptr;
        RecordGridDelegate *delegate = nullptr;
        GridFooter *footer = nullptr;
        ColumnLayout::Columns layout; // last applied, for hidden widths
        // No saved widths: columns are widened to their texts on first show and once more
        // when the first rows come.
        bool fitPending = true;
    };
    struct ExtraLayoutView
    {
        QPointer<QTableView> view;
        const GridColumnSet *columns = nullptr;
        ColumnLayout::Columns layout;
    };

    void buildTopBar();
    void buildQuotePanel();
    void buildClient();
    void buildMainSite();
    QWidget *buildGrid(GridId grid, QWidget *parent);
    void fitColumnsOnce(GridId id);
    QDockWidget *addPanel(const QString &name, const QString &caption, QWidget *content,
                          Qt::DockWidgetArea area, bool floatable);
    void buildPopupMenus();
    void clearRowFilters();
    void sortShownRows(GridId grid);
    void buildTimers();
    void onFirstShow();
    void onMarketDataTimer();
    void handleEventNotices();
    void showOfflineWindow();
    void hideOfflineWindow();
    void restoreColumnLayouts();
    void restoreDockLayout();
    QString iniPath(const char *fileName) const;
    Grid &grid(GridId id);
    const Grid &grid(GridId id) const;

    MainWindowContext m_context;
    std::array<Grid, GridCatalog::GridCount> m_grids;
    std::map<QString, ExtraLayoutView> m_extraViews;
    QHash<std::uint16_t, std::function<void(const QString &)>> m_messageHandlers;
    std::array<QMenu *, GridPopupMenus::MenuCount> m_menus{};
    EventLogList m_eventLog;

    QWidget *m_mainMenuPlace = nullptr;
    TfrmInformationTabs *m_informationTabs = nullptr;
    QDockWidget *m_quotePanel = nullptr;
    QWidget *m_orderPanel = nullptr;
    QMainWindow *m_mainSite = nullptr;
    QWidget *m_fastOrderPlace = nullptr;
    QWidget *m_batchProcessPlace = nullptr;
    QTabWidget *m_tradePages = nullptr;
    QTabWidget *m_positionPages = nullptr;
    QTreeWidget *m_instrumentTree = nullptr;
    QHash<QString, QTreeWidgetItem *> m_pickerProducts;
    MainStatusBar *m_statusBar = nullptr;
    QPointer<FrmDisConnect> m_offline;
    QSystemTrayIcon *m_trayIcon = nullptr;
    AppEventFilter *m_eventFilter = nullptr;
    QTimer *m_clockTimer = nullptr;      // tmr1
    QTimer *m_marketDataTimer = nullptr; // TimerMD
    QTimer *m_idleTimer = nullptr;       // Timer1
    bool m_marketTimerOnQuotes = false;
    bool m_shown = false;
    bool m_closing = false;
};

} // namespace velmora
