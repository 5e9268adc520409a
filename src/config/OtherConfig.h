#pragma once

#include <QString>

namespace velmora {

class IniFile;

// Section "Other" of "BaseConfig.ini". Not written at shutdown: the login writes
// "ActiveMarket" (saveActiveMarket()); the other keys are only ever read.
struct OtherConfig
{
    static constexpr const char *Section = "Other";

    int activeMarket = 0; // index of the market address entry last used at login
    bool showMenuSettQuery = true;
    bool showMenuMarginMonitor = true;
    // The operator sets the monitoring centre's real key-login address in BaseConfig.ini.
    QString urlMarginMonitor = QStringLiteral("https://margin-monitor.invalid/loginByKey.do");

    void load(const IniFile &ini);
    void save(IniFile &ini) const;
    void saveActiveMarket(IniFile &ini) const;

    bool operator==(const OtherConfig &) const = default;
};

} // namespace velmora
