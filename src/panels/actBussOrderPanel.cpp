/*
 * Turns operator actions into order panel content and orders: clicks on the quote board, the
 * position grid and the instrument list fill the shared fields, edits to those fields trigger
 * refills, and the order button builds an OrderIntent for the engine. Fields are read and written
 * only through uiCtrlOrderPanel, whose writePanel and readPanel decide which panel receives a
 * value. A fill sets the m_filling flag (through FillGuard) and writes some fields under Suppress,
 * so the change handlers it triggers return early instead of starting a nested fill. Steps that
 * only apply to the main panel, such as key navigation, the fast lock and price selection, do
 * nothing until attachMainPanel has set m_main.
 */
#include "panels/actBussOrderPanel.h"
#include "panels/PriceEntry.h"

#include "config/Settings.h"
#include "controls/TFloatUpDown.h"
#include "gateway/TThostControl.h"
#include "market/DataDictionary.h"
#include "market/PriceFormat.h"
#include "market/QuoteBoardModel.h"
#include "market/TEleInstrument.h"
#include "market/teleHangQing.h"
#include "orders/OrderIntent.h"
#include "orders/actOrder.h"
#include "panels/ShortcutKeys.h"
#include "panels/TOrderPanel.h"
#include "panels/uiCtrlOrderPanel.h"
#include "records/TEUserGroupMng.h"
#include "session/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace velmora {

namespace {

// Reads a direction given either as display text or as a code: only "买" or "0" (after trimming)
// give '0'; anything else, including an empty string, gives '1'.
char directionOf(const QString &direction)
{
    const QString text = direction.trimmed();
    return (text == QStringLiteral("买") || text == QLatin1String("0")) ? '0' : '1';
}

// Wraps a single code character as a one-letter string, the form the field setters and the engine
// take.
QString codeText(char code)
{
    return QString(QLatin1Char(code));
}

// Runs on every exit path of a fill, so a failing lookup never leaves the flag set.
class FillGuard
{
public:
    // The flag is raised as soon as the guard exists, so any field write inside the guarded scope
    // already sees it set.
    explicit FillGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FillGuard() { m_flag = false; }
    FillGuard(const FillGuard &) = delete;
    FillGuard &operator=(const FillGuard &) = delete;

private:
    bool &m_flag;
};

} // namespace

actBussOrderPanel::actBussOrderPanel(OrderPanelContext context, uiCtrlOrderPanel &fields,
                                     QObject *parent)
    : QObject(parent), m_context(std::move(context)), m_fields(fields)
{
    // Hands the shared field operations a source for the first field's items: group names in batch
    // mode, logged-in accounts otherwise. BatchClicked and attachMainPanel use the same rule.
    m_fields.setFirstFieldItems([this](bool batch) { return firstFieldItems(batch); });
}

const TEleInstrument &actBussOrderPanel::instruments() const
{
    return m_context.instruments;
}

bool actBussOrderPanel::loggedIn(const QString &account) const
{
    return m_context.host.accountLoggedIn(account);
}

bool actBussOrderPanel::ctrlHeld() const
{
    return m_context.host.ctrlHeld();
}

QString actBussOrderPanel::codeOf(const QString &instrument) const
{
    // Falls back to the trimmed input when the instrument table has no code for it, so a code that
    // is already exact passes through unchanged.
    const QString stored = instruments().InstrumentCode(instrument.trimmed());
    return stored.isEmpty() ? instrument.trimmed() : stored;
}

double actBussOrderPanel::marketPrice(const QString &instrument, char side) const
{
    const double price = m_context.control.getPriceFromMarketData(instrument, side);
    // Any price that is not positive or reaches kNoValue becomes 0, so callers can treat 0 alone
    // as "no quote yet".
    return (price > 0.0 && price < kNoValue) ? price : 0.0;
}

QStringList actBussOrderPanel::firstFieldItems(bool batch) const
{
    if (batch)
        return m_context.groups.groupNames();
    return m_context.host.loggedInAccounts();
}

void actBussOrderPanel::attachMainPanel(TOrderPanel *panel)
{
    m_main = panel;
    m_fields.setMainPanel(panel);
    // The account list must match the panel's current batch state before the first layout,
    // otherwise the first field would offer the wrong kind of names.
    panel->setAccountList(firstFieldItems(panel->isBatch()));
    // The main panel always uses style 0's field order, the first entry of fieldOrder.
    panel->LayoutOrderPanel(m_context.settings.orderPanelSeq.fieldOrder[0]);
    connect(panel, &TOrderPanel::instrumentEdited, this, &actBussOrderPanel::InstrumentChanged);
    connect(panel, &TOrderPanel::directionActivated, this, &actBussOrderPanel::DirectionChanged);
    connect(panel, &TOrderPanel::offsetActivated, this, &actBussOrderPanel::OffsetChanged);
    connect(panel, &TOrderPanel::priceModeClicked, this, &actBussOrderPanel::PriceModeClicked);
    connect(panel, &TOrderPanel::priceTyped, this, &actBussOrderPanel::PriceTyped);
    connect(panel, &TOrderPanel::batchClicked, this, &actBussOrderPanel::BatchClicked);
    connect(panel, &TOrderPanel::fastClicked, this, &actBussOrderPanel::FastClicked);
    connect(panel, &TOrderPanel::cancelClicked, this, &actBussOrderPanel::CancelClicked);
    connect(panel, &TOrderPanel::orderClicked, this, &actBussOrderPanel::SubmitPanelOrder);
    connect(panel, &TOrderPanel::fieldEntered, this, &actBussOrderPanel::FieldEntered);
    connect(panel, &TOrderPanel::parkedClicked, this,
            [this] { m_context.host.openConditionalWindow(); });
    connect(panel, &TOrderPanel::sortClicked, this,
            [this] { m_context.host.openFieldOrderDialog(); });
}

// --- Fills ---

void actBussOrderPanel::FillFromQuote(const QString &text, const QString &instrument,
                                      const QString &hedgeIn, bool keepOffset, bool autoOffset,
                                      double price, const QString &directionIn)
{
    // A fill writes fields whose change handlers can call back into a fill; this early return and
    // the handlers' own m_filling checks stop that recursion.
    if (m_filling)
        return;
    FillGuard guard(m_filling);
    // Exceptions thrown while filling are swallowed by the catch below; the guard still lowers
    // m_filling as the scope unwinds.
    try {
        const Settings &settings = m_context.settings;
        actOrder &engine = m_context.engine;
        const QString code = codeOf(instrument);

        // The first field: an account, or a group that trades through its refer account.
        QString account;
        bool resolved = false;
        // The first field counts as resolved when it is a logged-in account or the name of a known
        // group; a group is traded through its refer account, but the field keeps the group name.
        if (loggedIn(text)) {
            account = text;
            resolved = true;
        } else if (const TUserGroupItem *group = m_context.groups.FindGroup(text)) {
            account = group->referAccount;
            resolved = true;
        }

        const char direction = directionOf(directionIn);
        // A price of 0 means "take it from the market": a buy reads side '1', a sell side '0',
        // swapped when Ctrl is held and allowCtrlChangeDirection is on. Example: a buy with a
        // market price of 100 and an over-price offset of 2 fills 102.
        if (price == 0.0) {
            bool askSide = direction == '0';
            if (settings.base.allowCtrlChangeDirection && ctrlHeld())
                askSide = !askSide;
            const double offset = engine.OverPriceOffset(code, direction, actOrder::RangeQuoteFill);
            const double market = marketPrice(code, askSide ? '1' : '0');
            if (market > 0.0) {
                price = market + offset;
            } else {
                // No quote yet: the board writes the price at the next tick.
                m_context.quoteBoard.SetOneTimePrice(
                    code, askSide ? QStringLiteral("0") : QStringLiteral("1"), offset);
            }
        }
        // An empty hedge defaults to "1", which is also what the offset lookup and the default
        // volume are asked with.
        const QString hedge = hedgeIn.isEmpty() ? QStringLiteral("1") : hedgeIn;

        QString offset;
        int volume = 0;
        if (resolved) {
            // Offset choice: keepOffset keeps what the panel already shows (the OffsetChanged
            // path); autoOffset, or any mouseQuoteActionOffsetSelect other than 1, asks the
            // control for a filtered offset; otherwise "0" is used.
            if (keepOffset)
                offset = m_fields.PanelOffset();
            else if (autoOffset || settings.base.mouseQuoteActionOffsetSelect != 1)
                offset = codeText(m_context.control.GetOffsetFlagByFilter(
                    account, hedge.at(0).toLatin1(), code, direction));
            else
                offset = QStringLiteral("0");
            // The default volume is computed against the resolved account but also receives the
            // original first-field text, which may be a group name.
            volume = engine.CloseDefaultVolume(account, offset, codeText(direction), hedge, text,
                                               price, code);
        }

        // An unresolved first field is cleared rather than left holding a name that cannot trade.
        m_fields.SetPanelAccount(resolved ? text : QString());
        m_fields.SetPanelInstrument(instrument);
        m_fields.SetPanelDirection(codeText(direction));
        // A price that is not known yet is left empty rather than stale.
        if (price > 0.0 && price < kNoValue)
            m_fields.SetPanelPrice(price);
        else
            m_fields.SetPanelPriceText(QString());
        // Offset and volume are only written for a resolved account, and quietly, so the offset
        // box's own change handler does not start another fill.
        if (resolved) {
            uiCtrlOrderPanel::Suppress quiet(m_fields);
            m_fields.SetPanelOffset(offset);
            m_fields.SetPanelVolume(volume);
        }
        m_fields.SetPanelHint(QString());
    } catch (...) {
    }
}

void actBussOrderPanel::FillFromPosition(const QString &account, const QString &instrument,
                                         QString hedge, QString group, double price,
                                         const QString &directionIn)
{
    // Only a logged-in account can be filled from a position; anything else leaves the panel
    // untouched.
    if (m_filling || !loggedIn(account))
        return;
    FillGuard guard(m_filling);
    try {
        const Settings &settings = m_context.settings;
        const QString code = codeOf(instrument);
        // A group that no longer exists is dropped, so the fill falls back to the single account.
        if (!m_context.groups.GroupExists(group))
            group.clear();
        const char direction = directionOf(directionIn);
        if (price == 0.0) {
            bool askSide = direction == '0';
            if (settings.base.allowCtrlChangeDirection && ctrlHeld())
                askSide = !askSide;
            // Unlike FillFromQuote, no over-price offset is added here; OnPositionClick adds it
            // before calling. A missing quote leaves the price 0, which clears the price text
            // below.
            price = marketPrice(code, askSide ? '1' : '0');
        }
        if (hedge.isEmpty())
            hedge = QStringLiteral("1");
        // The offset always comes from the control's filtered lookup here; there is no keep or
        // fixed-offset choice as in the quote fill.
        const QString offset = codeText(m_context.control.GetOffsetFlagByFilter(
            account, hedge.at(0).toLatin1(), code, direction));
        const int volume = m_context.engine.CloseDefaultVolume(account, offset, codeText(direction),
                                                               hedge, group, price, code);

        // A surviving group switches the panel into batch mode and shows the group name in the
        // first field.
        m_fields.SetPanelBatch(!group.isEmpty());
        m_fields.SetPanelAccount(group.isEmpty() ? account : group);
        m_fields.SetPanelInstrument(instrument);
        m_fields.SetPanelDirection(codeText(direction));
        if (price > 0.0)
            m_fields.SetPanelPrice(price);
        else
            m_fields.SetPanelPriceText(QString());
        m_fields.SetPanelVolume(volume);
        m_fields.SetPanelHedge(hedge);
        {
            // The scope limits Suppress to the offset write, so the hint update after it runs
            // normally.
            uiCtrlOrderPanel::Suppress quiet(m_fields);
            m_fields.SetPanelOffset(offset);
        }
        m_fields.SetPanelHint(QString());
    } catch (...) {
    }
}

// --- Clicks ---

void actBussOrderPanel::OnQuoteClick(const QString &instrument, int column, bool ctrl)
{
    const Settings &settings = m_context.settings;
    const QString code = codeOf(instrument);
    // Defaults fit the sell columns: side '1' and a direction of '1' or '0' depending on
    // mouseQuoteActionDirection. Buy columns read side '0'; the two limit columns use their own
    // side codes and are marked limitColumn.
    char side = '1';
    bool limitColumn = false;
    char direction = '0';
    const bool sameWay = settings.base.mouseQuoteActionDirection;
    switch (column) {
    case QuoteBoardModel::colInfoBuyPrice:
    case QuoteBoardModel::colInfoBuyNumber:
        side = '0';
        direction = sameWay ? '0' : '1';
        break;
    case QuoteBoardModel::colInfoLimitDown:
        side = 'W';
        limitColumn = true;
        direction = sameWay ? '0' : '1';
        break;
    case QuoteBoardModel::colInfoSellPrice:
    case QuoteBoardModel::colInfoSellNumber:
        direction = sameWay ? '1' : '0';
        break;
    case QuoteBoardModel::colInfoLimitUp:
        side = 'U';
        limitColumn = true;
        direction = sameWay ? '1' : '0';
        break;
    default:
        break;
    }
    // Ctrl flips the direction only for clicks on a price, volume or limit column; clicks on other
    // columns keep the default buy.
    const bool priceColumn = column == QuoteBoardModel::colInfoBuyPrice ||
                             column == QuoteBoardModel::colInfoBuyNumber ||
                             column == QuoteBoardModel::colInfoSellPrice ||
                             column == QuoteBoardModel::colInfoSellNumber || limitColumn;
    if (priceColumn && settings.base.allowCtrlChangeDirection && ctrl)
        direction = direction == '0' ? '1' : '0';

    double price = marketPrice(code, side);
    // Limit prices are used exactly as quoted; only bid and ask prices get the quote-fill
    // over-price offset.
    if (price > 0.0 && !limitColumn)
        price += m_context.engine.OverPriceOffset(code, direction, actOrder::RangeQuoteFill);

    // The click keeps whatever account the panel currently shows, and passes a computed price so
    // FillFromQuote does not look the market up again.
    FillFromQuote(m_fields.PanelAccountText(), instrument, QStringLiteral("1"), false, false, price,
                  codeText(direction));
    // Links the board to the side opposite the chosen direction, which is also done in
    // InstrumentChanged and DirectionChanged.
    m_context.quoteBoard.LinkOrderPanel(code, oppositeSide(codeText(direction)));
    m_fields.FocusByCode(settings.base.doubleClickMarketFocs);
}

void actBussOrderPanel::OnPositionClick(const QString &account, const QString &instrument,
                                        const QString &positionDirection, const QString &hedge,
                                        bool ctrl)
{
    const Settings &settings = m_context.settings;
    const QString code = codeOf(instrument);
    // A click on a position fills the opposite direction. Example: a position direction of "0"
    // gives direction '1', and its price is read from side '0'.
    const char direction = directionOf(positionDirection) == '0' ? '1' : '0';
    double price = marketPrice(code, direction == '0' ? '1' : '0');
    if (price > 0.0)
        price += m_context.engine.OverPriceOffset(code, direction, actOrder::RangePositionFill);

    QString hedgeCode = hedge.trimmed();
    // Hedge values that are already "1", "2" or "3" are kept; any other text is passed through
    // HedgeFlagText.
    if (hedgeCode != QLatin1String("1") && hedgeCode != QLatin1String("2") &&
        hedgeCode != QLatin1String("3"))
        hedgeCode = HedgeFlagText(hedgeCode);

    QString group;
    // The group of a refer account is written only when isWriteGroup is on, and Ctrl (with
    // isAllowGetUserByCtrl) forces the single account instead.
    if (settings.base.isWriteGroup && m_context.groups.IsReferAccount(account) &&
        !(settings.base.isAllowGetUserByCtrl && ctrl))
        group = m_context.groups.GroupOfRefer(account);

    m_context.quoteBoard.LocateInstrument(code);
    FillFromPosition(account, instrument, hedgeCode, group, price, codeText(direction));
}

void actBussOrderPanel::OnInstrumentListClick(const QString &instrument)
{
    m_context.quoteBoard.LocateInstrument(instrument);
    // An instrument list click asks for an automatic offset and a market price, with direction
    // "0".
    FillFromQuote(m_fields.PanelAccountText(), instrument, QStringLiteral("1"), false, true, 0.0,
                  QStringLiteral("0"));
}

void actBussOrderPanel::OnFundsDoubleClick(const QString &account)
{
    if (m_context.settings.base.fundFilter)
        m_context.host.filterRecordGrids(account);
}

// --- Change handlers ---

void actBussOrderPanel::setPriceStepper(const QString &code)
{
    // Goes to writePanel, so the limits land on whichever panel currently takes field writes.
    OrderPanelView *panel = m_fields.writePanel();
    if (!panel)
        return;
    double tick = instruments().PriceTick(code);
    // A missing or non-positive tick becomes 1.0; the negated test also catches NaN.
    if (!(tick > 0.0))
        tick = 1.0;
    double lower = code.isEmpty() ? 0.0 : m_context.control.getLowerLimitPrice(code);
    double upper = code.isEmpty() ? 0.0 : m_context.control.getUpperLimitPrice(code);
    // Missing or out-of-range limits, and an empty code, fall back to wide bounds so the stepper
    // never blocks typing.
    if (!(lower > 0.0 && lower < kNoValue))
        lower = -9999999;
    if (!(upper > 0.0 && upper < kNoValue))
        upper = 999999;
    panel->setPriceLimits(tick, lower, upper);
}

void actBussOrderPanel::InstrumentChanged()
{
    // Writes made by a fill or under Suppress must not trigger another fill.
    if (m_fields.suppressed() || m_filling)
        return;
    QString text = m_fields.PanelInstrument();
    if (!text.isEmpty()) {
        // Typed text is first tried, in upper case, as a hot key for a product; a hit replaces the
        // field's text with that product.
        const QString product = m_context.host.productOfHotKey(text.toUpper());
        if (!product.isEmpty()) {
            text = product;
            m_fields.SetPanelInstrument(product, true);
        }
    }
    const QString code = instruments().InstrumentCode(text);
    // The stepper is reset even for a code that names nothing yet, so stale limits from the
    // previous instrument do not remain.
    setPriceStepper(code);
    // Half-typed codes name nothing yet: wait for a whole one.
    if (code.isEmpty())
        return;
    const QString direction = m_fields.PanelDirection();
    m_context.quoteBoard.LocateInstrument(code);
    m_context.quoteBoard.LinkOrderPanel(code, oppositeSide(direction));
    FillFromQuote(m_fields.PanelAccountText(), text, QStringLiteral("1"), false, false, 0.0,
                  direction);
}

void actBussOrderPanel::DirectionChanged()
{
    if (m_fields.suppressed() || m_filling)
        return;
    const QString instrument = m_fields.PanelInstrument();
    const QString direction = m_fields.PanelDirection();
    // Refills with the panel's current hedge so the price, offset and volume follow the new
    // direction.
    FillFromQuote(m_fields.PanelAccountText(), instrument, m_fields.PanelHedge(), false, false, 0.0,
                  direction);
    // Only follow-price mode needs the board link moved to the new opposite side.
    if (m_fields.PanelPriceMode() == OrderIntent::FollowPrice)
        m_context.quoteBoard.LinkOrderPanel(codeOf(instrument), oppositeSide(direction));
    m_fields.SetPanelHint(QString());
}

void actBussOrderPanel::OffsetChanged()
{
    if (m_fields.suppressed() || m_filling)
        return;
    // keepOffset is true, so the refill recomputes price and volume for the offset the operator
    // picked instead of overwriting it.
    FillFromQuote(m_fields.PanelAccountText(), m_fields.PanelInstrument(), m_fields.PanelHedge(),
                  true, false, 0.0, m_fields.PanelDirection());
    // FillFromQuote rewrites the offset quietly; the box follows what the operator chose.
    m_fields.SetPanelOffset(m_fields.PanelOffset());
}

void actBussOrderPanel::PriceModeClicked()
{
    // The fast panel's price mode is not cycled by this click.
    if (m_fields.suppressed() || m_fields.PanelIsFast())
        return;
    // Cycles the mode: specified goes to follow (and links the board); follow goes to market when
    // marketPriceShow is on, else back to specified; any other mode returns to specified.
    int mode = m_fields.PanelPriceMode();
    switch (mode) {
    case OrderIntent::SpecifiedPrice:
        mode = OrderIntent::FollowPrice;
        m_context.quoteBoard.LinkOrderPanel(codeOf(m_fields.PanelInstrument()),
                                            oppositeSide(m_fields.PanelDirection()));
        break;
    case OrderIntent::FollowPrice:
        mode = m_context.settings.oper.marketPriceShow ? OrderIntent::MarketPrice
                                                       : OrderIntent::SpecifiedPrice;
        break;
    default:
        mode = OrderIntent::SpecifiedPrice;
        break;
    }
    if (OrderPanelView *panel = m_fields.writePanel())
        panel->setPriceMode(mode);
    m_fields.FocusPrice();
}

void actBussOrderPanel::PriceTyped()
{
    if (m_fields.suppressed())
        return;
    // Typing a price always switches the panel to specified-price mode, so a following price
    // cannot overwrite it.
    if (OrderPanelView *panel = m_fields.writePanel())
        panel->setPriceMode(OrderIntent::SpecifiedPrice);
}

void actBussOrderPanel::BatchClicked()
{
    if (m_fields.suppressed())
        return;
    OrderPanelView *panel = m_fields.readPanel();
    if (!panel)
        return;
    const bool batch = panel->isBatch();
    // The account list is rebuilt to match the new batch state: groups when batched, logged-in
    // accounts otherwise.
    panel->setBatch(batch);
    panel->setAccountList(firstFieldItems(batch));
}

void actBussOrderPanel::FastClicked()
{
    if (m_fields.suppressed() || !m_main)
        return;
    // With lockOrderWhenFast on, the main panel's fields are locked exactly while its fast box is
    // checked.
    if (m_context.settings.base.lockOrderWhenFast)
        m_main->setFieldsLocked(m_main->isFast());
}

void actBussOrderPanel::ApplyFastLock()
{
    // Applies the same lock rule without waiting for a click, and also unlocks when the setting is
    // off.
    if (m_main)
        m_main->setFieldsLocked(m_context.settings.base.lockOrderWhenFast && m_main->isFast());
}

void actBussOrderPanel::CancelClicked()
{
    // Cancel only clears the volume to "0"; other fields keep their values.
    m_fields.SetPanelVolumeText(QStringLiteral("0"));
}

// --- 下单 ---

void actBussOrderPanel::SubmitPanelOrder()
{
    submitFrom(RequestOrigin::Panel);
}

void actBussOrderPanel::SubmitFastWindowOrder(bool floating)
{
    submitFrom(floating ? RequestOrigin::FloatingWindow : RequestOrigin::FastWindow);
}

void actBussOrderPanel::submitFrom(RequestOrigin origin)
{
    // Only specified-price mode reads the price text; other modes send a price of 0 and let the
    // engine price the order.
    const int mode = m_fields.PanelPriceMode();
    double price = 0.0;
    if (mode == OrderIntent::SpecifiedPrice) {
        bool ok = false;
        price = m_fields.PanelPriceText().toDouble(&ok);
        // An unparsable price stops the submission before any intent is built and returns focus to
        // the price field.
        if (!ok) {
            m_context.prompter.error(QStringLiteral("价格输入错误, 请重新检查"));
            m_fields.FocusPrice();
            return;
        }
    }
    OrderIntent intent;
    intent.isGroup = m_fields.PanelIsBatch();
    intent.closeAll = m_fields.PanelCloseAll();
    intent.price = price;
    // confirmMode is 0 when confirmBeforeOrder is on and -1 otherwise.
    intent.confirmMode = m_context.settings.base.confirmBeforeOrder ? 0 : -1;
    intent.priceMode = mode;
    intent.volume = m_fields.PanelVolume();
    intent.hedge = m_fields.PanelHedge();
    intent.offset = m_fields.PanelOffset();
    intent.direction = m_fields.PanelDirection();
    intent.instrument = m_fields.PanelInstrument();
    intent.accountOrGroup = m_fields.PanelAccountText();
    intent.fromPanel = true;
    intent.origin = origin;
    intent.isMarket = mode == OrderIntent::MarketPrice;
    const actOrder::Result result = m_context.engine.SubmitOrder(intent);
    // An empty result message means nothing to report; a non-empty one is shown and its code
    // chooses the field to focus.
    if (result.message.isEmpty())
        return;
    m_context.prompter.information(result.message);
    FocusByError(result.code);
}

void actBussOrderPanel::FocusByError(int code)
{
    // Error codes are grouped by hundreds. Example: 250 focuses the direction and 650 the volume;
    // 700 and above move no focus.
    if (code < 100)
        m_fields.FocusAccount();
    else if (code < 200)
        m_fields.FocusInstrument();
    else if (code < 300)
        m_fields.FocusDirection();
    else if (code < 400)
        m_fields.FocusOffset();
    else if (code < 500)
        m_fields.FocusVolume();
    else if (code < 600)
        m_fields.FocusPrice();
    else if (code < 700)
        m_fields.FocusVolume();
}

// --- Hints ---

QString actBussOrderPanel::positionHint() const
{
    const QString text = m_fields.PanelAccountText();
    // The account is resolved as in FillFromQuote: a logged-in account directly, otherwise the
    // refer account of a named group.
    QString account;
    if (loggedIn(text))
        account = text;
    else if (const TUserGroupItem *group = m_context.groups.FindGroup(text))
        account = group->referAccount;
    const QString instrument = codeOf(m_fields.PanelInstrument());
    const QString direction = m_fields.PanelDirection();
    // Without an account, instrument and direction there is nothing to look up, so the hint is
    // empty.
    if (account.isEmpty() || instrument.isEmpty() || direction.isEmpty())
        return {};
    bool ok = false;
    double price = m_fields.PanelPriceText().toDouble(&ok);
    if (!ok)
        price = 0.0;
    int openable = 0;
    int closableToday = 0;
    int closable = 0;
    // The control fills the three counts through its out parameters; the price text counts as 0
    // when it does not parse.
    m_context.control.AccountInvestorOffset(account, m_fields.PanelHedge().at(0).toLatin1(),
                                            direction.at(0).toLatin1(), instrument, price, openable,
                                            closableToday, closable);
    return QStringLiteral("可开:") + QString::number(openable) + QStringLiteral(" 可平今:") +
           QString::number(closableToday) + QStringLiteral(" 可平昨:") + QString::number(closable);
}

void actBussOrderPanel::FieldEntered(OrderPanelView::Field field)
{
    try {
        const HotKeyConfig::DirectionKeys &keys = m_context.settings.hotKeys.directionKeys;
        switch (field) {
        case OrderPanelView::Field::Instrument:
            m_fields.SetPanelHint(positionHint());
            break;
        case OrderPanelView::Field::Volume:
            m_fields.SetPanelHint(positionHint());
            if (m_main)
                m_main->edtEnNumber()->selectAll();
            break;
        case OrderPanelView::Field::Direction:
            // The direction hint lists the configured buy and sell keys, which HandleKey acts on.
            m_fields.SetPanelHint(QStringLiteral("买进:") + ShortcutKeys::Text(keys.buyKeyCode) +
                                  QStringLiteral(" 卖出:") + ShortcutKeys::Text(keys.saleKeyCode));
            break;
        case OrderPanelView::Field::Offset:
            // The offset hint lists the three keys that HandleKey maps to offset codes "0", "1"
            // and "3".
            m_fields.SetPanelHint(QStringLiteral("开仓:") + ShortcutKeys::Text(keys.kKeyCode) +
                                  QStringLiteral(" 平仓:") + ShortcutKeys::Text(keys.pKeyCode) +
                                  QStringLiteral(" 平今:") + ShortcutKeys::Text(keys.jKeyCode));
            break;
        case OrderPanelView::Field::Price:
            priceEntered();
            break;
        case OrderPanelView::Field::Account:
            break;
        }
    } catch (...) {
    }
}

void actBussOrderPanel::priceEntered()
{
    const QString code = codeOf(m_fields.PanelInstrument());
    if (!code.isEmpty()) {
        // Limit prices use the instrument's own format, falling back to FormatNumber when that
        // format yields nothing.
        const auto limitText = [&](double price) {
            const QString text = instruments().FormatInstrumentPrice(code, price);
            return text.isEmpty() ? FormatNumber(price) : text;
        };
        m_fields.SetPanelHint(
            QStringLiteral("涨停价:") + limitText(m_context.control.getUpperLimitPrice(code)) +
            QStringLiteral(" 跌停价:") + limitText(m_context.control.getLowerLimitPrice(code)));
    }
    // Runs even for an empty code, resetting the stepper to its fallback tick and bounds.
    setPriceStepper(code);
    // Selecting the replaceable price part and starting overwrite entry only apply to the main
    // panel in style 0.
    if (!m_main || m_fields.panelStyle() != 0)
        return;

    QLineEdit *edit = m_main->EdtEnPrice();
    SelectReplaceablePricePart(edit, instruments().PriceTick(code));
    m_context.host.beginOverwrite(edit);
}

// --- Keys ---

bool actBussOrderPanel::HandleKey(QKeyEvent *event)
{
    // Navigation works only on the main panel in style 0 and only for key presses; everything else
    // goes to other handlers.
    if (!m_main || m_fields.panelStyle() != 0 || event->type() != QEvent::KeyPress)
        return false;
    const QList<QWidget *> table = m_main->navigationTable();
    QWidget *focus = QApplication::focusWidget();
    qsizetype index = -1;
    // Walks up from the focused widget, so a child of a table entry (such as a combo box's editor)
    // counts as that entry.
    for (QWidget *widget = focus; widget && index < 0; widget = widget->parentWidget())
        index = table.indexOf(widget);
    if (index < 0)
        return false;
    QWidget *entry = table[index];

    const int value = ShortcutKeys::ValueOf(event);
    const HotKeyConfig::DirectionKeys &keys = m_context.settings.hotKeys.directionKeys;
    auto writeBoth = [&](auto write) {
        // Direction and offset keys write to both the main and the fast panel, keeping the two in
        // step whichever is visible.
        for (OrderPanelView *panel : {m_fields.mainPanel(), m_fields.fastPanel()}) {
            if (panel)
                write(*panel);
        }
    };
    // On the direction box, the buy key writes code "0" and the sell key "1"; other keys fall
    // through to navigation.
    if (value != 0 && entry == m_main->cmbEnSale()) {
        if (value == keys.buyKeyCode || value == keys.saleKeyCode) {
            const QString code =
                value == keys.buyKeyCode ? QStringLiteral("0") : QStringLiteral("1");
            writeBoth([&](OrderPanelView &panel) { panel.setDirectionCode(code); });
            return true;
        }
    }
    if (value != 0 && entry == m_main->cmbEnKaiPing()) {
        QString code;
        if (value == keys.kKeyCode)
            code = QStringLiteral("0");
        else if (value == keys.pKeyCode)
            code = QStringLiteral("1");
        else if (value == keys.jKeyCode)
            code = QStringLiteral("3");
        if (!code.isEmpty()) {
            writeBoth([&](OrderPanelView &panel) { panel.setOffsetCode(code); });
            return true;
        }
    }

    const qsizetype count = table.size();
    auto moveTo = [&](qsizetype target) {
        // Moves wrap around the table. Example: with 8 entries, Left from index 0 targets -1, and
        // (-1 + 8) % 8 selects the last entry, 7.
        table[(target + count) % count]->setFocus(Qt::TabFocusReason);
        return true;
    };
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses any button it lands on except a check box, which instead moves on like
        // other entries.
        if (auto *button = qobject_cast<QAbstractButton *>(entry);
            button && !qobject_cast<QCheckBox *>(entry)) {
            button->click();
            return true;
        }
        if (entry == m_main->txtEnHeYueCode()) {
            const QString text = m_fields.PanelInstrument();
            // An instrument text that names nothing leaves the key unhandled, so focus stays and
            // the text can be finished.
            if (!text.isEmpty() && instruments().InstrumentCode(text).isEmpty())
                return false;
        }
        return moveTo(index + 1);
    case Qt::Key_Right:
    case Qt::Key_Tab:
        return moveTo(index + 1);
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        return moveTo(index - 1);
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Up steps with 1 and Down with 0.
        const int direction = event->key() == Qt::Key_Up ? 1 : 0;
        if (entry == m_main->EdtEnPrice()) {
            m_main->uUDEnPrice()->Step(direction);
            // A stepped price counts as typed, switching the mode to specified price.
            PriceTyped();
            return true;
        }
        if (entry == m_main->edtEnNumber()) {
            m_main->uUDNumber()->Step(direction);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// --- QuotePanelLink ---

bool actBussOrderPanel::IsFastOrderWindowActive() const
{
    // The fast order window counts as active only in styles 1 and 2 and only while a fast panel is
    // registered.
    return m_fields.panelStyle() != 0 && m_fields.fastPanel();
}

void actBussOrderPanel::ShowFastOrderQuote(const FastOrderQuote &quote)
{
    if (OrderPanelView *fast = m_fields.fastPanel())
        fast->showQuote(quote);
}

bool actBussOrderPanel::IsPriceFollowing() const
{
    return m_fields.PanelPriceMode() == OrderIntent::FollowPrice;
}

double actBussOrderPanel::OverPriceOffset(const QString &instrument, char direction) const
{
    // Follow-price updates use their own offset range, separate from the quote-fill and
    // position-fill ranges.
    return m_context.engine.OverPriceOffset(instrument, direction, actOrder::RangeFollowPrice);
}

void actBussOrderPanel::EnterPanelPrice(const QString &price)
{
    OrderPanelView *panel = m_fields.writePanel();
    if (!panel)
        return;
    panel->setPriceText(price);
    // When the price field has focus, the entry handling is rerun so the limit hint, stepper and
    // selection match the new price.
    if (panel->hasFocus(OrderPanelView::Field::Price))
        FieldEntered(OrderPanelView::Field::Price);
}

} // namespace velmora
