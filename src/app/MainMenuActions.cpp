/*
 * Connects the main menu's items, the record grids' popup items and the orders grid's radio
 * buttons to the dialogs and actions they start. attach() builds the TfrmMnuMain first, because
 * bind() looks items up in m_menu. attachSettingsDialog and attachSettingGuide are called later
 * and rely on that same menu. Editors run modally against the shared Parts. After an accepted
 * edit, the group and volume editors save at once through the settings store's savers, while the
 * settings dialog and the guide change memory only and call the caller's hook. The funds detail
 * window and the help window are made once and kept in QPointers, so one is made again only after
 * it has been deleted.
 */
#include "app/MainMenuActions.h"

#include "config/Settings.h"
#include "config/SettingsStep.h"
#include "config/SettingsStore.h"
#include "forms/GridExport.h"
#include "forms/GridPopupMenus.h"
#include "forms/NoticeGate.h"
#include "forms/TfrmColumnChooser.h"
#include "forms/TfrmHelp.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "forms/TfrmSetShortKey.h"
#include "forms/TfrmSettingGiude.h"
#include "market/InstrumentGrid.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/RecordTableModel.h"
#include "market/teleHangQing.h"
#include "market/ui/TfrmHeyueGroupSetting.h"
#include "orders/actOrder.h"
#include "orders/ui/TFrmprdctVlm.h"
#include "orders/ui/TformGroupVolume.h"
#include "records/TEUserGroupMng.h"
#include "records/TEleAccountMoney.h"
#include "records/ui/TfrmInvestorGrp.h"
#include "records/ui/TfrmMoneyCallShow.h"
#include "session/Prompter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>

namespace velmora {

// m_saveFile starts as GridExport's file question; setSaveFileQuestion can replace it before any
// export runs.
MainMenuActions::MainMenuActions(Parts parts, QObject *owner)
    : QObject(owner), m_parts(parts), m_saveFile([](QWidget *parent, const QString &proposed) {
          return GridExport::askFileName(parent, proposed);
      })
{}

// Matching is by substring, so one status can pass more than one filter: a text holding both "部分"
// and "撤单" shows under Pending and under CancelledOrFailed. "部分成交" shows under Pending but not
// Traded, since it lacks "全部成交". All, and any value the switch does not name, shows every row.
bool MainMenuActions::orderStatusShown(OrderFilter filter, const QString &status)
{
    switch (filter) {
    case OrderFilter::Traded:
        return status.contains(QStringLiteral("全部成交"));
    case OrderFilter::Pending:
        return status.contains(QStringLiteral("未成交")) || status.contains(QStringLiteral("部分"));
    case OrderFilter::CancelledOrFailed:
        return status.contains(QStringLiteral("撤单")) || status.contains(QStringLiteral("错误"));
    case OrderFilter::All:
        break;
    }
    return true;
}

// attachMainMenu must run first: it creates m_menu, which bind() dereferences. The grid menus and
// the order filter do not use the menu.
void MainMenuActions::attach()
{
    attachMainMenu();
    attachGridMenus();
    attachOrderFilter();
}

// itemName must name an item of m_menu, since the lookup result is used directly; each bound item
// is enabled here before its action is connected.
void MainMenuActions::bind(const char *itemName, std::function<void()> action)
{
    QAction *item = m_menu->action(QString::fromLatin1(itemName));
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, std::move(action));
}

void MainMenuActions::attachMainMenu()
{
    TfrmMain &window = m_parts.window;
    const Settings &settings = m_parts.settings;
    // The show flags are the ones in memory at attach time; the assembly applies them again
    // through applyShownItems once the settings files are loaded.
    m_menu = new TfrmMnuMain(settings.base.showMenu, settings.other.showMenuSettQuery,
                             settings.other.showMenuMarginMonitor, window.mainMenuPlace());
    window.mainMenuPlace()->layout()->addWidget(m_menu);

    bind("mnusysExit", [&window] { window.close(); });
    // setChecked runs before the toggled connection exists, so putting in the stored state does
    // not write the settings back.
    QAction *top = m_menu->action(QStringLiteral("MnuWindowPos"));
    top->setEnabled(true);
    top->setChecked(settings.base.windowsTop);
    connect(top, &QAction::toggled, this, [this](bool checked) {
        m_parts.settings.base.windowsTop = checked;
        m_parts.window.setTopMost(checked);
        // Unlike the dialog's settings, this choice is saved at once through the BaseConfig step.
        m_parts.store.runSaver(SettingsStep::BaseConfig);
    });
    bind("munHelpUser", [this] { showHelp(); });
    bind("mnuSysUserGroup", [this] { editAccountGroups(); });
    bind("mnuHeyueGroupset", [this] { editInstrumentGroups(); });
    bind("munSetProductVolume", [this] { editProductVolumes(); });
    bind("mnuGroupDefaultVolume", [this] { editGroupVolumes(); });
}

void MainMenuActions::attachGridMenus()
{
    TfrmMain &window = m_parts.window;
    // A grid without a popup menu is skipped. Each connected item captures its own grid id, so one
    // loop serves export, column choice and best fit for all grids.
    for (GridId grid : GridCatalog::allGrids()) {
        QMenu *menu = window.popupMenu(GridPopupMenus::menuOf(grid));
        if (!menu)
            continue;
        if (QAction *item = GridPopupMenus::action(menu, QStringLiteral("数据导出(&O)")))
            connect(item, &QAction::triggered, this, [this, grid] { exportGrid(grid); });
        // "列表显示风格设置(&L)" and "行情显示风格设置(&S)" belong to the style editors' wiring.
        if (QAction *item = GridPopupMenus::action(menu, QStringLiteral("设置列头显示(&T)")))
            connect(item, &QAction::triggered, this, [this, grid] { chooseColumns(grid); });
        if (QAction *item = GridPopupMenus::action(menu, QStringLiteral("自动调整列宽(&A)"))) {
            // The view is looked up once and captured, so the best-fit item always acts on this
            // grid's view.
            QTableView *view = window.view(grid);
            connect(item, &QAction::triggered, this, [view] { view->resizeColumnsToContents(); });
        }
    }
    // The instrument-group and funds-query items live only on the quote and funds menus, so they
    // are bound once outside the loop; a missing item is left unbound.
    QMenu *quotes = window.popupMenu(GridPopupMenus::Menu::Quote);
    if (QAction *item = GridPopupMenus::action(quotes, QStringLiteral("合约组设置(&G)")))
        connect(item, &QAction::triggered, this, [this] { editInstrumentGroups(); });
    QMenu *funds = window.popupMenu(GridPopupMenus::Menu::Funds);
    if (QAction *item = GridPopupMenus::action(funds, QStringLiteral("查询(&Q)")))
        connect(item, &QAction::triggered, this, [this] { queryFunds(); });
    // The answer to queryFunds's request comes through detailsReady. The detail window is made on
    // the first answer and reused after that, and it is made again if the QPointer finds it
    // deleted.
    connect(&m_parts.funds, &TEleAccountMoney::detailsReady, this,
            [this](const QString &account, const CThostFtdcTradingAccountField &record) {
                if (!m_details)
                    m_details = new TfrmMoneyCallShow(&m_parts.window);
                m_details->showDetails(account, record);
            });
}

void MainMenuActions::attachOrderFilter()
{
    TfrmMain &window = m_parts.window;
    // A button the window lacks is skipped, so the other filters still attach.
    const struct
    {
        const char *name;
        OrderFilter filter;
    } buttons[] = {{"rbWeiTuoTraded", OrderFilter::Traded},
                   {"rbWeiTuoPending", OrderFilter::Pending},
                   {"rbWeiTuoAll", OrderFilter::All},
                   {"rbWeiTuoCancelled", OrderFilter::CancelledOrFailed}};
    for (const auto &entry : buttons) {
        auto *radio = window.findChild<QRadioButton *>(QString::fromLatin1(entry.name));
        if (!radio)
            continue;
        connect(radio, &QRadioButton::toggled, this, [&window, filter = entry.filter](bool on) {
            // Both the button turning off and the one turning on emit toggled; only the one
            // turning on acts, otherwise the old filter could be installed last.
            if (!on)
                return;
            if (filter == OrderFilter::All) {
                // An empty filter lets every order row show.
                window.setRowFilter(GridId::WeiTuo, {});
                return;
            }
            window.setRowFilter(GridId::WeiTuo, [filter](const RecordTableModel &records, int row) {
                // The status column is found by name on each call. A row stays when
                // orderStatusShown accepts that cell's text; for example, "全部成交" stays under
                // Traded.
                const int column = records.columnOf(u"colWeiTuoOrderStatus");
                return orderStatusShown(filter, records.cell(row, column).toString());
            });
        });
    }
}

// The hook is stored before the item is bound, so editSettings can call it directly.
// hasSettingsDialog reports whether this step ran.
void MainMenuActions::attachSettingsDialog(std::function<void()> applied)
{
    m_settingsApplied = std::move(applied);
    bind("mnuSetShortKey", [this] { editSettings(); });
}

void MainMenuActions::editSettings()
{
    // The dialog works on values loaded from the settings; nothing changes unless it is accepted.
    TfrmSetShortKey dialog(SettingsForm::load(m_parts.settings), &m_parts.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // in memory only: the files are written at the normal exit
    SettingsForm::save(dialog.values(), m_parts.settings);
    // The caller's hook makes the running windows follow the values just saved into memory.
    m_settingsApplied();
}

void MainMenuActions::attachSettingGuide(std::function<void(const SettingGuide &guide)> finished,
                                         NoticeGate &notices)
{
    m_guideFinished = std::move(finished);
    m_notices = &notices;
    bind("frmSysSettingGuide", [this] { runSettingGuide(); });
}

void MainMenuActions::runSettingGuide()
{
    TfrmSettingGiude guide(QDir(m_parts.oemDir).filePath(QStringLiteral("guide.jpg")),
                           &m_parts.window);
    // the notice comes after the guide, not beside it
    m_notices->hold();
    // release comes right after exec, whatever the answer, so a cancelled guide does not leave the
    // notice held.
    const int answer = guide.exec();
    m_notices->release();
    if (answer != QDialog::Accepted)
        return;
    // in memory only: the files are written at the normal exit
    const SettingGuide chosen = guide.guide();
    chosen.applyOptions(m_parts.settings);
    // applyOptions has already put the guide's options into the settings; the hook then applies
    // the rest of the chosen guide.
    m_guideFinished(chosen);
}

void MainMenuActions::editAccountGroups()
{
    TfrmInvestorGrp editor(m_parts.groups, m_parts.accounts, m_parts.prompter, &m_parts.window);
    if (editor.exec() != QDialog::Accepted)
        return;
    m_parts.groups = editor.groups();
    // publishFacts follows the group replacement, so the engine's published view holds the new
    // groups.
    m_parts.engine.publishFacts();
    // the default volumes of a deleted group go with it
    const QStringList deleted = editor.deletedGroups();
    // Default volume entries of deleted groups are dropped. For example, deleting "G1" when
    // entries exist for G1 and G2 keeps only G2's. Both the group file and the volume table are
    // then saved.
    GroupVolumeList &volumes = m_parts.engine.groupVolumes();
    QList<GroupVolumeList::Entry> kept;
    for (const GroupVolumeList::Entry &entry : volumes.entries()) {
        if (!deleted.contains(entry.group))
            kept.append(entry);
    }
    volumes.setEntries(kept);
    m_parts.store.runSaver(SettingsStep::UserGroup);
    m_parts.store.runSaver(SettingsStep::GroupVolume);
    refreshFundsAndPositions();
}

void MainMenuActions::editInstrumentGroups()
{
    // The candidates are the instrument list grid's rows at this moment. EditGroups hands the
    // group lines to the editor as a list it may change.
    const QList<TheyueItem> candidates =
        InstrumentGrid::Candidates(*m_parts.window.model(GridId::HeYue));
    QWidget *parent = &m_parts.window;
    m_parts.quotes.EditGroups([parent, &candidates](QStringList &lines) {
        return TfrmHeyueGroupSetting::Edit(parent, lines, candidates);
    });
}

void MainMenuActions::editProductVolumes()
{
    // Codes typed in the editor pass through the instrument table's CanonicalCode; the table is
    // saved only after an accept.
    const TEleInstrument &instruments = TEleInstrument::instance();
    TFrmprdctVlm editor(
        m_parts.engine.productVolumes(),
        [&instruments](const QString &code) { return instruments.CanonicalCode(code); },
        &m_parts.prompter, &m_parts.window);
    if (editor.exec() == QDialog::Accepted)
        m_parts.store.runSaver(SettingsStep::ProductVolume);
}

void MainMenuActions::editGroupVolumes()
{
    const TEleInstrument &instruments = TEleInstrument::instance();
    TformGroupVolume editor(
        m_parts.engine.groupVolumes(), m_parts.groups.groupNames(),
        [&instruments](const QString &code) { return instruments.CanonicalCode(code); },
        &m_parts.prompter, &m_parts.window);
    if (editor.exec() == QDialog::Accepted)
        m_parts.store.runSaver(SettingsStep::GroupVolume);
    // The funds and positions grids are repainted even when the editor was cancelled.
    refreshFundsAndPositions();
}

QUrl MainMenuActions::helpUrl(const QString &address, const QString &oemDir,
                              const QString &programDir)
{
    // Only a web address goes to the desktop's handler: the caption file is not a place to
    // start programs from.
    const QUrl web(address.trimmed(), QUrl::StrictMode);
    if (web.isValid() &&
        (web.scheme() == QLatin1String("http") || web.scheme() == QLatin1String("https")) &&
        !web.host().isEmpty())
        return web;
    QStringList guides;
    // The dealer's guide is checked before the shipped one, so it wins when both exist. With an
    // empty oemDir, only the shipped guide is checked.
    if (!oemDir.isEmpty())
        guides << QDir(oemDir).filePath(QStringLiteral("help/index.md"));
    guides << QDir(programDir).filePath(QStringLiteral("help/zh_CN/index.md"));
    for (const QString &guide : guides) {
        if (QFileInfo(guide).isFile())
            return QUrl::fromLocalFile(QFileInfo(guide).absoluteFilePath());
    }
    // An empty URL means no guide was found; showHelp reports this to the operator.
    return {};
}

void MainMenuActions::showHelp()
{
    const QUrl url = helpUrl(m_parts.settings.caption.helpAddress, m_parts.oemDir,
                             QCoreApplication::applicationDirPath());
    if (url.isEmpty()) {
        m_parts.prompter.information(QStringLiteral("没有找到帮助文件."), QStringLiteral("提示"));
    } else if (!url.isLocalFile()) {
        if (!QDesktopServices::openUrl(url))
            m_parts.prompter.error(QStringLiteral("无法打开帮助: ") + url.toDisplayString(),
                                   QStringLiteral("错误"));
    } else {
        // the guide inside the terminal, one window kept
        if (!m_help)
            m_help = new TfrmHelp(url, &m_parts.window);
        m_help->showGuide();
    }
}

void MainMenuActions::chooseColumns(GridId grid)
{
    // The chooser starts from the grid's current layout; the new layout is applied only after an
    // accept.
    TfrmColumnChooser chooser(GridCatalog::columns(grid), m_parts.window.columnLayout(grid),
                              &m_parts.window);
    if (chooser.exec() == QDialog::Accepted)
        m_parts.window.applyColumnLayout(grid, chooser.layout());
}

void MainMenuActions::exportGrid(GridId grid)
{
    QTableView *view = m_parts.window.view(grid);
    // The proposed name comes from the grid and the current time. An empty answer means the
    // operator cancelled, and nothing is written.
    const QString path = m_saveFile(
        &m_parts.window, GridExport::proposedFileName(grid, QDateTime::currentDateTime()));
    if (path.isEmpty())
        return;
    // Only the columns the view shows are exported, read from the view's own model.
    const QByteArray text = GridExport::text(
        *view->model(), [view](int column) { return !view->isColumnHidden(column); });
    // A failed write is reported on the event line, not in a dialog.
    if (!GridExport::write(path, text))
        m_parts.window.ShowEventStatus(QStringLiteral("数据导出失败: ") + path, true, true);
}

void MainMenuActions::queryFunds()
{
    QTableView *view = m_parts.window.view(GridId::Money);
    const QModelIndex current = view->currentIndex();
    // A query needs a current row in a non-empty funds grid; otherwise nothing is asked.
    if (view->model()->rowCount() == 0 || !current.isValid())
        return;
    // The account is read by column name from the shown model at the current row; a blank value
    // sends no request.
    const QString account =
        GetShownCell(view->model(), current.row(), u"colMoneyID").toString().trimmed();
    if (!account.isEmpty())
        m_parts.funds.RequestDetails(account);
}

void MainMenuActions::refreshFundsAndPositions()
{
    // Only the two views' viewports are asked to repaint; their models are not touched here.
    for (GridId grid : {GridId::Money, GridId::ChiCangCollect})
        m_parts.window.view(grid)->viewport()->update();
}

} // namespace velmora
