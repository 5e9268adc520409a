#pragma once

#include "services/ServiceNotice.h"

#include <QString>

#include <functional>

namespace velmora {

// The operator password of this terminal, changed locally from "修改操作员密码": only its hash
// (line 1 of "velmora.dat") changes.
class OperatorPassword
{
public:
    enum class Outcome { Changed, NewMissing, ConfirmMissing, Mismatch, OldWrong, SaveFailed };

    // `matchesOld` compares the hash of a typed text with the hash in use (an empty text never
    // matches); `store` hashes and writes the new password, false when it could not be saved.
    OperatorPassword(std::function<bool(const QString &)> matchesOld,
                     std::function<bool(const QString &)> store);

    Outcome change(const QString &oldPassword, const QString &newPassword,
                   const QString &confirmPassword) const;
    static ServiceNotice notice(Outcome outcome);

private:
    std::function<bool(const QString &)> m_matchesOld;
    std::function<bool(const QString &)> m_store;
};

} // namespace velmora
