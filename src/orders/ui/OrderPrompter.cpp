/*
 * Shows the order engine's confirmation dialogs modally over the prompter's owner window and turns
 * their result into a Prompter answer.
 */
#include "orders/ui/OrderPrompter.h"

#include "orders/ui/TFmCancelMsg.h"
#include "orders/ui/TFrmMsgDlg.h"

namespace velmora {

Prompter::Answer OrderPrompter::orderList(const QString &text, const QString &caption)
{
    TFrmMsgDlg dialog(owner());
    dialog.setText(text);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The don't-ask box counts only on acceptance, so cancelling with it ticked gives {false,
    // false}.
    return {ok, ok && dialog.dontAskAgain()};
}

Prompter::Answer OrderPrompter::cancelDialog(const QString &text)
{
    TFmCancelMsg dialog(owner());
    dialog.setText(text);
    const bool ok = dialog.exec() == QDialog::Accepted;
    return {ok, ok && dialog.dontAskAgain()};
}

} // namespace velmora
