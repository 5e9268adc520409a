#pragma once

#include <QColor>
#include <QFont>

#include <array>
#include <optional>

namespace velmora {

struct MarketStyle;

// The nine styles of the quote grid, picked by index. The quote board decides the index of
// every cell; this set says what each index looks like.
class QuoteStyleSet
{
public:
    enum Index {
        csBackGround = 0,
        csHeader = 1,
        csContent = 2,
        csHeYue = 3,
        csTaBackground = 4,
        csTaContent = 5,
        csHeYueUp = 6,
        csHeYueDown = 7,
        csHeYueChange = 8,
        StyleCount = 9,
    };

    struct Style
    {
        QColor background;
        QColor text;
        std::optional<QFont> font; // none: the view's font
    };

    // Stored colours are 24-bit blue-green-red values (255 is red); a negative value is a
    // system colour (its low byte the index: 15 the button face, 14 the highlighted text,
    // 10 the active border, ...) and takes the running palette's colour of that kind.
    static constexpr int SystemColour(int index) { return int(0xFF000000u | unsigned(index)); }
    static QColor FromBgr(int bgr);
    static int ToBgr(const QColor &color);

    // The look of a fresh installation (the defaults of "MarketStyle.ini").
    QuoteStyleSet();

    // Header, instrument column and content from the settings; rise, fall and change rebuilt
    // on the content background.
    void ApplyMarketStyle(const MarketStyle &settings);

    const Style &style(int index) const { return m_styles.at(std::size_t(index)); }
    void setStyle(int index, const Style &style) { m_styles.at(std::size_t(index)) = style; }

    // Rebuilds rise, fall and change from the content style: rise and fall are their text
    // colours on the content background; the change colour marks the background when
    // changeMarksBackground is set (with the content text), else the text.
    void SetChangeColours(const QColor &up, const QColor &down, const QColor &change,
                          bool changeMarksBackground);

private:
    std::array<Style, StyleCount> m_styles;
};

} // namespace velmora
