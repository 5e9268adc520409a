/*
 * Binds the four keys of section Other. save() writes all of them, while saveActiveMarket() writes
 * only ActiveMarket, so the other keys in the file stay as they are.
 */
#include "config/OtherConfig.h"

#include "config/SettingsFields.h"

namespace velmora {

namespace {

void visitOtherConfig(auto &c, const auto &v)
{
    v.number("ActiveMarket", c.activeMarket);
    v.flag("ShowMenuSettQuery", c.showMenuSettQuery);
    v.flag("ShowMenuMarginMonitor", c.showMenuMarginMonitor);
    v.text("UrlMarginMonitor", c.urlMarginMonitor);
}

} // namespace

void OtherConfig::load(const IniFile &ini)
{
    visitOtherConfig(*this, detail::SectionReader(ini, QString::fromLatin1(Section)));
}

void OtherConfig::save(IniFile &ini) const
{
    visitOtherConfig(*this, detail::SectionWriter(ini, QString::fromLatin1(Section)));
}

void OtherConfig::saveActiveMarket(IniFile &ini) const
{
    // A temporary writer over the same section; its key must match the one in visitOtherConfig.
    detail::SectionWriter(ini, QString::fromLatin1(Section)).number("ActiveMarket", activeMarket);
}

} // namespace velmora
