/*
 * Reads the "Login" section into these settings; each key missing from the file keeps the value of
 * a default-constructed LoginSettings.
 */
#include "session/LoginSettings.h"

#include "config/IniFile.h"

namespace velmora {

void LoginSettings::load(const IniFile &ini)
{
    const QString section = QString::fromLatin1(Section);
    const LoginSettings defaults;
    defaultOperatorPassword = ini.value(section, QStringLiteral("DefaultOperatorPassword"),
                                        defaults.defaultOperatorPassword);
    // An entry that is present but empty would leave no usable operator password, so the built-in
    // default is restored.
    if (defaultOperatorPassword.isEmpty())
        defaultOperatorPassword = defaults.defaultOperatorPassword;
    addressType = ini.intValue(section, QStringLiteral("AddrType"), defaults.addressType);
}

} // namespace velmora
