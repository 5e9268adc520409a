/*
 * Wires the day's stop-loss, trailing-stop and take-profit rows into the terminal. The settings
 * store loads and saves them through a file under the session home. The position summary menu
 * opens the single and group dialogs, and a 250 ms timer copies the nearest levels into the
 * summary grid. The LevelEngine, built with this object as its outcome sink and chase recorder, is
 * added as a tick consumer in attach and removed in the destructor. Rows it ends are reported on
 * the tick thread and handled on the GUI thread. m_armed maps each engine row id to the entry it
 * was armed from, so disarm and endRows can find the list row again.
 */
#include "app/LevelsWiring.h"

#include "config/Settings.h"
#include "config/SettingsStep.h"
#include "config/SettingsStore.h"
#include "core/MarketBook.h"
#include "core/MarketCore.h"
#include "core/road/EventSink.h"
#include "forms/GridPopupMenus.h"
#include "forms/TfrmMain.h"
#include "gateway/TThostControl.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/RecordTableModel.h"
#include "orders/TReOrderManager.h"
#include "orders/levels/GroupLevels.h"
#include "orders/levels/LevelRow.h"
#include "orders/ui/TfrmGroupLossProfit.h"
#include "orders/ui/TfrmLossProfit.h"
#include "records/TEUserGroupMng.h"
#include "session/Prompter.h"
#include "session/SessionContext.h"
#include "session/worker/ConnectionState.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>

namespace velmora {

namespace {

// Continuous trading as the exchanges' status reports say; an exchange that has reported
// nothing yet counts as trading.
class ReportedHours : public ExchangeHours
{
public:
    // Held by reference, so the connection state must outlive this object; LevelsWiring passes its
    // own Parts member.
    explicit ReportedHours(const ConnectionState &connection) : m_connection(connection) {}

    bool trading(const QString &exchange) const override
    {
        // Maps the exchange to its slot in the connection's status list: SHFE and INE share slot
        // 0, DCE is 1, CZCE is 2 and CFFEX is 3. Any other exchange always counts as trading.
        int index = -1;
        if (exchange == QLatin1String("SHFE") || exchange == QLatin1String("INE"))
            index = 0;
        else if (exchange == QLatin1String("DCE"))
            index = 1;
        else if (exchange == QLatin1String("CZCE"))
            index = 2;
        else if (exchange == QLatin1String("CFFEX"))
            index = 3;
        if (index < 0)
            return true;
        const char status = m_connection.exchangeStatusOf(index);
        return status == '\0' || ConnectionState::isTradingStatus(status);
    }

private:
    const ConnectionState &m_connection;
};

// One entry as the restore question lists it.
QString restoreLine(const LossProfitEntry &entry)
{
    const TEleInstrument &instruments = TEleInstrument::instance();
    const QString &code = entry.position.instrument;
    // Prices use the instrument's own formatting; when that gives an empty string, e.g. for an
    // unknown code, the value is printed with 12 significant digits. Each level kind is appended
    // only when positive, so a row with only a 10-point trail ends in " 浮动止损[10点]".
    const auto price = [&](double value) {
        const QString text = instruments.FormatInstrumentPrice(code, value);
        return text.isEmpty() ? QString::number(value, 'g', 12) : text;
    };
    QString line = QStringLiteral("账户[%1] 合约[%2] %3 数量[%4]")
                       .arg(entry.position.account, code, entry.position.direction.trimmed())
                       .arg(entry.row.volume);
    if (entry.row.lossPrice > 0)
        line += QStringLiteral(" 止损[%1]").arg(price(entry.row.lossPrice));
    if (entry.row.trailPoints > 0)
        line += QStringLiteral(" 浮动止损[%1点]").arg(entry.row.trailPoints);
    if (entry.row.profitPrice > 0)
        line += QStringLiteral(" 止盈[%1]").arg(price(entry.row.profitPrice));
    return line;
}

} // namespace

// m_hours is declared before m_engine, so it exists before the engine takes a reference to it. The
// engine's clock is the wall time in milliseconds since the epoch.
LevelsWiring::LevelsWiring(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)),
      m_hours(std::make_unique<ReportedHours>(m_parts.connection)),
      m_engine(std::make_unique<LevelEngine>(
          m_parts.road, m_parts.events, m_parts.market.book(), TEleInstrument::instance(), *m_hours,
          static_cast<LevelOutcomes &>(*this), static_cast<ChaseRecorder &>(*this),
          [] { return QDateTime::currentMSecsSinceEpoch(); }))
{}

LevelsWiring::~LevelsWiring()
{
    // m_onTicks is set only by attach, so a wiring that was never attached does not remove a
    // consumer it never added.
    if (m_onTicks)
        m_parts.market.ticks().removeConsumer(*m_engine);
}

QString LevelsWiring::levelsFile() const
{
    return m_parts.session.home().iniFile(QString::fromLatin1(LossProfitList::FileName));
}

void LevelsWiring::attach()
{
    // The loader and saver capture the list and the file name as they are at attach time. Loading
    // clears the list first, so a second load does not add the rows twice.
    LossProfitList *levels = &m_levels;
    const QString file = levelsFile();
    m_parts.store.setLoader(SettingsStep::LossProfitFile, [levels, file] {
        levels->clear();
        levels->loadFile(file, QDate::currentDate());
    });
    m_parts.store.setSaver(SettingsStep::LossProfitFile,
                           [levels, file] { levels->saveFile(file); });
    QMenu *menu = m_parts.window.popupMenu(GridPopupMenus::Menu::PositionSummary);
    // The dialog and the group items are wired only when the position summary menu holds this
    // item. aboutToShow rebuilds the group items each time the menu opens.
    if (QAction *item = GridPopupMenus::action(menu, QStringLiteral("止损止盈(&P)"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { OpenLossProfit(); });
        connect(menu, &QMenu::aboutToShow, this, [this] { rebuildGroupItems(); });
    }
    // The grid's level cells follow arming, firing and the trailing stops' moves; a row the
    // worker inserts later gets its cells at the next round.
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { showLevels(); });
    // The 250 ms period is the longest a level change waits before it reaches the grid.
    timer->start(250);
    // Every tick on the core tick thread, after the conditional orders' store.
    m_parts.market.ticks().addConsumer(*m_engine);
    m_onTicks = true;
}

void LevelsWiring::applySettings()
{
    const LevelSettings settings = LevelSettings::from(m_parts.settings.lossProfit);
    // `was` remembers whether levels acted before these settings, so applying again while they
    // stay on does not arm the rows a second time.
    const bool was = m_engine->active();
    m_engine->setSettings(settings);
    // Marking the start done here means that switching on later arms at once instead of waiting
    // for the restore question.
    if (!settings.active) {
        m_armed.clear();
        m_started = true;
        return;
    }
    // at the start, the rows read back wait for the operator's answer
    if (!m_started) {
        m_started = true;
        if (!m_levels.entries().isEmpty())
            m_parts.window.installEventFilter(this);
        return;
    }
    if (was)
        return;
    // Only an off-to-on switch after the start reaches here; every listed row is armed and the
    // count is shown, e.g. "止损止盈已生效 (3条)".
    const int armed = arm(nullptr);
    m_parts.events.show(QStringLiteral("止损止盈已生效 (%1条)").arg(armed), false, true);
}

int LevelsWiring::arm(const LossProfitPosition *only)
{
    // Each entry takes a fresh id even when the engine refuses it, so ids are never reused. Only
    // accepted rows enter m_armed and the count: 3 entries with 1 refused spend ids 1 to 3 and
    // return 2.
    int armed = 0;
    for (const LossProfitEntry &entry : m_levels.entries()) {
        if (only && !(entry.position == *only))
            continue;
        const std::uint64_t id = ++m_nextId;
        if (m_engine->arm(LevelRow::fromEntry(entry, id))) {
            m_armed.insert(id, entry);
            ++armed;
        }
    }
    return armed;
}

void LevelsWiring::disarm(const LossProfitPosition &position)
{
    // Removes every armed id of the position from the engine and from m_armed, erasing through the
    // returned iterator; the list itself is left untouched.
    for (auto it = m_armed.begin(); it != m_armed.end();) {
        if (it->position == position) {
            m_engine->disarm(it.key());
            it = m_armed.erase(it);
        } else {
            ++it;
        }
    }
}

void LevelsWiring::recordChase(const ChaseTemplate &chase, const QString &account, int orderRef)
{
    // With no re-order manager instance, the chase is not recorded.
    if (const std::shared_ptr<TReOrderManager> manager = TReOrderManager::instance())
        manager->RecordChaseOrder(chase, account, orderRef);
}

void LevelsWiring::rowsEnded(const std::vector<std::uint64_t> &rowIds)
{
    // from the core tick thread: the list is the GUI thread's
    QMetaObject::invokeMethod(
        this, [this, rowIds] { endRows(rowIds); }, Qt::QueuedConnection);
}

void LevelsWiring::endRows(const std::vector<std::uint64_t> &rowIds)
{
    bool changed = false;
    for (const std::uint64_t id : rowIds) {
        // Ids no longer armed are skipped, e.g. when a dialog disarmed the position before this
        // queued call ran.
        const auto found = m_armed.constFind(id);
        if (found == m_armed.cend())
            continue;
        // Copied before the erase, since found points into the hash.
        const LossProfitEntry entry = *found;
        m_armed.erase(found);
        QList<LossProfitRow> rows = m_levels.rowsOf(entry.position);
        // Only the first equal row is removed, so two identical rows of one position end one at a
        // time.
        if (rows.removeOne(entry.row)) {
            m_levels.replace(entry.position, rows, true);
            changed = true;
        }
    }
    // a fired row never comes back after a restart
    if (changed && !m_levels.saveFile(levelsFile()))
        m_parts.window.ShowEventStatus(QStringLiteral("止损止盈设置保存失败"), true, true);
}

bool LevelsWiring::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the main window's first Show only; the flag and the removal of the filter keep the
    // question from being asked twice.
    if (watched == &m_parts.window && event->type() == QEvent::Show && !m_restoreAsked) {
        m_restoreAsked = true;
        m_parts.window.removeEventFilter(this);
        // after the show: the question is the window's child
        QTimer::singleShot(0, this, [this] { askRestore(); });
    }
    return QObject::eventFilter(watched, event);
}

void LevelsWiring::askRestore()
{
    // The question is skipped when levels were switched off before the window showed or the list
    // has emptied meanwhile.
    if (!m_engine->active() || m_levels.entries().isEmpty())
        return;
    QStringList lines;
    for (const LossProfitEntry &entry : m_levels.entries())
        lines << restoreLine(entry);
    // Yes arms every listed row; No leaves the rows in the list and the file, unarmed.
    if (m_parts.prompter.yesNo(QStringLiteral("恢复止损止盈?\n") + lines.join(QLatin1Char('\n')))) {
        const int armed = arm(nullptr);
        m_parts.events.show(QStringLiteral("止损止盈已恢复 (%1条)").arg(armed), false, true);
    } else {
        m_parts.events.show(QStringLiteral("止损止盈未恢复"), false, true);
    }
}

void LevelsWiring::showLevels()
{
    RecordTableModel *model = m_parts.window.model(GridId::ChiCangCollect);
    // With an empty list, one more round runs after the previous one showed levels, so the cells
    // are blanked once; after that the grid is left alone.
    if (!model || (m_levels.entries().isEmpty() && !m_levelsShown))
        return;
    m_levelsShown = !m_levels.entries().isEmpty();
    const int account = model->columnOf(u"colChiCangUserID");
    const int instrument = model->columnOf(u"colChiCangCollectInstrument");
    const int direction = model->columnOf(u"colChiCangSell");
    const int hedge = model->columnOf(u"colChiCangHedge");
    const int shown[3] = {model->columnOf(u"colChiCangStopLoss"),
                          model->columnOf(u"colChiCangTakeProfit"),
                          model->columnOf(u"colChiCangTrailingStop")};
    // When any of these columns is missing, the grid is not touched.
    if (account < 0 || instrument < 0 || direction < 0 || hedge < 0 || shown[0] < 0 ||
        shown[1] < 0 || shown[2] < 0)
        return;
    const TEleInstrument &instruments = TEleInstrument::instance();
    for (int row = 0; row < model->rowCount(); ++row) {
        const LossProfitPosition position{model->cell(row, account).toString().trimmed(),
                                          model->cell(row, instrument).toString().trimmed(),
                                          model->cell(row, direction).toString(),
                                          model->cell(row, hedge).toString()};
        // Any direction other than 卖, including an empty cell, counts as long.
        const bool buyer = position.direction.trimmed() != QStringLiteral("卖");
        // nearest to the market: a long's highest stop and lowest take-profit, a short's reverse
        double loss = 0.0;
        double profit = 0.0;
        double trail = 0.0;
        // The first positive value is kept, then replaced only by one nearer the market. For a
        // long, stops 95 and 98 give 98 and take-profits 110 and 105 give 105; a short flips both
        // choices.
        const auto nearer = [buyer](double &best, double value, bool highest) {
            if (value > 0.0 && (best <= 0.0 || (highest == buyer ? value > best : value < best)))
                best = value;
        };
        for (const LossProfitRow &level : m_levels.rowsOf(position)) {
            nearer(loss, level.lossPrice, true);
            nearer(profit, level.profitPrice, false);
        }
        // The trailing value comes only from armed rows, using the same rule as the stop, so
        // recorded trail points show nothing until armed.
        for (auto it = m_armed.cbegin(); it != m_armed.cend(); ++it) {
            if (it->position == position)
                nearer(trail, m_engine->trailingTrigger(it.key()), true);
        }
        const double values[3] = {loss, profit, trail};
        for (int i = 0; i < 3; ++i) {
            const QString text =
                values[i] > 0.0 ? instruments.FormatInstrumentPrice(position.instrument, values[i])
                                : QString();
            // Only changed cells are written, so each 250 ms round leaves unchanged cells alone.
            if (model->cell(row, shown[i]).toString() != text)
                model->setCell(row, shown[i], text);
        }
    }
}

void LevelsWiring::rebuildGroupItems()
{
    QMenu *menu = m_parts.window.popupMenu(GridPopupMenus::Menu::PositionSummary);
    // QPointer is null for an action already destroyed with the menu, and deleting null does
    // nothing.
    for (const QPointer<QAction> &item : std::as_const(m_groupItems))
        delete item.data();
    m_groupItems.clear();
    LossProfitPosition position;
    QAction *stopLevels = GridPopupMenus::action(menu, QStringLiteral("止损止盈(&P)"));
    // With no such item, levels off, or no usable focused row, the menu keeps no group items.
    if (!stopLevels || !m_engine->active() || !focusedRow(position))
        return;
    // right after "止损止盈(&P)", in the groups' order
    const QList<QAction *> actions = menu->actions();
    const qsizetype at = actions.indexOf(stopLevels);
    // When the item is last, before is null and insertAction appends. Each new item goes before
    // the same action, so the items keep the groups' order.
    QAction *before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    for (const TUserGroupItem &group : m_parts.groups.groups()) {
        // Only groups whose referAccount is the focused row's account are offered.
        if (group.referAccount != position.account)
            continue;
        auto *item =
            new QAction(QStringLiteral("止损止盈 (组[%1] [%2] [%3])")
                            .arg(group.name, position.instrument, position.direction.trimmed()),
                        menu);
        menu->insertAction(before, item);
        const QString name = group.name;
        connect(item, &QAction::triggered, this, [this, name] { OpenGroupLossProfit(name); });
        m_groupItems.append(item);
    }
}

bool LevelsWiring::focusedRow(LossProfitPosition &position) const
{
    QTableView *view = m_parts.window.view(GridId::ChiCangCollect);
    const QAbstractItemModel *shown = view ? view->model() : nullptr;
    if (!shown || shown->rowCount() == 0)
        return false;
    // The row is read from the view's own model, so it is the row as shown; with no current index
    // the first shown row is used.
    const int row = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
    const auto text = [shown, row](QStringView column) {
        return GetShownCell(shown, row, column).toString();
    };
    position.account = text(u"colChiCangUserID").trimmed();
    position.instrument = text(u"colChiCangCollectInstrument").trimmed();
    position.direction = text(u"colChiCangSell");
    position.hedge = text(u"colChiCangHedge");
    // Returns false when account or instrument is empty; position may still be partly filled.
    return !position.account.isEmpty() && !position.instrument.isEmpty();
}

void LevelsWiring::OpenGroupLossProfit(const QString &group)
{
    TfrmMain &window = m_parts.window;
    const TUserGroupItem *found = m_parts.groups.FindGroup(group);
    LossProfitPosition position;
    const RecordTableModel *model = window.model(GridId::ChiCangCollect);
    // Unknown group, missing grid or no usable focused row: no dialog.
    if (!found || !model || !focusedRow(position))
        return;
    QStringList members;
    for (const TUserGroupItem::Member &member : found->members)
        members << member.account;
    // the members' volumes of the same instrument, direction and hedge, from the totals grid
    const int account = model->columnOf(u"colChiCangUserID");
    const int instrument = model->columnOf(u"colChiCangCollectInstrument");
    const int direction = model->columnOf(u"colChiCangSell");
    const int hedge = model->columnOf(u"colChiCangHedge");
    const int total = model->columnOf(u"colChiCangTotalPosition");
    if (account < 0 || instrument < 0 || direction < 0 || hedge < 0 || total < 0)
        return;
    // Sums the total volume per account over all rows matching instrument, direction and hedge.
    // Two matching rows of 2 and 3 lots give that account 5.
    QHash<QString, int> holdings;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->cell(row, instrument).toString().trimmed() == position.instrument &&
            model->cell(row, direction).toString().trimmed() == position.direction.trimmed() &&
            model->cell(row, hedge).toString().trimmed() == position.hedge.trimmed())
            holdings[model->cell(row, account).toString().trimmed()] +=
                model->cell(row, total).toString().trimmed().toInt();
    }

    TfrmGroupLossProfit::Inputs inputs;
    inputs.group = group;
    inputs.position = position;
    // Only members holding more than zero reach the dialog, in the group's member order.
    for (const QString &member : std::as_const(members))
        if (holdings.value(member) > 0)
            inputs.holdings.append({member, holdings.value(member)});
    const TEleInstrument &instruments = TEleInstrument::instance();
    const QString stored = instruments.InstrumentCode(position.instrument);
    // The stored instrument code is preferred for the book, tick and limit lookups; the row's text
    // is the fallback.
    const QString code = stored.isEmpty() ? position.instrument : stored;
    // Only a last price in (0, 1e300) is taken; otherwise inputs.lastPrice keeps its default.
    if (const double last = m_parts.market.book().lastPrice(code); last > 0.0 && last < 1e300)
        inputs.lastPrice = last;
    inputs.priceTick = instruments.PriceTick(code);
    inputs.lowerLimit = m_parts.control.getLowerLimitPrice(code);
    inputs.upperLimit = m_parts.control.getUpperLimitPrice(code);

    TfrmGroupLossProfit dialog(inputs, &window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const LossProfitRow levels = dialog.levels();
    const GroupLevels::Plan plan = GroupLevels::plan(
        members, position, holdings, levels,
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const bool acting = m_engine->active();
    for (const LossProfitEntry &entry : plan.entries) {
        // each member's levels of the position are replaced by its one row
        disarm(entry.position);
        // When GroupLevels::empty finds the dialog's levels empty, each member's levels of the
        // position are cleared instead of given a row.
        m_levels.replace(entry.position,
                         GroupLevels::empty(levels) ? QList<LossProfitRow>{}
                                                    : QList<LossProfitRow>{entry.row},
                         acting);
        if (acting)
            arm(&entry.position);
    }
    m_parts.events.show(GroupLevels::eventText(group, plan), false, true);
    // Saved after every accepted dialog, whether or not levels act.
    if (!m_levels.saveFile(levelsFile()))
        window.ShowEventStatus(QStringLiteral("止损止盈设置保存失败"), true, true);
}

void LevelsWiring::OpenLossProfit()
{
    TfrmMain &window = m_parts.window;
    QTableView *view = window.view(GridId::ChiCangCollect);
    const QAbstractItemModel *shown = view->model();
    if (!shown || shown->rowCount() == 0)
        return;
    const int row = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
    const auto text = [shown, row](QStringView column) {
        return GetShownCell(shown, row, column).toString();
    };
    TfrmLossProfit::Inputs inputs;
    inputs.position.account = text(u"colChiCangUserID").trimmed();
    inputs.position.instrument = text(u"colChiCangCollectInstrument").trimmed();
    inputs.position.direction = text(u"colChiCangSell");
    inputs.position.hedge = text(u"colChiCangHedge");
    if (inputs.position.account.isEmpty() || inputs.position.instrument.isEmpty())
        return;
    // Starts from the grid's last-price cell; the book's latest price replaces it below when in
    // range.
    inputs.lastPrice = text(u"colChiCangLastPrice").trimmed().toDouble();
    inputs.totalVolume = text(u"colChiCangTotalPosition").trimmed().toInt();
    const TEleInstrument &instruments = TEleInstrument::instance();
    const QString stored = instruments.InstrumentCode(inputs.position.instrument);
    const QString code = stored.isEmpty() ? inputs.position.instrument : stored;
    // the dialog fills an empty price cell with the latest price the ticks brought
    if (const double last = m_parts.market.book().lastPrice(code); last > 0.0 && last < 1e300)
        inputs.lastPrice = last;
    inputs.priceTick = instruments.PriceTick(code);
    inputs.lowerLimit = m_parts.control.getLowerLimitPrice(code);
    inputs.upperLimit = m_parts.control.getUpperLimitPrice(code);

    // The dialog edits the position's existing rows; the rows it returns replace all of them.
    TfrmLossProfit dialog(inputs, m_levels.rowsOf(inputs.position), {}, &window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool acting = m_engine->active();
    // Disarm first, then replace, then re-arm only this position, so no id of a replaced row stays
    // in the engine or m_armed.
    disarm(inputs.position);
    m_levels.replace(inputs.position, dialog.rows(), acting);
    if (acting)
        arm(&inputs.position);
    // kept at once: the levels of the day survive a crash as well as a restart
    if (!m_levels.saveFile(levelsFile()))
        window.ShowEventStatus(QStringLiteral("止损止盈设置保存失败"), true, true);
}

} // namespace velmora
