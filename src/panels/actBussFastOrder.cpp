/*
 * Drives the fast order window. It creates a TfrmJSDOrder, docks it, hands it to the shared field
 * controller and routes its signals either to actBussOrderPanel or to its own handlers. It
 * switches between the main panel and the fast window, carrying field values across, and floats
 * the window in a TfrmOrder or docks it back. It recomputes the maximum volume whenever a field it
 * depends on changes, and sets the price stepper from the instrument's tick and limit prices. It
 * turns key presses into focus moves, clicks and steps through FastOrderRules.
 */
#include "panels/actBussFastOrder.h"
#include "panels/PriceEntry.h"

#include "config/Settings.h"
#include "controls/TFloatUpDown.h"
#include "gateway/TThostControl.h"
#include "market/PriceFormat.h"
#include "market/TEleInstrument.h"
#include "market/teleHangQing.h"
#include "panels/FastOrderRules.h"
#include "panels/FieldOrderList.h"
#include "panels/TOrderPanel.h"
#include "panels/TfrmJSDOrder.h"
#include "panels/TfrmOrder.h"
#include "panels/TfrmOrderIndex.h"
#include "panels/actBussOrderPanel.h"
#include "panels/uiCtrlOrderPanel.h"
#include "records/TEUserGroupMng.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace velmora {

namespace {

using Control = FastOrderRules::Control;

} // namespace

actBussFastOrder::actBussFastOrder(OrderPanelContext context, uiCtrlOrderPanel &fields,
                                   actBussOrderPanel &buss, TOrderPanel *mainPanel,
                                   FastOrderPlaces places, QObject *parent)
    : QObject(parent), m_context(std::move(context)), m_fields(fields), m_buss(buss),
      m_main(mainPanel), m_places(std::move(places))
{
    // The dock place becomes the parent and may be null; in that case the window is not added to
    // any layout.
    m_fast = new TfrmJSDOrder(m_places.dockPlace);
    if (m_places.dockPlace && m_places.dockPlace->layout())
        m_places.dockPlace->layout()->addWidget(m_fast);
    // The field controller's Panel* reads, used by ShowMaxVolume, InstrumentChanged and
    // batchClicked, go through the panel handed over here.
    m_fields.setFastPanel(m_fast);
    m_fast->setAccountList(m_context.host.loggedInAccounts());
    if (m_places.dockPlace) {
        // As high as the action strip reaches, and a little more.
        m_fast->adjustSize();
        m_places.dockPlace->setMinimumHeight(m_fast->actionStripBottom() + 10);
    }

    TfrmJSDOrder *fast = m_fast;
    connect(fast, &TfrmJSDOrder::instrumentEdited, this, &actBussFastOrder::InstrumentChanged);
    connect(fast, &TfrmJSDOrder::directionClicked, &m_buss, &actBussOrderPanel::DirectionChanged);
    connect(fast, &TfrmJSDOrder::offsetClicked, &m_buss, &actBussOrderPanel::OffsetChanged);
    connect(fast, &TfrmJSDOrder::priceModeClicked, &m_buss, &actBussOrderPanel::PriceModeClicked);
    connect(fast, &TfrmJSDOrder::priceTyped, &m_buss, &actBussOrderPanel::PriceTyped);
    connect(fast, &TfrmJSDOrder::batchClicked, this, &actBussFastOrder::batchClicked);
    // The box has already toggled, so checking it passes false, which locks the fields only when
    // the lockOrderWhenFast setting is on.
    connect(fast, &TfrmJSDOrder::fastClicked, this,
            [this] { EnableFastFields(!m_fast->isFast()); });
    connect(fast, &TfrmJSDOrder::accountChanged, this, &actBussFastOrder::ShowMaxVolume);
    connect(fast, &TfrmJSDOrder::fieldsWritten, this, &actBussFastOrder::ShowMaxVolume);
    // The order is submitted together with whether the window is currently floating.
    connect(fast, &TfrmJSDOrder::orderClicked, &m_buss,
            [this] { m_buss.SubmitFastWindowOrder(m_isFloating); });
    connect(fast, &TfrmJSDOrder::cancelClicked, &m_buss, &actBussOrderPanel::CancelClicked);
    connect(fast, &TfrmJSDOrder::parkedClicked, this,
            [this] { m_context.host.openConditionalWindow(); });
    connect(fast, &TfrmJSDOrder::floatClicked, this, &actBussFastOrder::ToggleFloating);
    connect(fast, &TfrmJSDOrder::fieldEntered, this, &actBussFastOrder::fieldEntered);
}

// Deleting a null pointer does nothing, so this also holds when the window was never floated.
actBussFastOrder::~actBussFastOrder()
{
    // The floating window has no parent of its own.
    delete m_floating.data();
}

const TEleInstrument &actBussFastOrder::instruments() const
{
    return m_context.instruments;
}

bool actBussFastOrder::loggedIn(const QString &account) const
{
    // An empty account never counts as logged in, so the host is not asked about it.
    return !account.isEmpty() && m_context.host.accountLoggedIn(account);
}

// --- Panel style ---

void actBussFastOrder::ApplyPanelStyle(int style, bool carryValues)
{
    // Style 0 is the main panel; any other normalized style uses the fast window.
    style = OrderPanelSeq::normalizedStyle(style);
    // Values move only with the operator to the other panel: the unused one still holds its
    // start values (卖出, 平仓), which must never replace what the panel in use shows.
    carryValues = carryValues && style != m_fields.panelStyle();
    // Floating is ended first, so the fast window goes back into the dock before the places are
    // shown or hidden.
    if (m_isFloating)
        ToggleFloating();
    if (!m_main || !m_fast)
        return;
    Settings &settings = m_context.settings;
    // While suppressed, the writes below are ignored by InstrumentChanged and batchClicked, which
    // both check suppressed().
    uiCtrlOrderPanel::Suppress quiet(m_fields);
    if (style != 0) {
        if (m_places.mainPanelPlace)
            m_places.mainPanelPlace->hide();
        if (m_places.dockPlace) {
            // The floating window may have taken the fast window away, so it is put back into the
            // dock layout if needed.
            if (m_fast->parentWidget() != m_places.dockPlace && m_places.dockPlace->layout())
                m_places.dockPlace->layout()->addWidget(m_fast);
            m_places.dockPlace->show();
        }
        m_fast->show();
        m_fields.setPanelStyle(style);
        settings.orderPanelSeq.defStyle = style;
        if (carryValues) {
            m_fast->setInstrumentText(m_main->instrumentText());
            m_fast->setDirectionCode(m_main->directionCode());
            m_fast->setOffsetCode(m_main->offsetCode());
            m_fast->setPriceText(m_main->priceText());
            m_fast->setVolumeText(m_main->volumeText());
            m_fast->setFast(m_main->isFast());
            m_fast->setBatch(m_main->isBatch());
        }
        if (m_places.markStyle)
            m_places.markStyle(style);
        if (m_places.showDock)
            m_places.showDock(true);
    } else {
        if (m_places.mainPanelPlace)
            m_places.mainPanelPlace->show();
        m_fields.setPanelStyle(0);
        settings.orderPanelSeq.defStyle = 0;
        if (carryValues) {
            m_main->setInstrumentText(m_fast->instrumentText());
            m_main->setDirectionCode(m_fast->directionCode());
            m_main->setOffsetCode(m_fast->offsetCode());
            m_main->setPriceText(m_fast->priceText());
            m_main->setVolumeText(m_fast->volumeText());
        }
        if (m_places.markStyle)
            m_places.markStyle(0);
        if (m_places.showDock)
            m_places.showDock(false);
        if (carryValues) {
            m_main->chbEnFast()->setChecked(m_fast->isFast());
            m_main->setBatch(m_fast->isBatch());
        }
    }
}

int actBussFastOrder::panelStyle() const
{
    return m_fields.panelStyle();
}

// --- Floating ---

void actBussFastOrder::ToggleFloating()
{
    // While locked, the window is neither floated nor docked back, and m_isFloating stays as it
    // is.
    if (!m_fast || m_fast->isLocked())
        return;
    if (m_isFloating) {
        if (m_places.dockPlace && m_places.dockPlace->layout())
            m_places.dockPlace->layout()->addWidget(m_fast);
        m_fast->setFloatButtonsShown(true);
        m_fast->show();
        if (m_places.dockPlace)
            m_places.dockPlace->show();
        if (m_places.showDock)
            m_places.showDock(true);
        m_isFloating = false;
        if (m_floating)
            m_floating->hide();
        return;
    }
    // The floating window is created once and then reused. A close request or a title bar double
    // click comes back here through dockBackRequested.
    if (!m_floating) {
        m_floating = new TfrmOrder;
        connect(m_floating, &TfrmOrder::dockBackRequested, this, &actBussFastOrder::ToggleFloating);
        // First float: where the docked window was.
        if (m_places.dockPlace && m_places.dockPlace->isVisible())
            m_floating->move(m_places.dockPlace->mapToGlobal(QPoint(0, 0)));
    }
    // The floating window is made ClientWidth wide and the strip top plus 80 high; for example, a
    // strip top of 300 gives a height of 380.
    const int stripTop = m_fast->actionStripTop();
    m_floating->hold(m_fast);
    m_fast->setFloatButtonsShown(false);
    m_floating->resize(TfrmJSDOrder::ClientWidth, stripTop + 80);
    m_isFloating = true;
    m_floating->show();
    if (m_places.showDock)
        m_places.showDock(false);
}

// --- Field order ---

void actBussFastOrder::LayoutOrderPanel()
{
    // Only the first entry of fieldOrder drives the main panel's layout.
    if (m_main)
        m_main->LayoutOrderPanel(m_context.settings.orderPanelSeq.fieldOrder[0]);
}

void actBussFastOrder::OpenFieldOrderDialog()
{
    OrderPanelSeq &seq = m_context.settings.orderPanelSeq;
    // The dialog edits its own copy, so fieldOrder[0] changes only when the dialog is accepted;
    // the panel is then laid out again.
    TfrmOrderIndex dialog(seq.fieldOrder[0], m_main ? m_main->window() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    seq.fieldOrder[0] = dialog.order();
    LayoutOrderPanel();
}

// --- Maximum volume ---

void actBussFastOrder::ShowMaxVolume()
{
    if (!m_fast)
        return;
    // The figure stays 0 when no logged-in account is found or when anything below throws.
    int figure = 0;
    try {
        const QString text = m_fields.PanelAccountText();
        QString account;
        // The panel text is either a logged-in account or a group name; a group counts only
        // through its referAccount, and only if that account is logged in.
        if (loggedIn(text)) {
            account = text;
        } else if (const TUserGroupItem *group = m_context.groups.FindGroup(text)) {
            if (loggedIn(group->referAccount))
                account = group->referAccount;
        }
        if (!account.isEmpty()) {
            int openable = 0;
            int closableToday = 0;
            int closable = 0;
            const QString code = instruments().InstrumentCode(m_fields.PanelInstrument());
            const QString direction = m_fields.PanelDirection();
            const QString priceText = m_fields.PanelPriceText();
            // When the code, direction or price is empty, all three counts stay 0, and
            // MaxVolumeFor receives zeros.
            if (!code.isEmpty() && !direction.isEmpty() && !priceText.isEmpty()) {
                bool ok = false;
                double price = priceText.toDouble(&ok);
                // A price that does not parse is passed on as 0.0.
                if (!ok)
                    price = 0.0;
                m_context.control.AccountInvestorOffset(
                    account, m_fields.PanelHedge().at(0).toLatin1(), direction.at(0).toLatin1(),
                    code, price, openable, closableToday, closable);
            }
            // The offset decides which of the three counts becomes the figure.
            figure = FastOrderRules::MaxVolumeFor(m_fields.PanelOffset(), openable, closableToday,
                                                  closable);
        }
    } catch (...) {
        figure = 0;
    }
    m_fast->setMaxVolume(figure);
}

// --- Instrument ---

void actBussFastOrder::setPriceStepper(const QString &code)
{
    // Written as !(tick > 0.0) so that NaN, zero and negative ticks all fall back to 1.0.
    double tick = instruments().PriceTick(code);
    if (!(tick > 0.0))
        tick = 1.0;
    double lower = code.isEmpty() ? 0.0 : m_context.control.getLowerLimitPrice(code);
    double upper = code.isEmpty() ? 0.0 : m_context.control.getUpperLimitPrice(code);
    // A limit outside (0, kNoValue) becomes ±9999999, leaving the stepper practically unbounded;
    // an empty code gives 0.0 and ends up here too.
    if (!(lower > 0.0 && lower < kNoValue))
        lower = -9999999;
    if (!(upper > 0.0 && upper < kNoValue))
        upper = 9999999;
    m_fast->setPriceLimits(tick, lower, upper);
}

void actBussFastOrder::InstrumentChanged()
{
    // Returns while the panel is suppressed or a fill is running, so writes made by code do not
    // re-enter this handler.
    if (!m_fast || m_fields.suppressed() || m_buss.fillInProgress())
        return;
    // The volume is shown for the raw text first, and shown again below once the text resolves to
    // a code.
    ShowMaxVolume();
    QString text = m_fields.PanelInstrument();
    if (!text.isEmpty()) {
        // A hot key, matched after uppercasing, is replaced by its product, which is written back
        // into the panel.
        const QString product = m_context.host.productOfHotKey(text.toUpper());
        if (!product.isEmpty()) {
            text = product;
            m_fields.SetPanelInstrument(product, true);
        }
    }
    const QString code = instruments().InstrumentCode(text);
    // Text that does not resolve to a code stops here, so the quote link and the stepper are left
    // unchanged.
    if (code.isEmpty())
        return;
    ShowMaxVolume();
    const QString direction = m_fields.PanelDirection();
    // The quote board is linked to the code with the side opposite to the panel's direction.
    m_context.quoteBoard.LinkOrderPanel(code, oppositeSide(direction));
    setPriceStepper(code);
    m_context.quoteBoard.LocateInstrument(code);
    m_buss.FillFromQuote(m_fields.PanelAccountText(), text, m_fast->hedgeCode(), false, false, 0.0,
                         direction);
}

// --- Fast mode lock, batch box ---

void actBussFastOrder::EnableFastFields(bool enabled)
{
    // Fields are locked only when enabling is refused and lockOrderWhenFast is on; with that
    // setting off they always stay enabled.
    if (m_fast)
        m_fast->setFieldsEnabled(enabled || !m_context.settings.base.lockOrderWhenFast);
}

void actBussFastOrder::batchClicked()
{
    if (m_fields.suppressed() || !m_fast)
        return;
    // Copies the box into the shared field state and then recomputes the maximum volume.
    m_fields.SetPanelBatch(m_fast->isBatch());
    ShowMaxVolume();
}

// --- Enter handlers ---

void actBussFastOrder::fieldEntered(OrderPanelView::Field field)
{
    // Style 0 means the main panel is in use, so Enter from the fast window is ignored.
    if (!m_fast || m_fields.panelStyle() == 0)
        return;
    if (field == OrderPanelView::Field::Price)
        PriceEntered();
    else if (field == OrderPanelView::Field::Volume)
        m_fast->EdtJSDNumber()->selectAll();
}

void actBussFastOrder::PriceEntered()
{
    const QString code = instruments().InstrumentCode(m_fields.PanelInstrument());
    setPriceStepper(code);
    QLineEdit *edit = m_fast->EdtJSDPrice();
    // The part of the price to replace is selected according to the tick, and then overwrite mode
    // starts on the edit.
    SelectReplaceablePricePart(edit, instruments().PriceTick(code));
    m_context.host.beginOverwrite(edit);
}

// --- Keys ---

bool actBussFastOrder::FastWindowKey(QKeyEvent *event)
{
    // Only key presses are handled, and combinations with Ctrl, Alt or Meta pass through; Shift is
    // still handled.
    if (!m_fast || m_fields.panelStyle() == 0 || event->type() != QEvent::KeyPress)
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    try {
        const Control focus = m_fast->focusedControl();
        if (focus == Control::None)
            return false;
        const FastOrderRules::Move move = FastOrderRules::Navigate(
            focus, event->key(), m_fast->directionButton(), m_fast->offsetButton());
        QWidget *target = m_fast->control(move.target);
        switch (move.kind) {
        case FastOrderRules::Move::NotHandled:
            return false;
        case FastOrderRules::Move::Focus:
            if (!target)
                return false;
            target->setFocus(Qt::TabFocusReason);
            // Moving onto a radio button selects it, as a click would.
            if (auto *radio = qobject_cast<QRadioButton *>(target);
                radio && radio->isEnabled() && !radio->isChecked())
                radio->click();
            return true;
        case FastOrderRules::Move::Click:
            if (auto *button = qobject_cast<QAbstractButton *>(target)) {
                button->click();
                return true;
            }
            return false;
        case FastOrderRules::Move::StepDown:
        case FastOrderRules::Move::StepUp: {
            // Step(1) steps up and Step(0) steps down.
            const int direction = move.kind == FastOrderRules::Move::StepUp ? 1 : 0;
            if (move.target == Control::Price) {
                // A read-only edit (fast mode lock) swallows the key without stepping, so it goes
                // no further.
                if (m_fast->EdtJSDPrice()->isReadOnly())
                    return true;
                m_fast->UDJSDPrice()->Step(direction);
                // Stepping the price counts as typing into it, the same as the priceTyped signal.
                m_buss.PriceTyped();
            } else {
                if (m_fast->EdtJSDNumber()->isReadOnly())
                    return true;
                m_fast->udJSDNumber()->Step(direction);
            }
            // After either step, the maximum volume is computed again.
            ShowMaxVolume();
            return true;
        }
        }
    } catch (...) {
    }
    // A thrown exception also ends here, so the key goes on to normal handling.
    return false;
}

} // namespace velmora
