/*
 * Changes the terminal's operator password through two injected functions, one comparing a typed
 * old password and one storing the new one, and maps each outcome to a notice. change checks the
 * typed fields before it consults the stored hash, and calls the store function only after the old
 * password has matched, so a refused change never writes anything.
 */
#include "services/OperatorPassword.h"

namespace velmora {

OperatorPassword::OperatorPassword(std::function<bool(const QString &)> matchesOld,
                                   std::function<bool(const QString &)> store)
    : m_matchesOld(std::move(matchesOld)), m_store(std::move(store))
{}

OperatorPassword::Outcome OperatorPassword::change(const QString &oldPassword,
                                                   const QString &newPassword,
                                                   const QString &confirmPassword) const
{
    // The empty and mismatch checks come first, so a typing slip is reported without comparing the
    // old password at all.
    if (newPassword.isEmpty())
        return Outcome::NewMissing;
    if (confirmPassword.isEmpty())
        return Outcome::ConfirmMissing;
    if (newPassword != confirmPassword)
        return Outcome::Mismatch;
    // An absent function counts as a wrong old password, and an absent store as a failed save.
    if (!m_matchesOld || !m_matchesOld(oldPassword))
        return Outcome::OldWrong;
    if (!m_store || !m_store(newPassword))
        return Outcome::SaveFailed;
    return Outcome::Changed;
}

ServiceNotice OperatorPassword::notice(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Changed: {
        // Only success closes the window; on every refusal it stays open so the operator can
        // retype.
        ServiceNotice notice = ServiceNotice::information(QStringLiteral("操作员密码修改成功"));
        notice.closeWindow = true;
        return notice;
    }
    case Outcome::NewMissing:
        return ServiceNotice::information(QStringLiteral("请输入新密码"));
    case Outcome::ConfirmMissing:
        return ServiceNotice::information(QStringLiteral("请输入确认密码"));
    case Outcome::Mismatch:
        return ServiceNotice::error(QStringLiteral("两次输入的新密码不相同,请返回重新设置"));
    case Outcome::OldWrong:
        return ServiceNotice::error(QStringLiteral("原密码输入错误，请重新输入"));
    case Outcome::SaveFailed:
        return ServiceNotice::error(QStringLiteral("操作员密码保存失败, 原密码仍然有效"));
    }
    // Reached only by an Outcome value outside the listed ones, giving Show::Nothing.
    return {};
}

} // namespace velmora
