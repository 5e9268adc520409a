/*
 * Binds the four risk limits and their switches to keys of section Risk through one visitor, and
 * after loading clamps each limit into a usable range.
 */
#include "config/RiskConfig.h"

#include "config/SettingsFields.h"

#include <algorithm>

namespace velmora {

namespace {

void visitRiskConfig(auto &c, const auto &v)
{
    v.flag("MaxLotsActive", c.maxLotsActive);
    v.number("MaxLots", c.maxLots);
    v.flag("OrderRateActive", c.orderRateActive);
    v.number("MaxOrdersPerSecond", c.maxOrdersPerSecond);
    v.flag("DuplicateGuardActive", c.duplicateGuardActive);
    v.number("DuplicateGuardMs", c.duplicateGuardMs);
    v.flag("PriceBandActive", c.priceBandActive);
    v.number("PriceBandTicks", c.priceBandTicks);
}

} // namespace

void RiskConfig::load(const IniFile &ini)
{
    visitRiskConfig(*this, detail::SectionReader(ini, QString::fromLatin1(Section)));
    // A hand-edited file must not turn a limit into "refuse everything".
    maxLots = std::max(maxLots, 1);
    maxOrdersPerSecond = std::max(maxOrdersPerSecond, 1);
    duplicateGuardMs = std::max(duplicateGuardMs, 0);
    priceBandTicks = std::max(priceBandTicks, 0);
}

void RiskConfig::save(IniFile &ini) const
{
    visitRiskConfig(*this, detail::SectionWriter(ini, QString::fromLatin1(Section)));
}

} // namespace velmora
