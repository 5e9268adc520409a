#include "app/OrderGridActions.h"

#include "config/Settings.h"
#include "forms/GridPopupMenus.h"
#include "forms/RecordGridDelegate.h"
#include "forms/TfrmMain.h"
#include "market/InstrumentEntry.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/RecordTableModel.h"
#include "orders/cancel/TPendingFilter.h"
#include "records/RecordHooks.h"
#include "records/TEUserGroupMng.h"

#include <QAction>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <cmath>

namespace velmora {

namespace {

using CellEditor = RecordGridDelegate::CellEditor;

// The cells the cancel and modify actions read, by grid.
struct OrderColumns
{
    QStringView account, orderNumber, exchange, instrument, direction, offset, status, hedge, time,
        volume, remaining, sequence, price;
};

// The order number is the exchange's, untrimmed: the library matches it as the exchange gave it.
constexpr OrderColumns PendingColumns{
    u"colNotTradeUserID",   u"colGuaDanOrderSysIDOrg", u"colGuaDanExchangeID",
    u"colGuaDanInstrument", u"colGuaDanSell",          u"colGuaDanClose",
    u"colGuaDanStatus",     u"colGuaDanHedge",         u"colNotTradeOrderTime",
    u"colGuaDanNumber",     u"colGuanDanNumberTotal",  u"colGuaDanSequence",
    u"colGuaDanPrice"};
constexpr OrderColumns OrdersColumns{
    u"colOrderUserID",       u"colWeiTuoOrderSysIDOrg", u"colWeiTuoExhcangeID",
    u"colWeiTuoInstrument",  u"colWeiTuoSell",          u"colWeiTuoClose",
    u"colWeiTuoOrderStatus", u"colWeiTuoHedge",         u"cxViewWeiTuoColumn3",
    u"colWeiTuoNumber",      u"colWeiTuoNumberTotal",   u"cxViewWeiTuoColumn5",
    u"colWeiTuoPrice"};

const OrderColumns &columnsOf(bool pendingGrid)
{
    return pendingGrid ? PendingColumns : OrdersColumns;
}

// One grid row (of the grid's table or of its shown rows) as the actions read it.
CancelRow orderRow(const QAbstractItemModel *model, int row, const OrderColumns &columns)
{
    auto text = [model, row](QStringView column) {
        return GetShownCell(model, row, column).toString();
    };
    CancelRow order;
    order.account = text(columns.account);
    order.orderNumber = text(columns.orderNumber);
    order.exchange = text(columns.exchange);
    order.instrument = text(columns.instrument);
    order.direction = text(columns.direction);
    order.offset = text(columns.offset);
    order.status = text(columns.status);
    order.hedge = text(columns.hedge);
    order.time = text(columns.time);
    order.priceText = text(columns.price).trimmed();
    qint32 number = 0;
    if (GetShownInteger(model, row, columns.volume, number))
        order.volume = number;
    if (GetShownInteger(model, row, columns.remaining, number))
        order.remaining = number;
    if (GetShownInteger(model, row, columns.sequence, number))
        order.sequence = number;
    GetShownFloat(model, row, columns.price, order.price);
    return order;
}

// A grid's selected rows, the focused row first.
QList<CancelRow> selectedRows(const QTableView *view, const OrderColumns &columns)
{
    QList<CancelRow> rows;
    const QAbstractItemModel *shown = view ? view->model() : nullptr;
    const QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    if (!shown || !selection)
        return rows;
    const int current = selection->currentIndex().row();
    if (current >= 0 && selection->isRowSelected(current, QModelIndex()))
        rows.append(orderRow(shown, current, columns));
    for (const QModelIndex &index : selection->selectedRows()) {
        if (index.row() != current)
            rows.append(orderRow(shown, index.row(), columns));
    }
    return rows;
}

QList<CancelRow> allRows(const QAbstractItemModel *model, const OrderColumns &columns)
{
    QList<CancelRow> rows;
    for (int row = 0; model && row < model->rowCount(); ++row)
        rows.append(orderRow(model, row, columns));
    return rows;
}

QString oppositeDirection(const QString &direction)
{
    return direction == QStringLiteral("买") ? QStringLiteral("卖") : QStringLiteral("买");
}

QString columnName(const QModelIndex &index)
{
    return index.model()
        ->headerData(index.column(), Qt::Horizontal, RecordTableModel::ColumnNameRole)
        .toString();
}

} // namespace

OrderGridActions::OrderGridActions(TfrmMain *window, CancelContext context, Settings &settings,
                                   const TEUserGroupMng &groups, QObject *owner)
    : m_window(window), m_context(std::move(context)), m_settings(settings), m_groups(groups),
      m_owner(owner), m_cancel(m_context), m_clear(m_context, m_cancel),
      m_backhand(m_context, m_cancel), m_modify(m_context)
{
    m_context.settings = &settings.base;
    const TEUserGroupMng *groupList = &groups;
    m_context.groupsReferredBy = [groupList](const QString &account) {
        QStringList names;
        for (const TUserGroupItem &group : groupList->groups())
            if (group.referAccount == account)
                names << group.name;
        return names;
    };
    m_context.groupMembers = [groupList](const QString &name) -> std::optional<QStringList> {
        const TUserGroupItem *group = groupList->FindGroup(name);
        if (!group)
            return std::nullopt;
        QStringList accounts;
        for (const TUserGroupItem::Member &member : group->members)
            accounts << member.account;
        return accounts;
    };
}

void OrderGridActions::hookInto(RecordHooks &hooks)
{
    hooks.clearPositionCancelConfirmed = [this](const QString &key) {
        m_clear.OnCancelConfirmed(key);
    };
    hooks.backhandCancelConfirmed = [this](const QString &key) {
        m_backhand.OnCancelConfirmed(key);
    };
    hooks.modifyCancelConfirmed = [this](const QString &key) { m_modify.OnCancelConfirmed(key); };
    hooks.cancelRefused = [this](const QString &key, const QString &reason) {
        m_modify.OnCancelRefused(key, reason);
    };
}

TCancelOrder::Grids OrderGridActions::grids() const
{
    TCancelOrder::Grids grids;
    grids.pendingRows = allRows(m_window->model(GridId::GuaDan), PendingColumns);
    const QTableView *pending = m_window->view(GridId::GuaDan);
    grids.pendingShown = allRows(pending ? pending->model() : nullptr, PendingColumns);
    grids.pendingSelected = selectedRows(pending, PendingColumns);
    grids.ordersSelected = selectedRows(m_window->view(GridId::WeiTuo), OrdersColumns);
    return grids;
}

void OrderGridActions::attach()
{
    attachCancelButtons();
    attachOrderMenus();
    attachPositionMenu();
    attachEditors();
}

void OrderGridActions::attachCancelButtons()
{
    const std::pair<const char *, TCancelOrder::Button> buttons[] = {
        {"btnGuaDanCancel", TCancelOrder::Button::PendingCancel},
        {"btnGuaDanCancelAll", TCancelOrder::Button::PendingCancelAll},
        {"btnCancelShown", TCancelOrder::Button::ShowCancel},
        {"btnWeiTuoCancel", TCancelOrder::Button::OrdersCancel},
        {"btnWeiTuoCancelAll", TCancelOrder::Button::OrdersCancelAll},
    };
    for (const auto &[name, which] : buttons) {
        if (auto *button = m_window->findChild<QPushButton *>(QLatin1String(name))) {
            QObject::connect(button, &QPushButton::clicked, m_owner, [this, which] {
                m_cancel.CancelAction(which, TCancelOrder::ModeButton, grids());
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
                         [this, which] {
                             if (m_settings.base.mouseDoubleClickCancelOrder)
                                 m_cancel.CancelAction(which, TCancelOrder::ModeButton, grids());
                         });
    }
}

void OrderGridActions::attachOrderMenus()
{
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
    const auto onItem = [this](QMenu *menu, const QString &text, auto action) {
        if (QAction *item = GridPopupMenus::action(menu, text))
            QObject::connect(item, &QAction::triggered, m_owner, action);
    };
    for (const OrderMenu &entry : menus) {
        QMenu *menu = m_window->popupMenu(entry.menu);
        const bool pendingGrid = entry.grid == GridId::GuaDan;
        onItem(menu, QStringLiteral("撤单(选中)(&C)"), [this, which = entry.cancelOne] {
            m_cancel.CancelAction(which, TCancelOrder::ModeButton, grids());
        });
        onItem(menu, QStringLiteral("全撤(全部)(&D)"), [this, which = entry.cancelAll] {
            m_cancel.CancelAction(which, TCancelOrder::ModeButton, grids());
        });
        onItem(menu, QString::fromUtf16(entry.parkedSelected), [this, pendingGrid] {
            const QList<CancelRow> selected =
                selectedRows(m_window->view(pendingGrid ? GridId::GuaDan : GridId::WeiTuo),
                             columnsOf(pendingGrid));
            if (!selected.isEmpty())
                m_cancel.ParkedCancelRows({selected.first()});
        });
        onItem(menu, QStringLiteral("预埋撤单(全部)(&Q)"), [this] {
            m_cancel.ParkedCancelRows(allRows(m_window->model(GridId::GuaDan), PendingColumns));
        });
    }
    onItem(m_window->popupMenu(GridPopupMenus::Menu::ParkedOrders), QStringLiteral("刷新(&R)"),
           [this] { m_cancel.ReloadParked(); });
}

bool OrderGridActions::focusedPosition(TBackHand::Position &position) const
{
    const QTableView *view = m_window->view(GridId::ChiCangCollect);
    const int row = view ? view->currentIndex().row() : -1;
    if (row < 0)
        return false;
    const QAbstractItemModel *shown = view->model();
    auto text = [shown, row](QStringView column) {
        return GetShownCell(shown, row, column).toString();
    };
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
    QObject::connect(menu, &QMenu::aboutToShow, m_owner, [this] { rebuildPositionMenu(); });
    if (QAction *item = GridPopupMenus::action(menu, QStringLiteral("清仓 (账户)(&U)")))
        QObject::connect(item, &QAction::triggered, m_owner,
                         [this] { onClearItem(TClearPosition::Scope::Account); });
    if (QAction *item = GridPopupMenus::action(menu, QStringLiteral("清仓 (全部)(&C)")))
        QObject::connect(item, &QAction::triggered, m_owner,
                         [this] { onClearItem(TClearPosition::Scope::All); });
    if (QAction *item = GridPopupMenus::action(menu, TBackHand::SelectedCaption()))
        QObject::connect(item, &QAction::triggered, m_owner,
                         [this, item] { onBackHandItem(item); });

    // A click on a position row filters the pending grid.
    QTableView *positions = m_window->view(GridId::ChiCangCollect);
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
    for (const QPointer<QAction> &item : std::as_const(m_groupItems))
        delete item.data();
    m_groupItems.clear();
    GridPopupMenus::setClearItemsVisible(menu, TClearPosition::MenuItemsVisible(m_settings.base));

    TBackHand::Position position;
    const bool focused = focusedPosition(position);
    const TBackHand::Menu items = m_backhand.BuildBackHandMenu(focused ? &position : nullptr);

    const QList<QAction *> actions = menu->actions();
    QAction *selected = GridPopupMenus::action(menu, TBackHand::SelectedCaption());
    const qsizetype at = actions.indexOf(selected);
    if (selected) {
        selected->setVisible(items.showSelected);
        if (at > 0 && actions[at - 1]->isSeparator())
            actions[at - 1]->setVisible(items.showSelected);
    }
    // The group items go right after "止损止盈(&P)", before its separator.
    QAction *stopLevels = GridPopupMenus::action(menu, QStringLiteral("止损止盈(&P)"));
    const qsizetype stopAt = actions.indexOf(stopLevels);
    QAction *before = stopAt >= 0 && stopAt + 1 < actions.size() ? actions[stopAt + 1] : nullptr;
    for (const TBackHand::MenuItem &entry : items.groupItems) {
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
    m_backhand.BackHandAction(item->data().toInt(), item->text(), focused ? &position : nullptr,
                              allRows(m_window->model(GridId::GuaDan), PendingColumns));
}

void OrderGridActions::onClearItem(TClearPosition::Scope scope)
{
    TBackHand::Position position;
    focusedPosition(position);
    const RecordTableModel *positions = m_window->model(GridId::ChiCangCollect);
    m_clear.ClearPositionAction(scope, position.account, positions && positions->rowCount() > 0,
                                allRows(m_window->model(GridId::GuaDan), PendingColumns));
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
    if (filter.isEmpty()) {
        m_window->setRowFilter(GridId::GuaDan, {});
        return;
    }
    m_window->setRowFilter(GridId::GuaDan, [filter](const RecordTableModel &records, int row) {
        return TPendingFilter::Accepts(filter, orderRow(&records, row, PendingColumns));
    });
}

void OrderGridActions::attachEditors()
{
    for (const bool pendingGrid : {true, false}) {
        const GridId grid = pendingGrid ? GridId::GuaDan : GridId::WeiTuo;
        RecordGridDelegate *delegate = m_window->gridDelegate(grid);
        if (!delegate)
            continue;
        const OrderColumns &columns = columnsOf(pendingGrid);
        auto policy = [this, pendingGrid,
                       &columns](const QModelIndex &index) -> std::optional<CellEditor> {
            const QAbstractItemModel *shown = index.model();
            const CancelRow row = orderRow(shown, index.row(), columns);
            if (!pendingGrid) {
                // Any attempt on an order shows what the exchange said of it.
                const QString message =
                    GetShownCell(shown, index.row(), u"colWeiTuoStatusMsg").toString();
                if (m_context.eventLine)
                    m_context.eventLine(message,
                                        row.status.contains(QStringLiteral("错误")) ||
                                            row.status.contains(QStringLiteral("撤单")),
                                        false);
            }
            if (!m_settings.base.changeOrder || !TModifyOrder::CanEdit(row.status))
                return std::nullopt;
            const QString column = columnName(index);
            CellEditor editor;
            if (column == columns.price) {
                const InstrumentEntry *entry =
                    TEleInstrument::instance().FindInstrument(row.instrument.trimmed());
                editor.kind = CellEditor::Kind::Price;
                editor.value = row.price;
                editor.step = TModifyOrder::PriceStep(entry ? entry->record.PriceTick : 0);
                editor.decimals = entry ? entry->priceDecimals : 3;
                editor.maximum = 1e12;
            } else if (column == columns.remaining) {
                editor.kind = CellEditor::Kind::Volume;
                editor.value = row.remaining;
                editor.step = 1;
                editor.maximum = 1e6;
            } else {
                return std::nullopt;
            }
            return editor;
        };
        auto committed = [this, pendingGrid](const QModelIndex &index, const CellEditor &editor,
                                             double value) {
            m_edit.pendingGrid = pendingGrid;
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
    const Edit edit = std::exchange(m_edit, Edit{});
    if (edit.rowKey.isEmpty() || edit.pendingGrid != pendingGrid)
        return;
    RecordTableModel *records = m_window->model(pendingGrid ? GridId::GuaDan : GridId::WeiTuo);
    // By key, not row: the grid may have gained rows while the editor was open.
    const int row = records ? records->rowOfKey(edit.rowKey) : -1;
    if (row < 0)
        return;
    const OrderColumns &columns = columnsOf(pendingGrid);
    const CancelRow order = orderRow(records, row, columns);
    const QStringView column =
        edit.column == TModifyOrder::EditColumn::Price ? columns.price : columns.remaining;
    const QVariant before = GetCell(records, row, column);
    // The cell shows the new value while the operator is asked about it.
    if (edit.column == TModifyOrder::EditColumn::Price)
        SetCell(records, row, column, edit.value);
    else
        SetCell(records, row, column, qint64(std::trunc(edit.value)));
    const std::optional<TModifyOrder::Request> request =
        TModifyOrder::FromRow(order, edit.column, edit.value);
    const TModifyOrder::Result result =
        request ? m_modify.ModifyOrder(*request) : TModifyOrder::Result::Ignored;
    if (result == TModifyOrder::Result::CancelSent)
        return;
    // Nothing was changed at the exchange: the cell goes back to what the order really has
    // (the row may have moved while the question was open).
    const int now = records->rowOfKey(edit.rowKey);
    if (now >= 0 &&
        GetCell(records, now, column) == (edit.column == TModifyOrder::EditColumn::Price
                                              ? QVariant(edit.value)
                                              : QVariant(qint64(std::trunc(edit.value)))))
        SetCell(records, now, column, before);
}

} // namespace velmora
