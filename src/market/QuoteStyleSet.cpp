#include "market/QuoteStyleSet.h"

#include "config/MarketStyle.h"

#include <QGuiApplication>
#include <QPalette>

namespace velmora {

namespace {

// The stored system colours by their index (the low byte of a negative value), as the
// running style's palette names them.
QPalette::ColorRole systemRole(int index)
{
    switch (index) {
    case 5: // window
        return QPalette::Base;
    case 7: // menu text
    case 9: // caption text
        return QPalette::WindowText;
    case 8: // window text
        return QPalette::Text;
    case 12: // application workspace
    case 16: // button shadow
        return QPalette::Dark;
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 15: // button face
        return QPalette::Button;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 18:
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 21: // dark shadow
        return QPalette::Shadow;
    case 22: // 3-D light
        return QPalette::Midlight;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    case 10: // active border
    case 11: // inactive border
        return QPalette::Mid;
    default: // menus, captions, the desktop
        return QPalette::Window;
    }
}

} // namespace

QColor QuoteStyleSet::FromBgr(int bgr)
{
    if (bgr < 0) {
        // Without a GUI application (tools, tests of the models) the default palette stands in.
        const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette(Qt::lightGray);
        return QColor::fromRgb(palette.color(QPalette::Active, systemRole(bgr & 0xFF)).rgb());
    }
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int QuoteStyleSet::ToBgr(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QuoteStyleSet::QuoteStyleSet()
{
    ApplyMarketStyle(MarketStyle{});
}

namespace {

QuoteStyleSet::Style styleOf(const MarketStyle::FontStyle &settings)
{
    QFont font(settings.name);
    if (settings.size > 0)
        font.setPointSize(settings.size);
    font.setBold(settings.bold);
    font.setItalic(settings.italic);
    return {QuoteStyleSet::FromBgr(settings.backColor), QuoteStyleSet::FromBgr(settings.textColor),
            font};
}

} // namespace

void QuoteStyleSet::ApplyMarketStyle(const MarketStyle &settings)
{
    m_styles[csBackGround] = {QColor(Qt::black), QColor(Qt::white), std::nullopt};
    m_styles[csHeader] = styleOf(settings.title);
    m_styles[csHeYue] = styleOf(settings.instrument);
    m_styles[csContent] = styleOf(settings.market);
    m_styles[csTaBackground] = m_styles[csContent];
    m_styles[csTaContent] = m_styles[csContent];
    SetChangeColours(FromBgr(settings.colorUp), FromBgr(settings.colorDown),
                     FromBgr(settings.colorChange), settings.chgBackGround);
}

void QuoteStyleSet::SetChangeColours(const QColor &up, const QColor &down, const QColor &change,
                                     bool changeMarksBackground)
{
    const Style &content = m_styles[csContent];
    m_styles[csHeYueUp] = {content.background, up, content.font};
    m_styles[csHeYueDown] = {content.background, down, content.font};
    if (changeMarksBackground)
        m_styles[csHeYueChange] = {change, content.text, content.font};
    else
        m_styles[csHeYueChange] = {content.background, change, content.font};
}

} // namespace velmora
