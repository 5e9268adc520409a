#pragma once

#include <QString>

namespace velmora {

// Every message box and confirmation dialog of the terminal goes through one Prompter, so
// windows can be driven in tests without a modal window (ScriptedPrompter) and shown for real
// in the program (WidgetPrompter). All calls are made on the GUI thread.
class Prompter
{
public:
    // Answer of a dialog that carries a "下次不提示" (do not ask again) box.
    struct Answer
    {
        bool ok = false;
        bool dontAskAgain = false;
    };

    static constexpr const char *InformationCaption = "信息提示";
    static constexpr const char *ErrorCaption = "错误信息";

    virtual ~Prompter() = default;

    // Information box; an empty caption gives "信息提示".
    virtual void information(const QString &text, const QString &caption = {}) = 0;
    // Error box; an empty caption gives "错误信息".
    virtual void error(const QString &text, const QString &caption = {}) = 0;
    // OK/Cancel question; true for OK. An empty caption gives "信息提示".
    virtual bool okCancel(const QString &text, const QString &caption = {}) = 0;
    // Yes/No question; true for Yes. An empty caption gives "信息提示".
    virtual bool yesNo(const QString &text, const QString &caption = {}) = 0;
    // Confirmation of an order list: long scrollable text, 确定/取消 and "下次不提示".
    // An empty caption gives "系统信息".
    virtual Answer orderList(const QString &text, const QString &caption = {}) = 0;
    // Cancel message dialog "系统提示": short centred text, 确定(&O)/取消(&C) and "下次不提示".
    virtual Answer cancelDialog(const QString &text) = 0;
};

} // namespace velmora
