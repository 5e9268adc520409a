/*
 * Wires the main window's pending, orders and position-summary grids to the cancel,
 * clear-position, backhand and modify jobs. All four jobs are built at construction on one shared
 * CancelContext whose host is this object. attach() connects buttons, popup items, double clicks
 * and cell editors, and most handlers read the grids' rows at the moment they run through grids()
 * or allPendingRows() before handing them to a job. An in-place edit is split in two: the editor's
 * commit stores an Edit and posts MsgModifyOrder, and runModify later takes that Edit, finds the
 * row again by key and sends the modify.
 */
#include "app/OrderGridActions.h"

#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "forms/GridPopupMenus.h"
#include "forms/RecordGridDelegate.h"
#include "forms/TfrmMain.h"
#include "market/InstrumentEntry.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/RecordTableModel.h"
#include "orders/cancel/OrderGridRows.h"
#include "orders/cancel/TPendingFilter.h"
#include "records/RecordHooks.h"
#include "records/TEUserGroupMng.h"
#include "session/TAccount.h"
#include "session/TAccountlist.h"

#include <QAction>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

using CellEditor = RecordGridDelegate::CellEditor;

using Grid = OrderGridRows::Grid;

// True selects the pending (GuaDan) grid and false the orders (WeiTuo) grid, matching the flag
// used by the menus and editors.
Grid gridOf(bool pendingGrid)
{
    return pendingGrid ? Grid::Pending : Grid::Orders;
}

// A grid's selected rows in the order the grid shows them (not the order they were clicked).
QList<CancelRow> selectedRows(const QTableView *view, Grid grid)
{
    // A null view, or one with no model or selection model, yields an empty list instead of
    // failing.
    QList<CancelRow> rows;
    const QAbstractItemModel *shown = view ? view->model() : nullptr;
    const QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    if (!shown || !selection)
        return rows;
    QList<int> shownRows;
    for (const QModelIndex &index : selection->selectedRows())
        shownRows.append(index.row());
    // selectedRows() gives one index per selected row in selection order, so sorting the row
    // numbers restores view order: clicks on rows 5 then 2 give [2, 5].
    std::sort(shownRows.begin(), shownRows.end());
    for (const int row : shownRows)
        rows.append(OrderGridRows::Row(shown, row, grid));
    return rows;
}

QString oppositeDirection(const QString &direction)
{
    // Only exactly 买 maps to 卖; any other text, including an empty or padded one, maps to 买, so
    // callers trim first.
    return direction == QStringLiteral("买") ? QStringLiteral("卖") : QStringLiteral("买");
}

QString columnName(const QModelIndex &index)
{
    // Uses the header's ColumnNameRole, not its caption, so the editor policy can compare against
    // OrderGridRows' column names.
    return index.model()
        ->headerData(index.column(), Qt::Horizontal, RecordTableModel::ColumnNameRole)
        .toString();
}

} // namespace

// m_context takes this object as its host and must be built before the jobs that take it; m_clear
// and m_backhand also take m_cancel, and the member declaration order in the class keeps this
// sequence valid.
OrderGridActions::OrderGridActions(const Services &services, QObject *owner)
    : m_window(&services.window), m_store(services.store), m_accounts(services.accounts),
      m_eventLine(services.window.eventLine()), m_context{services.control, services.prompter,
                                                          services.settings.base, *this,
                                                          services.groupTally},
      m_settings(services.settings), m_groups(services.groups), m_owner(owner),
      m_cancel(m_context, services.road), m_clear(m_context, m_cancel),
      m_backhand(m_context, m_cancel), m_modify(m_context, services.road)
{}

bool OrderGridActions::isLoggedIn(const QString &account) const
{
    // An account missing from the list counts as not logged in.
    const TAccount *found = m_accounts.find(account);
    return found && found->isLoggedIn();
}

bool OrderGridActions::isKnownAccount(const QString &account) const
{
    return m_accounts.find(account) != nullptr;
}

QStringList OrderGridActions::loggedInAccounts() const
{
    QStringList ids;
    // Keeps the list's order; an empty list gives an empty result.
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i)->isLoggedIn())
            ids.append(m_accounts.at(i)->accountId());
    }
    return ids;
}

void OrderGridActions::settingsChanged()
{
    // A switch a job changes is persisted by running the base config saver.
    m_store.runSaver(SettingsStep::BaseConfig);
}

void OrderGridActions::eventLine(const QString &text, bool error, bool log)
{
    m_eventLine(text, error, log);
}

QStringList OrderGridActions::groupsReferredBy(const QString &account) const
{
    QStringList names;
    // Every group whose refer account matches is listed, so one account can yield several names
    // and none yields an empty list.
    for (const TUserGroupItem &group : m_groups.groups())
        if (group.referAccount == account)
            names << group.name;
    return names;
}

std::optional<QStringList> OrderGridActions::groupMembers(const QString &name) const
{
    const TUserGroupItem *group = m_groups.FindGroup(name);
    // nullopt separates an unknown group from a known group without members, which gives an empty
    // list.
    if (!group)
        return std::nullopt;
    QStringList accounts;
    for (const TUserGroupItem::Member &member : group->members)
        accounts << member.account;
    return accounts;
}

void OrderGridActions::hookInto(RecordHooks &hooks)
{
    // Each hook captures this, so the store must not call them after this object is gone; the key
    // is passed on to the job unchanged.
    hooks.clearPositionCancelConfirmed = [this](const QString &key) {
        m_clear.OnCancelConfirmed(key);
    };
    hooks.backhandCancelConfirmed = [this](const QString &key) {
        m_backhand.OnCancelConfirmed(key);
    };
    hooks.modifyCancelConfirmed = [this](const QString &key) { m_modify.OnCancelConfirmed(key); };
    // Only the modify job hears of refused cancels; clear and backhand get confirmations only.
    hooks.cancelRefused = [this](const QString &key, const QString &reason) {
        m_modify.OnCancelRefused(key, reason);
    };
}

QList<CancelRow> OrderGridActions::allPendingRows() const
{
    return OrderGridRows::RowsInShownOrder(m_window->shownModel(GridId::GuaDan), Grid::Pending);
}

TCancelOrder::Grids OrderGridActions::grids() const
{
    // Four snapshots taken together at click time: every pending row, the rows the pending view
    // shows, and each grid's selection in view order; the job picks what the button needs.
    TCancelOrder::Grids grids;
    grids.pendingRows = allPendingRows();
    const QTableView *pending = m_window->view(GridId::GuaDan);
    grids.pendingShown = OrderGridRows::Rows(pending ? pending->model() : nullptr, Grid::Pending);
    grids.pendingSelected = selectedRows(pending, Grid::Pending);
    grids.ordersSelected = selectedRows(m_window->view(GridId::WeiTuo), Grid::Orders);
    return grids;
}

void OrderGridActions::attach()
{
    // Call once: Qt connections add up, so a second call would make each click run its action
    // twice.
    attachCancelButtons();
    attachOrderMenus();
    attachPositionMenu();
    attachEditors();
}

void OrderGridActions::attachCancelButtons()
{
    // Object names mapped to cancel buttons; a button the window lacks is skipped.
    const std::pair<const char *, TCancelOrder::Button> buttons[] = {
        {"btnGuaDanCancel", TCancelOrder::Button::PendingCancel},
        {"btnGuaDanCancelAll", TCancelOrder::Button::PendingCancelAll},
        {"btnCancelShown", TCancelOrder::Button::ShowCancel},
        {"btnWeiTuoCancel", TCancelOrder::Button::OrdersCancel},
        {"btnWeiTuoCancelAll", TCancelOrder::Button::OrdersCancelAll},
    };
    for (const auto &[name, which] : buttons) {
        if (auto *button = m_window->findChild<QPushButton *>(QLatin1String(name))) {
            // which is copied into the lambda because C++17 cannot capture a structured binding by
            // name; grids() is evaluated at click time.
            QObject::connect(button, &QPushButton::clicked, m_owner, [this, which = which] {
                m_cancel.CancelAction(which, TCancelOrder::ModeButton, grids(),
                                      RequestOrigin::GridButton);
            });
        }
    }
    if (auto *refresh = m_window->findChild<QPushButton *>(QStringLiteral("btnParkedRefresh")))
        QObject::connect(refresh, &QPushButton::clicked, m_owner,
                         [this] { m_cancel.ReloadParked(); });

    // A double click cancels the row, as the grid's 撤单 button, when the operator wants it.
    const std::pair<GridId, TCancelOrder::Button> doubleClicks[] = {
        {GridId::GuaDan, TCancelOrder::Button::PendingCancel},
        {GridId::WeiTuo, TCancelOrder::Button::OrdersCancel},
    };
    for (const auto &[grid, which] : doubleClicks) {
        QObject::connect(m_window->view(grid), &QAbstractItemView::doubleClicked, m_owner,
                         [this, which = which] {
                             // The setting is read on each double click, so changing it takes
                             // effect without reconnecting.
                             if (m_settings.base.mouseDoubleClickCancelOrder)
                                 m_cancel.CancelAction(which, TCancelOrder::ModeButton, grids(),
                                                       RequestOrigin::GridDoubleClick);
                         });
    }
}

void OrderGridActions::attachOrderMenus()
{
    // Both order menus share their captions except the parked-selected item, whose mnemonic
    // differs per menu.
    struct OrderMenu
    {
        GridPopupMenus::Menu menu;
        GridId grid;
        TCancelOrder::Button cancelOne;
        TCancelOrder::Button cancelAll;
        const char16_t *parkedSelected;
    };
    const OrderMenu menus[] = {
        {GridPopupMenus::Menu::PendingOrders, GridId::GuaDan, TCancelOrder::Button::PendingCancel,
         TCancelOrder::Button::PendingCancelAll, u"预埋撤单(选中)(&Q)"},
        {GridPopupMenus::Menu::Orders, GridId::WeiTuo, TCancelOrder::Button::OrdersCancel,
         TCancelOrder::Button::OrdersCancelAll, u"预埋撤单(选中)(&P)"},
    };
    // The generic action parameter lets each call pass its own lambda type; an item whose caption
    // is not found is left unconnected.
    const auto onItem = [this](QMenu *menu, const QString &text, auto action) {
        if (QAction *item = GridPopupMenus::action(menu, text))
            QObject::connect(item, &QAction::triggered, m_owner, action);
    };
    for (const OrderMenu &entry : menus) {
        QMenu *menu = m_window->popupMenu(entry.menu);
        // Captured by value because entry refers to a local array that is gone by the time an item
        // is triggered.
        const bool pendingGrid = entry.grid == GridId::GuaDan;
        onItem(menu, QStringLiteral("撤单(选中)(&C)"), [this, which = entry.cancelOne] {
            m_cancel.CancelAction(which, TCancelOrder::ModeButton, grids(),
                                  RequestOrigin::GridMenu);
        });
        onItem(menu, QStringLiteral("全撤(全部)(&D)"), [this, which = entry.cancelAll] {
            m_cancel.CancelAction(which, TCancelOrder::ModeButton, grids(),
                                  RequestOrigin::GridMenu);
        });
        // Parked-cancel of the selection sends nothing when no row is selected.
        onItem(menu, QString::fromUtf16(entry.parkedSelected), [this, pendingGrid] {
            const QList<CancelRow> selected = selectedRows(
                m_window->view(pendingGrid ? GridId::GuaDan : GridId::WeiTuo), gridOf(pendingGrid));
            if (!selected.isEmpty())
                m_cancel.ParkedCancelRows(selected, RequestOrigin::GridMenu);
        });
        // On both menus the parked "all" item takes every pending row, including when it sits on
        // the orders menu.
        onItem(menu, QStringLiteral("预埋撤单(全部)(&Q)"),
               [this] { m_cancel.ParkedCancelRows(allPendingRows(), RequestOrigin::GridMenu); });
    }
    // The parked orders menu gets only its refresh item.
    onItem(m_window->popupMenu(GridPopupMenus::Menu::ParkedOrders), QStringLiteral("刷新(&R)"),
           [this] { m_cancel.ReloadParked(); });
}

bool OrderGridActions::focusedPosition(TBackHand::Position &position) const
{
    const QTableView *view = m_window->view(GridId::ChiCangCollect);
    // Uses the current (focused) index, not the selection; with none the row is -1, position is
    // left untouched and false returned.
    const int row = view ? view->currentIndex().row() : -1;
    if (row < 0)
        return false;
    const QAbstractItemModel *shown = view->model();
    auto text = [shown, row](QStringView column) {
        return GetShownCell(shown, row, column).toString();
    };
    // Account, instrument and hedge are trimmed but direction is kept as shown; the position click
    // handler trims it itself.
    position.account = text(u"colChiCangUserID").trimmed();
    position.instrument = text(u"colChiCangCollectInstrument").trimmed();
    position.direction = text(u"colChiCangSell");
    position.hedge = text(u"colChiCangHedge").trimmed();
    return true;
}

void OrderGridActions::attachPositionMenu()
{
    QMenu *menu = m_window->popupMenu(GridPopupMenus::Menu::PositionSummary);
    if (!menu)
        return;
    // The menu is rebuilt on each aboutToShow so its items match the row focused at that moment.
    QObject::connect(menu, &QMenu::aboutToShow, m_owner, [this] { rebuildPositionMenu(); });
    if (QAction *item = GridPopupMenus::action(menu, QStringLiteral("清仓 (账户)(&U)")))
        QObject::connect(item, &QAction::triggered, m_owner,
                         [this] { onClearItem(TClearPosition::Scope::Account); });
    if (QAction *item = GridPopupMenus::action(menu, QStringLiteral("清仓 (全部)(&C)")))
        QObject::connect(item, &QAction::triggered, m_owner,
                         [this] { onClearItem(TClearPosition::Scope::All); });
    // item is captured so its tag and caption are read when triggered; the same handler serves the
    // group items added in rebuildPositionMenu.
    if (QAction *item = GridPopupMenus::action(menu, TBackHand::SelectedCaption()))
        QObject::connect(item, &QAction::triggered, m_owner,
                         [this, item] { onBackHandItem(item); });

    // A click on a position row filters the pending grid.
    QTableView *positions = m_window->view(GridId::ChiCangCollect);
    // A row lacking an account or instrument leaves the current filter as it is; Ctrl is read from
    // the keyboard at click time.
    QObject::connect(positions, &QTableView::clicked, m_owner, [this] {
        TBackHand::Position position;
        if (focusedPosition(position) && !position.account.isEmpty() &&
            !position.instrument.isEmpty())
            filterPendingRows(position.account, position.instrument, position.direction.trimmed(),
                              QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    });
}

void OrderGridActions::rebuildPositionMenu()
{
    QMenu *menu = m_window->popupMenu(GridPopupMenus::Menu::PositionSummary);
    // The previous popup's group items are deleted first; an item already destroyed reads back as
    // null through QPointer, and deleting null does nothing.
    for (const QPointer<QAction> &item : std::as_const(m_groupItems))
        delete item.data();
    m_groupItems.clear();
    GridPopupMenus::setClearItemsVisible(menu, TClearPosition::MenuItemsVisible(m_settings.base));

    TBackHand::Position position;
    const bool focused = focusedPosition(position);
    // Without a focused row the job gets null and builds the menu with no position.
    const TBackHand::Menu items = m_backhand.BuildBackHandMenu(focused ? &position : nullptr);

    const QList<QAction *> actions = menu->actions();
    QAction *selected = GridPopupMenus::action(menu, TBackHand::SelectedCaption());
    // at is -1 when the selected item is missing and 0 when nothing precedes it, hence at > 0; the
    // separator just above follows the item's visibility.
    const qsizetype at = actions.indexOf(selected);
    if (selected) {
        selected->setVisible(items.showSelected);
        if (at > 0 && actions[at - 1]->isSeparator())
            actions[at - 1]->setVisible(items.showSelected);
    }
    // The group items go after "止损止盈(&P)" and its own group items, before its separator.
    QAction *stopLevels = GridPopupMenus::action(menu, QStringLiteral("止损止盈(&P)"));
    QAction *before = nullptr;
    // Finds the first separator after the stop-levels item: actions [StopLevels, g1, g2, sep] give
    // before = sep. If the item is missing indexOf gives -1 and the loop is skipped; with no
    // separator, before stays null and insertAction appends at the end.
    for (qsizetype i = actions.indexOf(stopLevels); i >= 0 && i + 1 < actions.size(); ++i) {
        if (actions[i + 1]->isSeparator()) {
            before = actions[i + 1];
            break;
        }
    }
    for (const TBackHand::MenuItem &entry : items.groupItems) {
        // Parented to the menu so it also dies with it; the tag stored in data() is what
        // BackHandAction receives.
        auto *item = new QAction(entry.caption, menu);
        item->setData(entry.tag);
        menu->insertAction(before, item);
        QObject::connect(item, &QAction::triggered, m_owner,
                         [this, item] { onBackHandItem(item); });
        m_groupItems.append(item);
    }
}

void OrderGridActions::onBackHandItem(QAction *item)
{
    TBackHand::Position position;
    const bool focused = focusedPosition(position);
    // The focused position is read again at trigger time, not taken from when the menu was built.
    m_backhand.BackHandAction(item->data().toInt(), item->text(), focused ? &position : nullptr,
                              allPendingRows());
}

void OrderGridActions::onClearItem(TClearPosition::Scope scope)
{
    TBackHand::Position position;
    // The result is ignored: with no focused row the position stays default-constructed, so the
    // account passed is empty.
    focusedPosition(position);
    const RecordTableModel *positions = m_window->model(GridId::ChiCangCollect);
    // The third argument tells the job whether the position summary has any row at all.
    m_clear.ClearPositionAction(scope, position.account, positions && positions->rowCount() > 0,
                                allPendingRows());
}

void OrderGridActions::filterPendingRows(const QString &account, const QString &instrument,
                                         const QString &direction, bool ctrlHeld)
{
    const BaseConfig &base = m_settings.base;
    TPendingFilter::Click click;
    click.account = account;
    click.ctrlHeld = ctrlHeld;
    click.instrument = instrument;
    click.direction = direction;
    click.oppositeDirection = oppositeDirection(direction);
    // The group the same click gives the order panel.
    if (base.isWriteGroup && m_groups.IsReferAccount(account) &&
        !(base.isAllowGetUserByCtrl && ctrlHeld)) {
        if (const TUserGroupItem *group = m_groups.FindGroup(m_groups.GroupOfRefer(account)))
            for (const TUserGroupItem::Member &member : group->members)
                click.groupMembers << member.account;
    }
    const QList<TPendingFilter::SubList> filter = TPendingFilter::Build(base, click);
    // An empty filter clears the row filter, so the grid shows every row.
    if (filter.isEmpty()) {
        m_window->setRowFilter(GridId::GuaDan, {});
        return;
    }
    // filter is copied into the predicate, and each row is tested in the same CancelRow form the
    // cancel actions use.
    m_window->setRowFilter(GridId::GuaDan, [filter](const RecordTableModel &records, int row) {
        return TPendingFilter::Accepts(filter, OrderGridRows::Row(&records, row, Grid::Pending));
    });
}

void OrderGridActions::attachEditors()
{
    // Both order grids get the same policy and commit handlers, differing only in the captured
    // grid flag; a grid without a delegate gets no editing.
    for (const bool pendingGrid : {true, false}) {
        RecordGridDelegate *delegate =
            m_window->gridDelegate(pendingGrid ? GridId::GuaDan : GridId::WeiTuo);
        if (!delegate)
            continue;
        const Grid grid = gridOf(pendingGrid);
        auto policy = [this, pendingGrid,
                       grid](const QModelIndex &index) -> std::optional<CellEditor> {
            const QAbstractItemModel *shown = index.model();
            const CancelRow row = OrderGridRows::Row(shown, index.row(), grid);
            // On the orders grid every edit attempt, even one refused below, puts the row's status
            // message on the event line. It is flagged as an error when the status contains 错误 or
            // 撤单, and it is never logged.
            if (!pendingGrid) {
                // Any attempt on an order shows what the exchange said of it.
                const QString message =
                    GetShownCell(shown, index.row(), u"colWeiTuoStatusMsg").toString();
                eventLine(message,
                          row.status.contains(QStringLiteral("错误")) ||
                              row.status.contains(QStringLiteral("撤单")),
                          false);
            }
            // Returning nullopt refuses the edit: modify must be enabled in settings and
            // TModifyOrder must accept the status.
            if (!m_settings.base.changeOrder || !TModifyOrder::CanEdit(row.status))
                return std::nullopt;
            const QString column = columnName(index);
            CellEditor editor;
            if (column == OrderGridRows::PriceColumn(grid)) {
                const InstrumentEntry *entry =
                    TEleInstrument::instance().FindInstrument(row.instrument.trimmed());
                editor.kind = CellEditor::Kind::Price;
                editor.value = row.price;
                // An instrument not found gets tick 0 passed to PriceStep and three decimals.
                editor.step = TModifyOrder::PriceStep(entry ? entry->record.PriceTick : 0);
                editor.decimals = entry ? entry->priceDecimals : 3;
                // Upper bounds are 1e12 for price and 1e6 for volume; volume steps by whole lots.
                editor.maximum = 1e12;
            } else if (column == OrderGridRows::RemainingColumn(grid)) {
                editor.kind = CellEditor::Kind::Volume;
                editor.value = row.remaining;
                editor.step = 1;
                editor.maximum = 1e6;
            } else {
                // Every other column stays read-only.
                return std::nullopt;
            }
            return editor;
        };
        auto committed = [this, pendingGrid](const QModelIndex &index, const CellEditor &editor,
                                             double value) {
            // Only one edit is held; a second commit before the message is handled overwrites the
            // first.
            m_edit.pendingGrid = pendingGrid;
            // The row's key, not its index, is kept so runModify can find the row after the grid
            // changes.
            m_edit.rowKey = index.data(RecordTableModel::RowKeyRole).toString();
            m_edit.column = editor.kind == CellEditor::Kind::Price
                                ? TModifyOrder::EditColumn::Price
                                : TModifyOrder::EditColumn::Volume;
            m_edit.value = value;
            // The modify runs once the editor has closed.
            m_window->postMessage(MsgModifyOrder,
                                  pendingGrid ? QStringLiteral("1") : QStringLiteral("2"));
        };
        delegate->setCellEditing(std::move(policy), std::move(committed));
    }
    m_window->setMessageHandler(
        MsgModifyOrder, [this](const QString &grid) { runModify(grid == QStringLiteral("1")); });
}

void OrderGridActions::runModify(bool pendingGrid)
{
    // std::exchange empties m_edit first, so each commit is acted on at most once; an empty key or
    // a mismatched grid does nothing.
    const Edit edit = std::exchange(m_edit, Edit{});
    if (edit.rowKey.isEmpty() || edit.pendingGrid != pendingGrid)
        return;
    RecordTableModel *records = m_window->model(pendingGrid ? GridId::GuaDan : GridId::WeiTuo);
    // By key, not row: the grid may have gained rows while the editor was open.
    const int row = records ? records->rowOfKey(edit.rowKey) : -1;
    if (row < 0)
        return;
    const Grid grid = gridOf(pendingGrid);
    const CancelRow order = OrderGridRows::Row(records, row, grid);
    const QStringView column = edit.column == TModifyOrder::EditColumn::Price
                                   ? OrderGridRows::PriceColumn(grid)
                                   : OrderGridRows::RemainingColumn(grid);
    // The cell's current value, kept so it can be put back.
    const QVariant before = GetCell(records, row, column);
    // The cell shows the new value while the operator is asked about it.
    if (edit.column == TModifyOrder::EditColumn::Price)
        SetCell(records, row, column, edit.value);
    else
        SetCell(records, row, column, qint64(std::trunc(edit.value)));
    // Volume is truncated toward zero in the cell (3.9 shows as 3), while the request is built
    // from the raw value.
    const std::optional<TModifyOrder::Request> request =
        TModifyOrder::FromRow(order, edit.column, edit.value);
    // A row FromRow cannot turn into a request counts as Ignored.
    const TModifyOrder::Result result =
        request ? m_modify.ModifyOrder(*request) : TModifyOrder::Result::Ignored;
    // CancelSent is the only result that leaves the new value in the cell.
    if (result == TModifyOrder::Result::CancelSent)
        return;
    // Nothing was changed at the exchange: the cell goes back to what the order really has
    // (the row may have moved while the question was open).
    const int now = records->rowOfKey(edit.rowKey);
    // Restores only if the cell still holds exactly the value written above: price edited 10 to 11
    // and refused shows 10 again, but if the store meanwhile set 10.5, 10.5 stays.
    if (now >= 0 &&
        GetCell(records, now, column) == (edit.column == TModifyOrder::EditColumn::Price
                                              ? QVariant(edit.value)
                                              : QVariant(qint64(std::trunc(edit.value)))))
        SetCell(records, now, column, before);
}

} // namespace velmora
