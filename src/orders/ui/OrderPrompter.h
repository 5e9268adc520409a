#pragma once

#include "session/WidgetPrompter.h"

namespace velmora {

// The program's Prompter with the order engine's own confirmation dialogs: TFrmMsgDlg for
// order lists and TFmCancelMsg for single cancels. Plain boxes as WidgetPrompter.
class OrderPrompter : public WidgetPrompter
{
public:
    using WidgetPrompter::WidgetPrompter;

    Answer orderList(const QString &text, const QString &caption = {}) override;
    Answer cancelDialog(const QString &text) override;
};

} // namespace velmora
