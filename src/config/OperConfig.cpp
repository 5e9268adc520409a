/*
 * Binds the seven order-splitting and batch options to their keys in section OperConfig; load and
 * save pass the same visitor a reader or a writer.
 */
#include "config/OperConfig.h"

#include "config/SettingsFields.h"

namespace velmora {

namespace {

void visitOperConfig(auto &c, const auto &v)
{
    v.flag("SplitActive", c.splitActive);
    // Key spellings such as "tSplit" and "intVolume" are written exactly as given here.
    v.number("tSplit", c.tSplit);
    v.number("intVolume", c.intVolume);
    v.number("intTimes", c.intTimes);
    v.number("calcVolumeDecimal", c.calcVolumeDecimal);
    v.flag("marketPriceShow", c.marketPriceShow);
    v.flag("orderBatchActive", c.orderBatchActive);
}

} // namespace

void OperConfig::load(const IniFile &ini)
{
    visitOperConfig(*this, detail::SectionReader(ini, QString::fromLatin1(Section)));
}

void OperConfig::save(IniFile &ini) const
{
    visitOperConfig(*this, detail::SectionWriter(ini, QString::fromLatin1(Section)));
}

} // namespace velmora
