/*
 * Maps each of the thirteen tables to the section of the same name and runs one field list over
 * it. visitListStyles takes either a SectionReader or a SectionWriter, so reading and writing
 * always use the same keys. load() and save() walk the tables in enum order.
 */
#include "config/ListStyles.h"

#include "config/SettingsFields.h"

namespace velmora {

namespace {

// Indexed by Table; the order must match the enum, or a table would read and write another table's
// section.
constexpr const char *SectionNames[ListStyles::TableCount] = {
    "Order",         "NotTrade",     "TradeDetail", "TradeTotal", "PositionDetail",
    "PositionTotal", "PositionComb", "Instrument",  "Parked",     "ParkedCancel",
    "Money",         "OrderProcess", "All"};

void visitListStyles(auto &s, const auto &v)
{
    v.number("HeaderFontstyle", s.headerFontstyle);
    v.text("HeaderFontName", s.headerFontName);
    v.number("HeaderFontSize", s.headerFontSize);
    v.number("HeaderBackColor", s.headerBackColor);
    v.number("HeaderFrontColor", s.headerFrontColor);
    v.number("Fontstyle", s.fontstyle);
    v.text("FontName", s.fontName);
    v.number("FontSize", s.fontSize);
    v.number("BackColor", s.backColor);
    v.number("FrontColor", s.frontColor);
    v.number("SingleLineColor", s.singleLineColor);
    v.number("DoubleLineColor", s.doubleLineColor);
    v.number("FrameColor", s.frameColor);
    v.flag("IsShowLine", s.isShowLine);
}

} // namespace

QString ListStyles::sectionName(Table table)
{
    // table must be below TableCount, since TableCount itself would index past the array.
    return QString::fromLatin1(SectionNames[table]);
}

void ListStyles::load(const IniFile &ini)
{
    for (int t = 0; t < TableCount; ++t)
        visitListStyles(styles[t], detail::SectionReader(ini, sectionName(Table(t))));
}

void ListStyles::save(IniFile &ini) const
{
    for (int t = 0; t < TableCount; ++t)
        visitListStyles(styles[t], detail::SectionWriter(ini, sectionName(Table(t))));
}

} // namespace velmora
