/*
 * Keeps the quote style editor's working state and converts it to and from MarketStyle. The
 * constructor reads the four colours, the highlight flag and three font looks from the settings;
 * the setters change one colour or one part's look, reaching the look through lookOf. applyPreset
 * overwrites all of it from the Presets table. result turns the looks back into stored font
 * styles, and styleSet feeds that result to QuoteStyleSet::ApplyMarketStyle; nothing is written to
 * disk here.
 */
#include "forms/QuoteStyleEditorPlan.h"

#include "forms/StyleQuestions.h"
#include "market/QuoteStyleSet.h"

#include <QFontInfo>

#include <array>

namespace velmora {

namespace {

// A size of 0 or less keeps the default point size of a QFont built from the name.
QFont fontOf(const MarketStyle::FontStyle &style)
{
    QFont font(style.name);
    if (style.size > 0)
        font.setPointSize(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

MarketStyle::FontStyle storedStyle(const QuoteStyleEditorPlan::Look &look)
{
    MarketStyle::FontStyle style;
    // The requested family is stored, not the face the system matched.
    style.name = look.font.family();
    // pointSize is -1 for a font sized in pixels, and then the default FontStyle size is stored
    // instead.
    style.size = look.font.pointSize() > 0 ? look.font.pointSize() : MarketStyle::FontStyle{}.size;
    style.backColor = look.backColor;
    style.textColor = look.textColor;
    style.bold = look.font.bold();
    style.italic = look.font.italic();
    return style;
}

// Every preset font is bold and not italic.
QFont presetFont(const QString &family, int size)
{
    QFont font(family);
    font.setPointSize(size);
    font.setBold(true);
    return font;
}

// Colours held as MarketStyle stores them, BGR or a negative system colour.
struct Preset
{
    int rise;
    int fall;
    int change;
    int frame;
    int text;       // of all three looks
    int background; // of content and instrument column
    int titleBackground;
};

// The two schemes: light text on black with a green title, or black on the active border.
constexpr std::array<Preset, 2> Presets = {{
    {0x00FF00, 0x0000FF, 0xFFFFFF, 0x00FFFF, 0xFFFFFF, 0, 0x8000},
    {0x008000, 0x0000FF, 0xFFFFFF, 0x00FFFF, 0, QuoteStyleEditorPlan::ActiveBorder,
     QuoteStyleEditorPlan::ActiveBorder},
}};

} // namespace

QStringList QuoteStyleEditorPlan::presetNames()
{
    return {QStringLiteral("默认风格方案一"), QStringLiteral("默认风格方案二")};
}

QString QuoteStyleEditorPlan::fontCaption(const QFont &font)
{
    return StyleQuestions::fontCaption(font);
}

QString QuoteStyleEditorPlan::demoCaption(Part part, const QFont &font)
{
    QString prefix;
    switch (part) {
    case Part::Market:
        prefix = QStringLiteral("内容 ");
        break;
    case Part::Title:
        prefix = QStringLiteral("标题 ");
        break;
    case Part::Instrument:
        prefix = QStringLiteral("合约 ");
        break;
    }
    // the face drawn, as on the font button
    const QFontInfo used(font);
    return prefix + QStringLiteral("%1 %2").arg(used.family()).arg(font.pointSize());
}

int QuoteStyleEditorPlan::demoStyle(int column, int row)
{
    static constexpr std::array<int, 4> Cycle = {QuoteStyleSet::csContent, QuoteStyleSet::csHeYueUp,
                                                 QuoteStyleSet::csHeYueDown,
                                                 QuoteStyleSet::csHeYueChange};
    // A negative column or row gives -1.
    if (column < 0 || row < 0)
        return -1;
    // The style follows column plus row modulo 4, e.g. column 1, row 2 gives index 3 (change), and
    // column 2, row 2 gives 0 (content), so each diagonal shares one style.
    return Cycle[std::size_t((column + row) % int(Cycle.size()))];
}

QuoteStyleEditorPlan::QuoteStyleEditorPlan(const MarketStyle &settings)
    : m_rise(settings.colorUp), m_fall(settings.colorDown), m_change(settings.colorChange),
      m_frame(settings.selectFrameColor),
      m_changeMarksBackground(settings.chgBackGround), m_market{fontOf(settings.market),
                                                                settings.market.textColor,
                                                                settings.market.backColor},
      m_title{fontOf(settings.title), settings.title.textColor, settings.title.backColor},
      m_instrument{fontOf(settings.instrument), settings.instrument.textColor,
                   settings.instrument.backColor}
{}

// Frame, and any value outside the enum, gives the frame colour.
int QuoteStyleEditorPlan::colour(Colour which) const
{
    switch (which) {
    case Colour::Rise:
        return m_rise;
    case Colour::Fall:
        return m_fall;
    case Colour::Change:
        return m_change;
    case Colour::Frame:
        break;
    }
    return m_frame;
}

void QuoteStyleEditorPlan::setColour(Colour which, int color)
{
    switch (which) {
    case Colour::Rise:
        m_rise = color;
        return;
    case Colour::Fall:
        m_fall = color;
        return;
    case Colour::Change:
        m_change = color;
        return;
    case Colour::Frame:
        m_frame = color;
        return;
    }
}

// An unchecking click is ignored, so one of the two boxes always stays checked.
void QuoteStyleEditorPlan::clickTextHighlight(bool checked)
{
    if (checked)
        m_changeMarksBackground = false;
}

void QuoteStyleEditorPlan::clickBackgroundHighlight(bool checked)
{
    if (checked)
        m_changeMarksBackground = true;
}

// Templated on Self so one switch serves both the const and non-const callers: a const plan yields
// a const Look. Market, and any value outside the enum, gives the content look.
template<class Self>
auto &QuoteStyleEditorPlan::lookOf(Self &self, Part part)
{
    switch (part) {
    case Part::Title:
        return self.m_title;
    case Part::Instrument:
        return self.m_instrument;
    case Part::Market:
        break;
    }
    return self.m_market;
}

const QuoteStyleEditorPlan::Look &QuoteStyleEditorPlan::look(Part part) const
{
    return lookOf(*this, part);
}

void QuoteStyleEditorPlan::setFont(Part part, const QFont &font)
{
    lookOf(*this, part).font = font;
}

void QuoteStyleEditorPlan::setTextColor(Part part, int color)
{
    lookOf(*this, part).textColor = color;
}

void QuoteStyleEditorPlan::setBackColor(Part part, int color)
{
    lookOf(*this, part).backColor = color;
}

// A one-time copy of the font and both colours; later content changes do not follow. Copying the
// content onto itself is skipped.
void QuoteStyleEditorPlan::copyContentTo(Part part)
{
    if (part != Part::Market)
        lookOf(*this, part) = m_market;
}

bool QuoteStyleEditorPlan::applyPreset(int index)
{
    // An index outside 0..1 changes nothing.
    if (index < 0 || index >= int(Presets.size()))
        return false;
    const Preset &preset = Presets[std::size_t(index)];
    m_rise = preset.rise;
    m_fall = preset.fall;
    m_change = preset.change;
    m_frame = preset.frame;
    m_changeMarksBackground = false; // "变动文字高亮" in both
    m_market = {presetFont(QStringLiteral("Arial"), 12), preset.text, preset.background};
    // The instrument column gets exactly the content look; the title differs in font (14 points)
    // and background.
    m_instrument = m_market;
    m_title = {presetFont(QStringLiteral("新宋体"), 14), preset.text, preset.titleBackground};
    return true;
}

MarketStyle QuoteStyleEditorPlan::result() const
{
    // Starts from a default MarketStyle, so any field not set below keeps its default value.
    MarketStyle style;
    style.colorUp = m_rise;
    style.colorDown = m_fall;
    style.colorChange = m_change;
    style.chgBackGround = m_changeMarksBackground;
    style.selectFrameColor = m_frame;
    style.title = storedStyle(m_title);
    style.instrument = storedStyle(m_instrument);
    style.market = storedStyle(m_market);
    return style;
}

QuoteStyleSet QuoteStyleEditorPlan::styleSet() const
{
    QuoteStyleSet styles;
    // A fresh set is built from result() on each call.
    styles.ApplyMarketStyle(result());
    return styles;
}

} // namespace velmora
