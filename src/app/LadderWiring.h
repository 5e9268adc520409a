#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QDockWidget;
class QTimer;

namespace velmora {

class MarketCore;
class OrderGridActions;
class PriceLadderLogic;
class PriceLadderPanel;
class Prompter;
class TEUserGroupMng;
class TfrmMain;
class actOrder;
class uiCtrlOrderPanel;
struct Settings;

// The price ladder in the running terminal: the dock panel "价格阶梯" on the right of the main
// window, beside the quote board; it follows the active order panel, takes the latest tick of
// its instrument from the core's mailbox (and holds the instrument's subscription), reads the
// pending-orders grid for the own orders, sends its orders through the order engine and its
// cancels through the cancel jobs. A child of the main window's parts.
class LadderWiring : public QObject
{
public:
    struct Parts
    {
        TfrmMain &window;
        uiCtrlOrderPanel &fields;
        actOrder &engine;
        OrderGridActions &gridActions;
        MarketCore &market;
        const TEUserGroupMng &groups;
        Settings &settings;
        Prompter &prompter;
    };

    static constexpr int FollowIntervalMs = 200;
    // The longest the ladder's own orders lag the pending grid.
    static constexpr int PendingRefreshMs = 100;
    static constexpr int DockWidth = 300;

    LadderWiring(Parts parts, QObject *parent);
    ~LadderWiring() override;

    // Makes the dock panel (before the saved docking layout is restored), hooks the ticks, the
    // pending grid and the panel.
    void attach();
    bool isWired() const;

    PriceLadderLogic *logic() const { return m_logic; }
    PriceLadderPanel *panel() const { return m_panel; }
    QDockWidget *dock() const { return m_dock; }

private:
    void followPanel();
    void refreshPending();
    void schedulePending();

    Parts m_parts;
    PriceLadderLogic *m_logic = nullptr;
    PriceLadderPanel *m_panel = nullptr;
    QPointer<QDockWidget> m_dock;
    QTimer *m_follow = nullptr;
    bool m_pendingQueued = false;
    bool m_ticksHooked = false;
};

} // namespace velmora
