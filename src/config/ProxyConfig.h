#pragma once

#include <QString>

namespace velmora {

class IniFile;

// Section "Proxy" of "BaseConfig.ini": the SOCKS proxy of the library's connections.
// Loaded by the login window; written when a login succeeds. The password is stored as
// typed (the file keeps its format), so BaseConfig.ini is written owner-only when it holds one.
struct ProxyConfig
{
    static constexpr const char *Section = "Proxy";

    bool proxyActive = false;
    QString proxyType; // "socks4", "socks4a" or "socks5"
    QString proxyAddr;
    int proxyPort = 0;
    QString proxyUser;
    QString proxyPass;

    // The other five keys are read only when "proxyactive" is on.
    void load(const IniFile &ini);
    // Writes all six keys.
    void save(IniFile &ini) const;

    bool operator==(const ProxyConfig &) const = default;
};

} // namespace velmora
