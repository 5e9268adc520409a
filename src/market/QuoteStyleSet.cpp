#include "market/QuoteStyleSet.h"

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
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor buttonFace(0xF0, 0xF0, 0xF0);
    m_styles[csBackGround] = {black, white, std::nullopt};
    m_styles[csHeader] = {buttonFace, black, std::nullopt};
    m_styles[csContent] = {white, black, std::nullopt};
    m_styles[csHeYue] = {white, black, std::nullopt};
    m_styles[csTaBackground] = {white, black, std::nullopt};
    m_styles[csTaContent] = {white, black, std::nullopt};
    SetChangeColours(FromBgr(255), FromBgr(0xFF0000), FromBgr(0x8000), false);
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
