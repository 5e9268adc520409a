/*
 * Runs the two confirmation dialogs through the prompter and turns the "下次不提示" box into a settings
 * change. AskOrderList only ever switches a setting off, and only when the box is ticked.
 * AskCancel writes the setting on every 确定, so an unticked box turns it back on. A refused dialog
 * or a missing prompter leaves the settings untouched.
 */
#include "orders/OrderAsk.h"

#include "config/Settings.h"
#include "session/Prompter.h"

namespace velmora {

bool OrderAsk::AskOrderList(Prompter *prompter, Settings &settings, const QString &text,
                            const QString &caption, int mode)
{
    if (!prompter)
        return false;
    const Prompter::Answer answer = prompter->orderList(text, caption);
    if (!answer.ok)
        return false;
    // The switch's result is ignored: a mode with no order-list setting, such as ModifyOrder,
    // still answers OK.
    if (answer.dontAskAgain)
        SwitchOffOrderListSetting(settings, mode);
    return true;
}

bool OrderAsk::AskCancel(Prompter *prompter, Settings &settings, const QString &text, int mode)
{
    if (!prompter)
        return false;
    const Prompter::Answer answer = prompter->cancelDialog(text);
    if (!answer.ok)
        return false;
    // This runs for every mode. For modes other than 1, 5 and 12 nothing changes, and 确定 still
    // returns true.
    SetCancelSetting(settings, mode, !answer.dontAskAgain);
    return true;
}

bool OrderAsk::SwitchOffOrderListSetting(Settings &settings, int mode)
{
    switch (mode) {
    case PanelOrder:
        settings.base.confirmBeforeOrder = false;
        return true;
    case CancelFromMenu:
        settings.base.confirmBeforeCancelOrder = false;
        return true;
    case FastOrder:
        settings.base.fastConfirmBeforeOrder = false;
        return true;
    case FastCancel:
        settings.base.fastConfirmBeforeCancelOrder = false;
        return true;
    case QuoteDoubleClick:
        settings.hotKeys.mouseDbQuoteOrder.confirmBeforeMouseDbQuoteOrder = 0;
        return true;
    case PositionDoubleClick:
        settings.hotKeys.mouseDbPosOrder.confirmBeforeMouseDbPosOrder = 0;
        return true;
    default:
        return false;
    }
}

bool OrderAsk::SetCancelSetting(Settings &settings, int mode, bool on)
{
    switch (mode) {
    case CancelFromMenu:
        settings.base.confirmBeforeCancelOrder = on;
        return true;
    case FastCancel:
        settings.base.fastConfirmBeforeCancelOrder = on;
        return true;
    case ModifyOrder:
        settings.base.confirmUpdateOrder = on;
        return true;
    default:
        return false;
    }
}

} // namespace velmora
