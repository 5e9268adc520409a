#include "market/QuoteStyleSet.h"

#include "config/MarketStyle.h"

namespace velmora {

QColor QuoteStyleSet::FromBgr(int bgr)
{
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
