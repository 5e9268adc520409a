#pragma once

#include <QString>

namespace velmora {

class IniFile;

// Section "Login" of "BaseConfig.ini": the installation's login constants. Read only; an
// installation sets them by editing the file.
struct LoginSettings
{
    static constexpr const char *Section = "Login";

    // The operator password in force while "velmora.dat" holds no password hash. Operators
    // are expected to replace it; it is only ever compared through its hash.
    QString defaultOperatorPassword = QStringLiteral("531642");
    // The address type of this installation (1, 2 or 3): only address book sections of this
    // type are offered and logged in to.
    int addressType = 1;

    void load(const IniFile &ini);

    bool operator==(const LoginSettings &) const = default;
};

} // namespace velmora
