#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QDockWidget;
class QTimer;

namespace velmora {

class BarRecorder;
class BarStore;
class ChartLogic;
class ChartPanel;
class MarketCore;
class OrderGridActions;
class ShutdownSequence;
class TEUserGroupMng;
class TfrmMain;
class uiCtrlOrderPanel;

// The price chart in the running terminal: the dock panel "K线图" beside the price ladder; it
// follows the active order panel's instrument and account or group, records every tick into
// the bar store, reads the pending, trades and position grids for its own lines and marks, puts
// clicked prices into the panel and modifies or cancels orders through the grid's jobs. A child
// of the main window's parts.
class ChartWiring : public QObject
{
public:
    struct Parts
    {
        TfrmMain &window;
        uiCtrlOrderPanel &fields;
        OrderGridActions &gridActions;
        MarketCore &market;
        const TEUserGroupMng &groups;
        QString storePath; // the bar store's database
        ShutdownSequence &shutdown;
        QDockWidget *ladderDock; // the chart goes to its left; null: alone on the right
    };

    static constexpr int FollowIntervalMs = 200;
    // The longest the lines and marks lag their grids.
    static constexpr int GridRefreshMs = 100;
    static constexpr int DockWidth = 480;

    ChartWiring(Parts parts, QObject *parent);
    ~ChartWiring() override;

    // Makes the dock panel (before the saved docking layout is restored), opens the bar store
    // and hooks the ticks, the grids and the panel.
    void attach();
    bool isWired() const;

    ChartLogic *logic() const { return m_logic.get(); }
    ChartPanel *panel() const { return m_panel; }
    QDockWidget *dock() const { return m_dock; }
    BarStore *store() const { return m_store.get(); }

private:
    class Services;
    class TickSource;
    class Sessions;

    void followPanel();
    void scheduleGrids();
    void refreshGrids();

    Parts m_parts;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<TickSource> m_ticks;
    std::unique_ptr<Sessions> m_sessions;
    std::unique_ptr<BarStore> m_store;
    std::unique_ptr<BarRecorder> m_recorder;
    std::unique_ptr<ChartLogic> m_logic;
    ChartPanel *m_panel = nullptr;
    QPointer<QDockWidget> m_dock;
    QTimer *m_follow = nullptr;
    bool m_gridsQueued = false;
};

} // namespace velmora
