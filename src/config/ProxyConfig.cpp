/*
 * Reads and writes the proxy switch and the five connection details of section Proxy.
 */
#include "config/ProxyConfig.h"

#include "config/SettingsFields.h"

namespace velmora {

namespace {

void visitDetails(auto &c, const auto &v)
{
    v.text("proxytype", c.proxyType);
    v.text("proxyaddr", c.proxyAddr);
    v.number("proxyport", c.proxyPort);
    v.text("proxyuser", c.proxyUser);
    v.text("proxypass", c.proxyPass);
}

} // namespace

void ProxyConfig::load(const IniFile &ini)
{
    const detail::SectionReader reader(ini, QString::fromLatin1(Section));
    reader.flag("proxyactive", proxyActive);
    // With the switch off, the details keep the values held, so the address of an inactive proxy
    // is not loaded.
    if (proxyActive)
        visitDetails(*this, reader);
}

void ProxyConfig::save(IniFile &ini) const
{
    const detail::SectionWriter writer(ini, QString::fromLatin1(Section));
    writer.flag("proxyactive", proxyActive);
    // The details are written even when the switch is off.
    visitDetails(*this, writer);
    // Any non-empty password marks the file owner-only; an empty password leaves that setting
    // untouched.
    if (!proxyPass.isEmpty())
        ini.setOwnerOnly(true);
}

} // namespace velmora
