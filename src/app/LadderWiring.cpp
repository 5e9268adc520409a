/*
 * Builds the price ladder and keeps it fed. attach gives PriceLadderLogic its lookups and its
 * order and cancel actions as closures over the parts. It also docks the panel on the right, sends
 * market ticks to the logic, and starts a timer that copies the order panel's target into it. The
 * ladder's pending orders are rebuilt from the pending grid at most once per PendingRefreshMs
 * after the grid changes, and at once when the ladder's instrument changes. isWired reports
 * whether attach got that far.
 */
#include "app/LadderWiring.h"

#include "app/OrderGridActions.h"
#include "config/Settings.h"
#include "core/MarketCore.h"
#include "forms/TfrmMain.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "orders/actOrder.h"
#include "orders/cancel/OrderGridRows.h"
#include "panels/ladder/PriceLadderLogic.h"
#include "panels/ladder/PriceLadderView.h"
#include "panels/uiCtrlOrderPanel.h"
#include "records/TEUserGroupMng.h"
#include "session/Prompter.h"

#include <QDockWidget>
#include <QTimer>

namespace velmora {

LadderWiring::LadderWiring(Parts parts, QObject *parent) : QObject(parent), m_parts(parts) {}

LadderWiring::~LadderWiring() = default;

void LadderWiring::attach()
{
    PriceLadderLogic::Services services;
    services.instrumentCode = [](const QString &text) {
        return TEleInstrument::instance().InstrumentCode(text);
    };
    services.priceTick = [](const QString &code) {
        return TEleInstrument::instance().PriceTick(code);
    };
    services.priceDecimals = [](const QString &code) {
        return TEleInstrument::instance().PriceDecimals(code);
    };
    const MarketBook &book = m_parts.market.book();
    services.lastRecord = [&book](const QString &code) { return book.latest(code); };
    const TEUserGroupMng &groups = m_parts.groups;
    // An unknown group gives nullopt, which differs from a known group with no members, which
    // gives an empty list.
    services.groupMembers = [&groups](const QString &name) -> std::optional<QStringList> {
        const TUserGroupItem *group = groups.FindGroup(name);
        if (!group)
            return std::nullopt;
        QStringList accounts;
        for (const TUserGroupItem::Member &member : group->members)
            accounts << member.account;
        return accounts;
    };
    Settings &settings = m_parts.settings;
    // Returns 0 when confirmation before ordering is on and -1 when it is off.
    services.confirmMode = [&settings] { return settings.base.confirmBeforeOrder ? 0 : -1; };
    actOrder &engine = m_parts.engine;
    Prompter &prompter = m_parts.prompter;
    // The prompter is shown the result only when the result carries a message.
    services.submit = [&engine, &prompter](const OrderIntent &intent) {
        const actOrder::Result result = engine.SubmitOrder(intent);
        if (!result.message.isEmpty())
            prompter.information(result.message);
    };
    OrderGridActions &actions = m_parts.gridActions;
    services.cancel = [&actions](const QList<CancelRow> &orders) {
        // One order asks as the pending grid's 撤单, several as a list.
        TCancelOrder::Grids grids;
        // An empty list also takes the list branch, as the show-cancel button with nothing shown.
        if (orders.size() == 1) {
            grids.pendingSelected = orders;
            actions.cancel().CancelAction(TCancelOrder::Button::PendingCancel,
                                          TCancelOrder::ModeButton, grids, RequestOrigin::Ladder);
        } else {
            grids.pendingShown = orders;
            actions.cancel().CancelAction(TCancelOrder::Button::ShowCancel,
                                          TCancelOrder::ModeButton, grids, RequestOrigin::Ladder);
        }
    };
    m_logic = new PriceLadderLogic(std::move(services), this);

    TfrmMain &window = m_parts.window;
    // Qt's saved layouts find the dock by its object name. Without the closable feature the dock
    // can be moved or floated but not closed, and it docks only left or right.
    m_dock = new QDockWidget(QStringLiteral("价格阶梯"), &window);
    m_dock->setObjectName(QStringLiteral("dckpnlPriceLadder"));
    m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_panel = new PriceLadderPanel(*m_logic, m_dock);
    m_dock->setWidget(m_panel);
    // The right column reaches the top, so the ladder stands beside the quote board. A saved
    // layout from before the ladder leaves it where it is made here.
    window.setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    window.addDockWidget(Qt::RightDockWidgetArea, m_dock);
    window.resizeDocks({m_dock}, {DockWidth}, Qt::Horizontal);

    PriceLadderLogic *logic = m_logic;
    m_parts.market.mailbox().subscribe(
        logic, [logic](const CThostFtdcDepthMarketDataField &record) { logic->applyTick(record); });
    m_ticksHooked = true;
    connect(m_logic, &PriceLadderLogic::instrumentChanged, this, [this](const QString &code) {
        // The Ladder owner's subscription list is set to just the new instrument, or to nothing
        // when the code is empty.
        m_parts.market.subscriptions().setOwned(SubscriptionOwner::Ladder,
                                                code.isEmpty() ? QStringList() : QStringList{code});
        // the own orders are read for one instrument at a time
        refreshPending();
    });

    // Every kind of change to the pending model queues one refresh. Without a pending model
    // nothing is watched, and refreshPending then sets an empty list.
    if (QAbstractItemModel *pending = window.model(GridId::GuaDan)) {
        const auto queue = [this] { schedulePending(); };
        connect(pending, &QAbstractItemModel::rowsInserted, this, queue);
        connect(pending, &QAbstractItemModel::rowsRemoved, this, queue);
        connect(pending, &QAbstractItemModel::dataChanged, this, queue);
        connect(pending, &QAbstractItemModel::modelReset, this, queue);
        connect(pending, &QAbstractItemModel::layoutChanged, this, queue);
    }

    m_follow = new QTimer(this);
    // The panel is polled every FollowIntervalMs; nothing here reacts to its edits directly.
    m_follow->setInterval(FollowIntervalMs);
    connect(m_follow, &QTimer::timeout, this, [this] { followPanel(); });
    m_follow->start();
}

bool LadderWiring::isWired() const
{
    return m_logic && m_dock && m_ticksHooked && m_follow && m_follow->isActive();
}

void LadderWiring::followPanel()
{
    const uiCtrlOrderPanel &fields = m_parts.fields;
    // Nothing changes while the panel cannot be read.
    if (!fields.readPanel())
        return;
    PriceLadderLogic::Target target;
    target.instrument = fields.PanelInstrument();
    target.accountOrGroup = fields.PanelAccountText();
    target.isGroup = fields.PanelIsBatch();
    target.volume = fields.PanelVolume();
    target.offset = fields.PanelOffset();
    target.hedge = fields.PanelHedge();
    // An unchanged target returns here, so the panel is redrawn only when one of the copied fields
    // differs.
    if (target == m_logic->target())
        return;
    m_logic->setTarget(target);
    m_panel->showTarget();
}

void LadderWiring::schedulePending()
{
    // Collapses bursts: while a refresh is queued, further changes add nothing.
    if (m_pendingQueued)
        return;
    m_pendingQueued = true;
    // Reading the pending rows costs in proportion to them: under a flood of order records
    // the ladder's own orders follow at most every PendingRefreshMs, not after every batch.
    QTimer::singleShot(PendingRefreshMs, this, [this] { refreshPending(); });
}

void LadderWiring::refreshPending()
{
    // Cleared on entry. A direct call from instrumentChanged clears it too, and a timer already
    // queued then scans once more.
    m_pendingQueued = false;
    // Only the ladder's instrument counts: another instrument's row is passed over after one
    // cell is read, so a pending grid of many thousand rows costs little.
    QList<CancelRow> rows;
    const QString code = m_logic->instrument();
    const RecordTableModel *pending = m_parts.window.model(GridId::GuaDan);
    // An empty instrument or a missing grid gives an empty list, which clears the ladder's orders.
    if (!code.isEmpty() && pending) {
        const int instrument = pending->columnOf(u"colGuaDanInstrument");
        for (int row = 0; row < pending->rowCount(); ++row) {
            // Cells are trimmed before comparing, so a cell "ab01 " matches the code "ab01".
            if (pending->cell(row, instrument).toString().trimmed() == code)
                rows.append(OrderGridRows::Row(pending, row, OrderGridRows::Grid::Pending));
        }
    }
    m_logic->setPendingRows(std::move(rows));
}

} // namespace velmora
