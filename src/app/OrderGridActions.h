#pragma once

#include "orders/cancel/CancelContext.h"
#include "orders/cancel/TBackHand.h"
#include "orders/cancel/TCancelOrder.h"
#include "orders/cancel/TClearPosition.h"
#include "orders/cancel/TModifyOrder.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class QAction;
class QObject;

namespace velmora {

class GroupTally;
class Prompter;
class SettingsStore;
class TAccountlist;
class TEUserGroupMng;
class TThostControl;
class TfrmMain;
struct RecordHooks;
struct Settings;

// The actions on live orders and positions that the main window's grids offer: the cancel
// buttons, the order grids' menus and double clicks, modify in place through the price and
// remaining-volume editors, the pending grid's filter after a position click, clear position
// and backhand from the position summary menu.
//
// GUI thread, except the record hooks handed out by hookInto(), which the orders store calls
// on the session worker (each job takes its own lock).
class OrderGridActions : public CancelHost
{
public:
    // Posted after a price or volume editor closed with a changed value; the parameter names
    // the grid ("1" pending, "2" orders).
    static constexpr std::uint16_t MsgModifyOrder = 0x600;

    // What the jobs and the grids need; all of it must outlive this object. `groupTally` may
    // be null (no summary line); `owner` scopes the connections.
    struct Services
    {
        TfrmMain &window;
        TThostControl &control;
        Prompter &prompter;
        RequestRoad &road;
        Settings &settings;
        // "下次不提示" switches are saved through it.
        SettingsStore &store;
        const TAccountlist &accounts;
        const TEUserGroupMng &groups;
        GroupTally *groupTally = nullptr;
    };

    OrderGridActions(const Services &services, QObject *owner);

    // Connects the buttons, menus, double clicks, editors and position clicks.
    void attach();
    // The orders store's cancel confirmations and refusals reach the jobs.
    void hookInto(RecordHooks &hooks);

    TCancelOrder &cancel() { return m_cancel; }
    TClearPosition &clear() { return m_clear; }
    TBackHand &backhand() { return m_backhand; }
    TModifyOrder &modify() { return m_modify; }

    bool isLoggedIn(const QString &account) const override;
    bool isKnownAccount(const QString &account) const override;
    QStringList loggedInAccounts() const override;
    void settingsChanged() override;
    void eventLine(const QString &text, bool error, bool log) override;
    QStringList groupsReferredBy(const QString &account) const override;
    std::optional<QStringList> groupMembers(const QString &group) const override;

    // The pending grid's filter after a click on a position row (empty filter: every row).
    void filterPendingRows(const QString &account, const QString &instrument,
                           const QString &direction, bool ctrlHeld);
    // The rows the cancel actions read now.
    TCancelOrder::Grids grids() const;
    // Every pending row, top of the grid first.
    QList<CancelRow> allPendingRows() const;

private:
    struct Edit
    {
        bool pendingGrid = true;
        QString rowKey;
        TModifyOrder::EditColumn column = TModifyOrder::EditColumn::Price;
        double value = 0;
    };

    void attachCancelButtons();
    void attachOrderMenus();
    void attachPositionMenu();
    void attachEditors();
    void rebuildPositionMenu();
    void onBackHandItem(QAction *item);
    void onClearItem(TClearPosition::Scope scope);
    void runModify(bool pendingGrid);
    bool focusedPosition(TBackHand::Position &position) const;

    TfrmMain *m_window;
    SettingsStore &m_store;
    const TAccountlist &m_accounts;
    // The window's event line: posted to the GUI thread when called from another.
    std::function<void(const QString &text, bool error, bool log)> m_eventLine;
    CancelContext m_context;
    Settings &m_settings;
    const TEUserGroupMng &m_groups;
    QObject *m_owner;
    TCancelOrder m_cancel;
    TClearPosition m_clear;
    TBackHand m_backhand;
    TModifyOrder m_modify;
    QList<QPointer<QAction>> m_groupItems; // the backhand group items of the last popup
    Edit m_edit;                           // between the editor's close and the modify
};

} // namespace velmora
