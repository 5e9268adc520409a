#pragma once

#include <QString>

namespace velmora {

class Prompter;
struct Settings;

// The confirmation dialogs of the order engine. A ticked "下次不提示" switches off the setting
// that made the dialog appear, so the next action of that kind proceeds silently.
class OrderAsk
{
public:
    // Modes of the order list confirmation and of the cancel message dialog.
    enum Mode {
        PanelOrder = 0,           // ConfirmBeforeOrder
        CancelFromMenu = 1,       // ConfirmBeforeCancelOrder
        FastOrder = 4,            // FastConfirmBeforeOrder
        FastCancel = 5,           // FastConfirmBeforeCancelOrder
        QuoteDoubleClick = 10,    // ConfirmBeforeMouseDbQuoteOrder
        PositionDoubleClick = 11, // ConfirmBeforeMouseDbPosOrder
        ModifyOrder = 12,         // ConfirmUpdateOrder (cancel message dialog only)
    };

    // The order list dialog (an empty caption gives "系统信息"): true only for 确定. With
    // "下次不提示" ticked the mode's setting is switched off. No prompter: not OK.
    static bool AskOrderList(Prompter *prompter, Settings &settings, const QString &text,
                             const QString &caption, int mode);
    // The cancel message dialog "系统提示": true only for 确定(&O); then the setting of modes
    // 1, 5 and 12 becomes the opposite of the "下次不提示" box.
    static bool AskCancel(Prompter *prompter, Settings &settings, const QString &text, int mode);

    // The setting of an order list mode, switched off; false for a mode without one.
    static bool SwitchOffOrderListSetting(Settings &settings, int mode);
    // The setting of a cancel dialog mode set to `on`; false for a mode without one.
    static bool SetCancelSetting(Settings &settings, int mode, bool on);
};

} // namespace velmora
