#pragma once

#include "core/road/RequestRoad.h"
#include "services/ServiceNotice.h"

#include <QString>

#include <functional>

namespace velmora {

// An account's trading or fund password changed at the broker from the window "密码修改".
class PasswordChange
{
public:
    enum class Kind { Trading, Fund };

    struct Form
    {
        QString accountId;
        QString oldPassword;
        QString newPassword;
        QString confirmPassword;
    };

    // The first failed check; `mismatch` when the new password and its confirmation differ
    // (the window clears both and focuses the new one).
    struct Refusal
    {
        QString text;
        bool mismatch = false;
        bool refused() const { return !text.isEmpty(); }
    };

    static QString title(Kind kind);
    static Refusal check(const Form &form,
                         const std::function<bool(const QString &)> &accountExists);
    // The library's kind of password.
    static PasswordKind libraryKind(Kind kind)
    {
        return kind == Kind::Trading ? PasswordKind::Trading : PasswordKind::Fund;
    }
    static QString sendFailedText() { return QStringLiteral("修改密码信息发送失败!请返回重试"); }

    // The broker's answer (empty text: success) as the operator sees it: in the window while it
    // is visible (closing it on success), otherwise on the event line.
    static ServiceNotice answer(Kind kind, const QString &errorText, bool windowExists,
                                bool windowVisible);
};

} // namespace velmora
