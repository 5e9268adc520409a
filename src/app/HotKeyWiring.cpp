/*
 * Connects the main window to a HotKeyDispatch by acting as its targets. The dispatch decides what
 * a key or grid mouse action means. The methods here read the order panel fields, the account list
 * and the grids, or run the cancel jobs of OrderGridActions. The constructor stores the dock
 * captions, installs the key handler and adds mouse rules to the quote and position grids;
 * captions with keys follow on first show. The attach methods add the product hot key settings
 * step, the picker and the price overwrite, and gaps lists the steps not yet done.
 */
#include "app/HotKeyWiring.h"

#include "app/OrderGridActions.h"
#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "controls/InstrumentPicker.h"
#include "controls/PriceOverwrite.h"
#include "controls/VirtualKeyTable.h"
#include "forms/AppEventFilter.h"
#include "forms/GridMouseRules.h"
#include "forms/TFrmProductHotKey.h"
#include "forms/TfrmMain.h"
#include "market/QuoteBoardModel.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/teleHangQing.h"
#include "panels/TOrderPanel.h"
#include "panels/TfrmJSDOrder.h"
#include "panels/TfrmOrder.h"
#include "panels/actBussFastOrder.h"
#include "panels/actBussOrderPanel.h"
#include "panels/uiCtrlOrderPanel.h"
#include "session/TAccountlist.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <stdexcept>

namespace velmora {

namespace {

// The dock panels in HotKeyDispatch::Panel order.
constexpr const char *kDockNames[HotKeyDispatch::PanelCount] = {
    "dckpnlChiCang", "dckpnlchengjiao", "dckpnlQryWeiTuo", "dckpnlguadan",
    "dckpnlHeYue",   "dckpnlzijin",     "dckpnlParked",    "dckPnlNotTradeProcess",
};

// Maps a quote board source column to the side character for the dispatch. Buy price and buy
// volume columns give '0', sell columns give '1', and any other column gives 0, which the caller
// treats as no action.
char quoteSide(int column)
{
    switch (column) {
    case QuoteBoardModel::colInfoBuyPrice:
    case QuoteBoardModel::colInfoBuyNumber:
        return '0';
    case QuoteBoardModel::colInfoSellPrice:
    case QuoteBoardModel::colInfoSellNumber:
        return '1';
    default:
        return 0;
    }
}

} // namespace

HotKeyWiring::HotKeyWiring(TfrmMain *window, HotKeyDispatch::Services services,
                           const LockState &lock, teleHangQing *quotes, uiCtrlOrderPanel &fields,
                           OrderGridActions &gridActions, const TAccountlist &accounts)
    : QObject(window), m_window(window), m_quotes(quotes), m_fields(fields),
      m_gridActions(gridActions), m_accounts(accounts), m_dispatch(services, *this, lock)
{
    // Stores one caption per kDockNames entry, empty when the dock is absent. This keeps
    // m_baseCaptions aligned with HotKeyDispatch::Panel for applyPanelCaptions.
    for (const char *name : kDockNames) {
        QDockWidget *dock = m_window->dockPanel(QLatin1String(name));
        m_baseCaptions.append(dock ? dock->windowTitle() : QString());
    }
    m_window->appEventFilter()->setHotKeyHandler(
        [this](QKeyEvent *event) { return handleKey(event); });

    QSortFilterProxyModel *quotesShown = m_window->shownModel(GridId::Info);
    new GridMouseRules(
        m_window->view(GridId::Info),
        [this, quotesShown](const QModelIndex &index, Qt::KeyboardModifiers mods) {
            // The view may show the board through a sort/filter proxy. The index is mapped back to
            // the source model because quoteSide and CellText work in source columns and rows.
            const QModelIndex source = quotesShown ? quotesShown->mapToSource(index) : index;
            const char side = quoteSide(source.column());
            if (side == 0)
                return;
            // The instrument comes from the same source row. Holding Ctrl passes true as the last
            // argument.
            m_dispatch.QuoteDoubleClick(
                m_quotes->model()->CellText(source.row(), QuoteBoardModel::colInfoInstrument), side,
                mods & Qt::ControlModifier);
        });
    QSortFilterProxyModel *positionsShown = m_window->shownModel(GridId::ChiCangCollect);
    new GridMouseRules(
        m_window->view(GridId::ChiCangCollect),
        [this, positionsShown](const QModelIndex &index, Qt::KeyboardModifiers) {
            // Reads the cell by column name through the shown (proxy) model, trimmed. The view's
            // row is therefore used as is, with no mapping to the source model.
            const auto text = [&](QStringView column) {
                return GetShownCell(positionsShown, index.row(), column).toString().trimmed();
            };
            m_dispatch.PositionDoubleClick(text(u"colChiCangUserID"), text(u"colChiCangSell"),
                                           text(u"colChiCangHedge"),
                                           text(u"colChiCangCollectInstrument"));
        });
    // The keys are read with the settings, after the window is built.
    connect(m_window, &TfrmMain::firstShown, this, &HotKeyWiring::applyPanelCaptions);
}

bool HotKeyWiring::fastChecked() const
{
    return m_fields.PanelIsFast();
}

QString HotKeyWiring::panelAccount() const
{
    return m_fields.PanelAccountText();
}

bool HotKeyWiring::accountListed(const QString &account) const
{
    return m_accounts.find(account) != nullptr;
}

bool HotKeyWiring::pendingEmpty() const
{
    // Checks every pending row, not only the selected ones.
    return m_gridActions.allPendingRows().isEmpty();
}

void HotKeyWiring::cancelAll()
{
    // Cancel-all goes through the same CancelAction as the grid buttons. It is marked with the
    // hot-key mode and origin and uses all grids' rows.
    m_gridActions.cancel().CancelAction(TCancelOrder::Button::PendingCancelAll,
                                        TCancelOrder::ModeHotKey, m_gridActions.grids(),
                                        RequestOrigin::HotKey);
}

void HotKeyWiring::cancelOldest()
{
    // Oldest and newest are both picked by the cancel job from the full pending list, regardless
    // of selection.
    m_gridActions.cancel().CancelOldestPending(m_gridActions.allPendingRows());
}

void HotKeyWiring::cancelNewest()
{
    m_gridActions.cancel().CancelNewestPending(m_gridActions.allPendingRows());
}

void HotKeyWiring::showPanel(HotKeyDispatch::Panel panel)
{
    // An absent dock is ignored. raise brings a tabbed dock's page to the front.
    if (QDockWidget *dock = m_window->dockPanel(QLatin1String(kDockNames[panel]))) {
        dock->show();
        dock->raise();
    }
}

void HotKeyWiring::applyPanelCaptions()
{
    // Keys are read at call time, and each caption is rebuilt from the stored base caption.
    // Calling this again after the keys change therefore replaces the key part instead of adding a
    // second one.
    const HotKeyConfig::TabKeys &keys = m_dispatch.services().settings.hotKeys.tabKeys;
    for (int panel = 0; panel < HotKeyDispatch::PanelCount; ++panel) {
        if (QDockWidget *dock = m_window->dockPanel(QLatin1String(kDockNames[panel])))
            dock->setWindowTitle(HotKeyDispatch::PanelCaption(
                m_baseCaptions.at(panel),
                HotKeyDispatch::TabKey(keys, HotKeyDispatch::Panel(panel))));
    }
}

bool HotKeyWiring::handleKey(QKeyEvent *event)
{
    // The main window's keys only: a dialog's keys (a capture box among them) are its own.
    // The floating order window takes the main window's keys.
    const QWidget *active = QApplication::activeWindow();
    // The fast order window counts only after attachFastOrderWindow has run. m_fastOrder is a
    // QPointer, so it reads null once that object is destroyed.
    const bool keyWindow =
        active == m_window || (active && m_fastOrder && active == m_fastOrder->floatingWindow());
    // Key releases, any open modal widget and any other active window leave the event unhandled
    // (false).
    if (event->type() != QEvent::KeyPress || QApplication::activeModalWidget() || !keyWindow)
        return false;
    // Only the keypad flag goes into the key code; the full modifiers are passed to KeyDown
    // separately.
    const int code =
        VirtualKeyTable::FromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
    return m_dispatch.KeyDown(code, event->modifiers());
}

QString HotKeyWiring::focusedQuoteInstrument() const
{
    // Returns empty when the quote grid is missing or has no current cell. Otherwise the current
    // row is mapped through the proxy to read the instrument column.
    const QTableView *view = m_window->view(GridId::Info);
    const QModelIndex index = view ? view->currentIndex() : QModelIndex();
    if (!index.isValid())
        return {};
    const QSortFilterProxyModel *shown = m_window->shownModel(GridId::Info);
    const QModelIndex source = shown ? shown->mapToSource(index) : index;
    return m_quotes->model()->CellText(source.row(), QuoteBoardModel::colInfoInstrument);
}

bool HotKeyWiring::dockActive(const char *objectName) const
{
    // Tabbed docks hide the pages behind the front one.
    const QDockWidget *dock = m_window->dockPanel(QLatin1String(objectName));
    // A dock counts as active only when its content widget is visible. Among tabbed docks, that is
    // only the front page.
    return dock && dock->widget() && dock->widget()->isVisible();
}

void HotKeyWiring::cancelSelected()
{
    const auto focused = [this](GridId grid) {
        const QTableView *view = m_window->view(grid);
        return view && view->currentIndex().isValid();
    };
    // Order of choice: first the orders grid, when it has a current cell and its dock is in front.
    // Next the pending grid, if it has a current cell. Last the orders grid even when hidden. With
    // neither grid focused, nothing is cancelled. For example, if both grids have a current cell
    // but the orders dock is behind a tab, the pending cancel is used.
    const bool orders = focused(GridId::WeiTuo);
    const bool pending = focused(GridId::GuaDan);
    TCancelOrder::Button button;
    if (orders && dockActive("dckpnlQryWeiTuo"))
        button = TCancelOrder::Button::OrdersCancel;
    else if (pending)
        button = TCancelOrder::Button::PendingCancel;
    else if (orders)
        button = TCancelOrder::Button::OrdersCancel;
    else
        return;
    m_gridActions.cancel().CancelAction(button, TCancelOrder::ModeHotKey, m_gridActions.grids(),
                                        RequestOrigin::HotKey);
}

void HotKeyWiring::attachProductHotKeys(SettingsStore &store)
{
    Settings &settings = m_dispatch.services().settings;
    // The path is resolved once here and captured by value in both the loader and the saver.
    const QString file = store.home().iniFile(QStringLiteral("ProductHotKey.ini"));
    store.setLoader(SettingsStep::ProductHotKey,
                    [&settings, file] { settings.productHotKeys.load(file); });
    store.setSaver(SettingsStep::ProductHotKey, [&settings, file] {
        // A failed save is reported by throwing std::runtime_error out of the saver step.
        if (!settings.productHotKeys.save(file))
            throw std::runtime_error("ProductHotKey.ini not written");
    });
    // Set before the menu item is looked up, so gaps stops listing the settings file even if the
    // menu item is absent.
    m_productHotKeysStored = true;
    if (auto *item = m_window->findChild<QAction *>(QStringLiteral("munSetProductFastkeys"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, &HotKeyWiring::editProductHotKeys);
    }
}

void HotKeyWiring::editProductHotKeys()
{
    // Makes a new editor on every trigger, deleted when closed. Instrument text typed in it is
    // turned into TEleInstrument's canonical code.
    auto *editor = new TFrmProductHotKey(
        m_dispatch.services().settings.productHotKeys, m_dispatch.services().prompter,
        [](const QString &text) { return TEleInstrument::instance().CanonicalCode(text); },
        m_window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
}

void HotKeyWiring::attachInstrumentPicker(TOrderPanel *panel, actBussOrderPanel *panelLogic)
{
    // The picker must be created before attachFastOrderWindow, or the fast window's instrument box
    // gets no picker.
    m_picker = new InstrumentPicker(m_window->instrumentTree(), this);
    m_picker->attach(panel->txtEnHeYueCode(), [panelLogic] { panelLogic->InstrumentChanged(); });
}

void HotKeyWiring::attachPriceOverwrite(PriceOverwrite *overwrite, TOrderPanel *panel,
                                        actBussOrderPanel *panelLogic)
{
    // The first callback re-emits priceTyped on the panel; the second tells the panel logic that
    // the price field was entered.
    overwrite->AttachPriceEdit(
        panel->EdtEnPrice(), [panel] { emit panel->priceTyped(); },
        [panelLogic] { panelLogic->FieldEntered(OrderPanelView::Field::Price); });
    m_priceOverwrite = true;
}

void HotKeyWiring::attachFastOrderWindow(actBussFastOrder *fastOrder, PriceOverwrite *overwrite)
{
    m_fastOrder = fastOrder;
    TfrmJSDOrder *window = fastOrder->window();
    // Without an earlier attachInstrumentPicker, the fast window's box is skipped, and gaps still
    // lists the picker as missing.
    if (m_picker)
        m_picker->attach(window->edtJSDInstrument(),
                         [fastOrder] { fastOrder->InstrumentChanged(); });
    overwrite->AttachPriceEdit(
        window->EdtJSDPrice(), [window] { emit window->priceTyped(); },
        [fastOrder] { fastOrder->PriceEntered(); });
}

QStringList HotKeyWiring::gaps() const
{
    // Each entry names one missing step. An empty list means the key handler is installed and
    // every attach method has run.
    QStringList gaps;
    if (!m_window->appEventFilter()->hasHotKeyHandler())
        gaps << QStringLiteral("hot keys: key handler");
    if (!m_productHotKeysStored)
        gaps << QStringLiteral("product hot keys: settings file");
    if (!m_picker)
        gaps << QStringLiteral("instrument picker");
    if (!m_priceOverwrite)
        gaps << QStringLiteral("price overwrite");
    if (!m_fastOrder)
        gaps << QStringLiteral("fast order window: picker, price overwrite, floating keys");
    return gaps;
}

} // namespace velmora
