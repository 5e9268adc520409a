#pragma once

#include "orders/LossProfitList.h"
#include "orders/levels/LevelEngine.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;

namespace velmora {

class ConnectionState;
class EventSink;
class MarketCore;
class Prompter;
class RequestRoad;
class SessionContext;
class SettingsStore;
class TThostControl;
class TEUserGroupMng;
class TfrmMain;
struct Settings;

// The stop-loss, trailing stop and take-profit levels in the running terminal: the list of the
// day and its file, the position menu's "止损止盈(&P)" and its dialog, and, while "止损止盈生效"
// is on, the engine that arms the recorded rows, sees every tick on the core tick thread (after
// the conditional orders' store) and closes along the request road. A row that fired or ended
// leaves the list and the file (told on the GUI thread). Rows read back after a restart wait for
// "恢复止损止盈?". A child of the main window; GUI thread.
class LevelsWiring : public QObject, private LevelOutcomes, private ChaseRecorder
{
public:
    struct Parts
    {
        TfrmMain &window;
        Settings &settings;
        SettingsStore &store;
        SessionContext &session;
        TThostControl &control;
        RequestRoad &road;
        EventSink &events;
        MarketCore &market;
        const ConnectionState &connection;
        Prompter &prompter;
        const TEUserGroupMng &groups;
    };

    LevelsWiring(Parts parts, QObject *parent);
    ~LevelsWiring() override;

    // The file's settings steps, the position menu's item and the ticks.
    void attach();
    // The settings as loaded or after "参数设置"'s 确定: switched on, every recorded row is
    // armed; switched off, none.
    void applySettings();

    // "止损止盈(&P)": the levels dialog for the position summary's focused row.
    void OpenLossProfit();
    // "止损止盈 (组[G] [X] [买])": one level for the focused row's position across every member
    // of group G that holds it, each member's row of its own volume.
    void OpenGroupLossProfit(const QString &group);
    // The position summary's "止损", "止盈" and "浮动止损": the nearest level of each kind
    // recorded for the row's position (the trailing stop's current trigger price while armed).
    void showLevels();

    LossProfitList &levels() { return m_levels; }
    const LevelEngine &engine() const { return *m_engine; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rowsEnded(const std::vector<std::uint64_t> &rowIds) override;
    void endRows(const std::vector<std::uint64_t> &rowIds);
    // the process's re-order manager, when it runs
    void recordChase(const ChaseTemplate &chase, const QString &account, int orderRef) override;
    // "恢复止损止盈?": once, after the window first shows, when rows were read back while
    // levels act.
    void askRestore();
    // Arms the recorded rows of one position (all positions: none given).
    int arm(const LossProfitPosition *only);
    void disarm(const LossProfitPosition &position);
    QString levelsFile() const;
    // The group items of the position menu, for the focused row, after "止损止盈(&P)".
    void rebuildGroupItems();
    // The position summary's focused row, with its last price and total volume.
    bool focusedRow(LossProfitPosition &position) const;

    Parts m_parts;
    LossProfitList m_levels;
    std::unique_ptr<ExchangeHours> m_hours;
    std::unique_ptr<LevelEngine> m_engine;
    QHash<std::uint64_t, LossProfitEntry> m_armed; // what each armed row was recorded as
    std::uint64_t m_nextId = 0;
    bool m_onTicks = false;
    bool m_started = false; // the settings were applied once (at the start)
    bool m_restoreAsked = false;
    bool m_levelsShown = false;            // the grid holds level cells to clear
    QList<QPointer<QAction>> m_groupItems; // the group items of the last popup
};

} // namespace velmora
