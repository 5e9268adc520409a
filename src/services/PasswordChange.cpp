/*
 * Checks the trading or fund password form, in the window's order, and turns the broker's answer
 * into what the operator sees. check returns the first refusal with its text, marking a mismatched
 * confirmation separately. answer picks among a message box, an event line and the closing of the
 * window from whether the window exists and is visible.
 */
#include "services/PasswordChange.h"

namespace velmora {

QString PasswordChange::title(Kind kind)
{
    return kind == Kind::Trading ? QStringLiteral("交易密码修改") : QStringLiteral("资金密码修改");
}

PasswordChange::Refusal
PasswordChange::check(const Form &form, const std::function<bool(const QString &)> &accountExists)
{
    if (form.accountId.trimmed().isEmpty())
        return {QStringLiteral("请选择需要更改密码的账户")};
    if (!accountExists || !accountExists(form.accountId))
        return {QStringLiteral("选择账户错误, 此账户不可进行操作")};
    if (form.oldPassword.isEmpty())
        return {QStringLiteral("请输入原密码")};
    if (form.newPassword.isEmpty())
        return {QStringLiteral("请输入新密码")};
    if (form.confirmPassword.isEmpty())
        return {QStringLiteral("请输入确认密码")};
    // Only this refusal sets mismatch, so the window clears both new-password fields for this case
    // alone.
    if (form.newPassword != form.confirmPassword)
        return {QStringLiteral("两次输入的新密码不相同,请返回重新设置"), true};
    return {};
}

ServiceNotice PasswordChange::answer(Kind kind, const QString &errorText, bool windowExists,
                                     bool windowVisible)
{
    const bool trading = kind == Kind::Trading;
    const bool failed = !errorText.isEmpty();
    const QString success =
        trading ? QStringLiteral("交易账户密码修改成功") : QStringLiteral("资金账户密码修改成功");
    const QString retry = trading ? QStringLiteral("交易账户密码修改失败,请重新修改")
                                  : QStringLiteral("资金账户密码修改失败,请重新修改");
    // Visible window: a failure shows the broker's own text in an error box with a kind-specific
    // caption; success shows an information box and closes the window.
    if (windowExists && windowVisible) {
        if (failed)
            return ServiceNotice::error(errorText, trading
                                                       ? QStringLiteral("账户交易密码修改失败")
                                                       : QStringLiteral("资金账户密码修改失败"));
        ServiceNotice notice =
            ServiceNotice::information(success, trading ? QStringLiteral("账户交易密码修改成功")
                                                        : QStringLiteral("资金账户密码修改成功"));
        notice.closeWindow = true;
        return notice;
    }
    // The window exists but is hidden: the event line gets the fixed success or retry text, never
    // the broker's text.
    if (windowExists)
        return ServiceNotice::eventLine(failed ? retry : success, failed);
    // the main window alone: the trading answer shows the broker's own text
    if (failed)
        return ServiceNotice::eventLine(trading ? errorText : retry, true);
    return ServiceNotice::eventLine(success, false);
}

} // namespace velmora
