/*
 * Maps the quote grid's fields to keys of one section, the three cell styles sharing one field
 * list under different prefixes. The same visitor serves load with a SectionReader and save with a
 * SectionWriter, so both sides use identical keys.
 */
#include "config/MarketStyle.h"

#include "config/SettingsFields.h"

namespace velmora {

namespace {

void visitFont(const QString &prefix, auto &f, const auto &v)
{
    const auto key = [&prefix](const char *suffix) {
        // Builds the key as Latin-1 bytes, so prefix "Title" and "Name" give "TitleName". Each
        // QByteArray lives to the end of its full expression, so constData() stays valid for that
        // one v call but must not be kept past it.
        return (prefix + QString::fromLatin1(suffix)).toLatin1();
    };
    v.text(key("Name").constData(), f.name);
    v.number(key("Size").constData(), f.size);
    v.number(key("BackColor").constData(), f.backColor);
    v.number(key("TextColor").constData(), f.textColor);
    v.flag(key("FontBold").constData(), f.bold);
    v.flag(key("FontItalic").constData(), f.italic);
}

void visitCommon(auto &s, const auto &v)
{
    v.number("ColorUp", s.colorUp);
    v.number("ColorDown", s.colorDown);
    v.number("ColorChange", s.colorChange);
    v.flag("ChgBackGround", s.chgBackGround);
    v.number("SelectFrameColor", s.selectFrameColor);
    visitFont(QStringLiteral("Title"), s.title, v);
    visitFont(QStringLiteral("Instrument"), s.instrument, v);
    visitFont(QStringLiteral("Market"), s.market, v);
}

} // namespace

void MarketStyle::load(const IniFile &ini)
{
    const detail::SectionReader reader(ini, QString::fromLatin1(Section));
    visitCommon(*this, reader);
}

void MarketStyle::save(IniFile &ini) const
{
    visitCommon(*this, detail::SectionWriter(ini, QString::fromLatin1(Section)));
}

} // namespace velmora
