/*
 * Turns key presses and double clicks on the quote and position grids into cancels, quick orders,
 * quick closes and dock-panel switches. KeyDown is the entry: it maps keypad digits, then runs
 * QuickOrderKeys and PanelTabKeys. Orders are priced from market data plus the engine's over-price
 * offset, checked with PriceIsRight, then handed to SubmitQuickOrder or SubmitQuickClose. Every
 * path reads the shared Settings, and the LockState check turns every entry into a no-op while
 * locked. Errors and notices go through the Prompter.
 */
#include "forms/HotKeyDispatch.h"

#include "config/Settings.h"
#include "controls/VirtualKeyTable.h"
#include "core/road/LockState.h"
#include "gateway/TThostControl.h"
#include "gateway/ThostRecords.h"
#include "market/DataDictionary.h"
#include "market/TEleInstrument.h"
#include "orders/actOrder.h"
#include "session/Prompter.h"

namespace velmora {

namespace {

// Wraps one Latin-1 code character, such as a direction '0' or '1', as the one-character text the
// engine calls take.
QString codeText(char code)
{
    return QString(QLatin1Char(code));
}

// The tab keys in the order PanelTabKeys compares them.
constexpr int HotKeyConfig::TabKeys::*kTabKeys[HotKeyDispatch::PanelCount] = {
    &HotKeyConfig::TabKeys::position,   &HotKeyConfig::TabKeys::trade,
    &HotKeyConfig::TabKeys::order,      &HotKeyConfig::TabKeys::notTrade,
    &HotKeyConfig::TabKeys::instrument, &HotKeyConfig::TabKeys::account,
    &HotKeyConfig::TabKeys::parked,     &HotKeyConfig::TabKeys::notTradeProcess,
};

} // namespace

// Only references are kept, so the targets and the lock state must outlive this object.
HotKeyDispatch::HotKeyDispatch(Services services, Targets &targets, const LockState &lock)
    : m_services(services), m_targets(targets), m_lock(lock)
{}

bool HotKeyDispatch::locked() const
{
    return m_lock.locked();
}

// An empty result is taken by the callers as an unknown instrument.
QString HotKeyDispatch::canonical(const QString &instrument) const
{
    return m_services.instruments.InstrumentCode(instrument.trimmed());
}

double HotKeyDispatch::marketPrice(const QString &instrument, char kind) const
{
    const double price = m_services.control.getPriceFromMarketData(instrument, kind);
    // A price at or above kNoValue counts as no price and yields 0.
    return price < kNoValue ? price : 0.0;
}

void HotKeyDispatch::error(const QString &text, const QString &title)
{
    m_services.prompter.error(text, title);
}

void HotKeyDispatch::information(const QString &text)
{
    m_services.prompter.information(text);
}

int HotKeyDispatch::ShortcutValue(int code, Qt::KeyboardModifiers modifiers)
{
    int value = code;
    // Each held modifier adds its VirtualKeyTable bit unless the key is that modifier's own code
    // (16, 17 or 18 as paired here). For example, Ctrl with code c stores c + Ctrl, while Ctrl
    // alone stays 17.
    if ((modifiers & Qt::ShiftModifier) && code != 16)
        value += VirtualKeyTable::Shift;
    if ((modifiers & Qt::ControlModifier) && code != 17)
        value += VirtualKeyTable::Ctrl;
    if ((modifiers & Qt::AltModifier) && code != 18)
        value += VirtualKeyTable::Alt;
    return value;
}

int HotKeyDispatch::TabKey(const HotKeyConfig::TabKeys &keys, Panel panel)
{
    // An out-of-range panel yields 0, the value meaning no key.
    return panel >= 0 && panel < PanelCount ? keys.*kTabKeys[panel] : 0;
}

QString HotKeyDispatch::PanelCaption(const QString &baseCaption, int key)
{
    const QString keyText = VirtualKeyTable::ShortcutText(key);
    return keyText.isEmpty() ? baseCaption : QStringLiteral("%1(%2)").arg(baseCaption, keyText);
}

bool HotKeyDispatch::KeyDown(int code, Qt::KeyboardModifiers modifiers)
{
    if (code == 0 || locked())
        return false;
    code = VirtualKeyTable::MainDigit(code);
    // Both handlers always run, without short-circuiting, so a key bound to both a quick order and
    // a panel does both.
    const bool quick = QuickOrderKeys(code);
    const bool tab = PanelTabKeys(code, modifiers);
    return quick || tab;
}

bool HotKeyDispatch::PanelTabKeys(int code, Qt::KeyboardModifiers modifiers)
{
    const int value = ShortcutValue(code, modifiers);
    const HotKeyConfig::TabKeys &keys = m_services.settings.hotKeys.tabKeys;
    for (int panel = 0; panel < PanelCount; ++panel) {
        // A zero key never matches, and the first panel in enum order wins.
        if (keys.*kTabKeys[panel] != 0 && keys.*kTabKeys[panel] == value) {
            m_targets.showPanel(Panel(panel));
            return true;
        }
    }
    return false;
}

bool HotKeyDispatch::QuickOrderKeys(int code)
{
    if (code == 0 || locked() || !m_targets.fastChecked())
        return false;
    const HotKeyConfig &keys = m_services.settings.hotKeys;
    const HotKeyConfig::CancelKeys &cancel = keys.cancelKeys;
    // Read before any cancel runs, so a selected-row cancel by the same key does not change the
    // check below.
    const bool empty = m_targets.pendingEmpty();
    bool acted = false;

    // The selected-row cancel runs even with nothing pending and does not end the handling.
    if (code == cancel.selKeyCode) {
        m_targets.cancelSelected();
        acted = true;
    }
    // With nothing pending, a cancel key ends the handling: a key that also sends an order
    // must not send it then.
    const std::pair<int, void (Targets::*)()> pendingCancels[] = {
        {cancel.allKeyCode, &Targets::cancelAll},
        {cancel.firstKeyCode, &Targets::cancelOldest},
        {cancel.lastKeyCode, &Targets::cancelNewest},
    };
    // A key bound to several of these cancels runs each of them in table order.
    for (const auto &[key, job] : pendingCancels) {
        if (code != key)
            continue;
        if (empty)
            return true;
        (m_targets.*job)();
        acted = true;
    }

    const QString row = m_targets.focusedQuoteInstrument().trimmed();
    // No focused row, or a "-" row, sends nothing, but a cancel above still reports the key as
    // handled.
    if (row.isEmpty() || row == QLatin1String("-"))
        return acted;
    const HotKeyConfig::OrderKeys &order = keys.orderKeys;
    char direction = 0;
    char kind = 0;
    // The first matching order key wins; its direction and price kind feed marketPrice and the
    // engine.
    if (code == order.sPriceBuy) {
        direction = '0';
        kind = '1';
    } else if (code == order.bPriceBuy) {
        direction = '0';
        kind = '0';
    } else if (code == order.bPriceSale) {
        direction = '1';
        kind = '0';
    } else if (code == order.sPriceSale) {
        direction = '1';
        kind = '1';
    } else if (code == order.nPriceBuy) {
        direction = '0';
        kind = 'L';
    } else if (code == order.nPriceSale) {
        direction = '1';
        kind = 'L';
    } else {
        return acted;
    }

    const QString account = m_targets.panelAccount().trimmed();
    if (account.isEmpty()) {
        error(QString::fromUtf8(EmptyAccountText));
        // True even on failure: the key is consumed once the user has been told.
        return true;
    }
    const QString stored = canonical(row);
    // Unlike the double clicks, an instrument the table does not know is still sent as the row's
    // trimmed text.
    const QString instrument = stored.isEmpty() ? row : stored;
    const double price =
        marketPrice(instrument, kind) +
        m_services.engine.OverPriceOffset(instrument, direction, actOrder::RangeFastOrder);
    if (!m_services.control.PriceIsRight(instrument, price)) {
        information(QString::fromUtf8(PriceLimitText));
        return true;
    }
    const Settings &settings = m_services.settings;
    // A fastKeyOrder of 1 sends offset "0"; any other value leaves the offset empty for the engine
    // to choose.
    const QString offset = settings.base.fastKeyOrder == 1 ? QStringLiteral("0") : QString();
    m_services.engine.SubmitQuickOrder(account, instrument, codeText(direction), offset,
                                       actOrder::HotKey, settings.base.fastConfirmBeforeOrder,
                                       price);
    return true;
}

void HotKeyDispatch::QuoteDoubleClick(const QString &instrument, char side, bool ctrlHeld)
{
    const HotKeyConfig::MouseDbQuoteOrder &mouse = m_services.settings.hotKeys.mouseDbQuoteOrder;
    if (locked() || !mouse.isSupportMouseDbQuoteOrder || (side != '0' && side != '1'))
        return;
    const QString account = m_targets.panelAccount().trimmed();
    if (account.isEmpty()) {
        error(QString::fromUtf8(EmptyAccountText));
        return;
    }
    const QString code = canonical(instrument);
    if (code.isEmpty())
        return;
    // Same side: a bid-side click buys; reversed: it sells.
    bool buy = (side == '0') == (mouse.mouseDbQuoteOrderDirection == 0);
    // For example, with direction setting 0 a bid click ('0') buys; with the allow-Ctrl setting at
    // 1, Ctrl held makes it sell.
    if (mouse.allowCtrlChangeDirectionByMouseDbQuote == 1 && ctrlHeld)
        buy = !buy;
    const char direction = buy ? '0' : '1';
    const double price =
        marketPrice(code, side) +
        m_services.engine.OverPriceOffset(code, direction, actOrder::RangeQuoteDoubleClick);
    if (!m_services.control.PriceIsRight(code, price)) {
        error(QString::fromUtf8(PriceLimitText), QStringLiteral("错误"));
        return;
    }
    const QString offset = mouse.mouseDbQuoteOrderOffset == 1 ? QStringLiteral("0") : QString();
    m_services.engine.SubmitQuickOrder(account, code, codeText(direction), offset,
                                       actOrder::QuoteDoubleClick,
                                       mouse.confirmBeforeMouseDbQuoteOrder != 0, price);
}

void HotKeyDispatch::PositionDoubleClick(const QString &account, const QString &direction,
                                         const QString &hedge, const QString &instrument)
{
    const HotKeyConfig::MouseDbPosOrder &mouse = m_services.settings.hotKeys.mouseDbPosOrder;
    if (locked() || !mouse.isSupportMouseDbPosOrder || account.trimmed().isEmpty())
        return;
    // Rows of accounts not in the account list are ignored.
    if (!m_targets.accountListed(account.trimmed()))
        return;
    // A long position closes by selling at the bid, any other by buying at the ask.
    const bool sell = direction.trimmed() == QStringLiteral("买");
    const char closeDirection = sell ? '1' : '0';
    const char side = sell ? '0' : '1';
    QString hedgeCode = hedge.trimmed();
    // The row may hold the hedge code itself or its text; text goes through HedgeFlagText, and an
    // empty result stops the close.
    if (hedgeCode != QLatin1String("1") && hedgeCode != QLatin1String("2") &&
        hedgeCode != QLatin1String("3"))
        hedgeCode = HedgeFlagText(hedgeCode);
    const QString code = canonical(instrument);
    if (code.isEmpty() || hedgeCode.isEmpty())
        return;

    // The position's offset is asked for by account, hedge code, instrument and close direction.
    const char offset = m_services.control.GetOffsetFlagByFilter(
        account.trimmed(), hedgeCode.at(0).toLatin1(), code, closeDirection);
    if (offset == '0' || offset == ' ' || offset == 0)
        return; // nothing to close

    double price = 0.0;
    if (mouse.orderPriceType == 1) {
        // Price type 1 takes a market price with no offset and no limit check. Type 0 adds the
        // offset and checks the limits. Any other type sends nothing.
        price = marketPrice(code, sell ? 'W' : 'U');
    } else if (mouse.orderPriceType == 0) {
        price = marketPrice(code, side) +
                m_services.engine.OverPriceOffset(code, closeDirection,
                                                  actOrder::RangePositionDoubleClick);
        if (!m_services.control.PriceIsRight(code, price)) {
            information(QString::fromUtf8(PriceLimitText));
            return;
        }
    } else {
        return;
    }
    m_services.engine.SubmitQuickClose(account.trimmed(), code, codeText(closeDirection),
                                       codeText(offset), actOrder::PositionDoubleClick,
                                       mouse.confirmBeforeMouseDbPosOrder != 0, price, hedgeCode);
}

} // namespace velmora
