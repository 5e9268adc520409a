#pragma once

#include "config/MarketStyle.h"
#include "market/QuoteStyleSet.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace velmora {

// The quote grid style editor "行情列表风格设置" apart from its window: the rise, fall,
// change and frame colours, which of the two highlight boxes is checked, the content, title
// and instrument-column looks, the two preset schemes, and the settings 确定 produces.
//
// Colours are held as stored (BGR, or a negative system colour), so a preset's system colour
// reaches "MarketStyle.ini" as such and follows the running palette.
class QuoteStyleEditorPlan
{
public:
    enum class Colour { Rise, Fall, Change, Frame };
    enum class Part { Market, Title, Instrument };

    struct Look
    {
        QFont font;
        int textColor = 0;
        int backColor = 0;
        bool operator==(const Look &) const = default;
    };

    // The active border of the presets' light scheme.
    static constexpr int ActiveBorder = QuoteStyleSet::SystemColour(10);

    // "默认风格方案一", "默认风格方案二".
    static QStringList presetNames();
    // "字体 " + the face really used + "(" + size + ")" (StyleQuestions::fontCaption).
    static QString fontCaption(const QFont &font);
    // The demo panel of a group: "内容 ", "标题 " or "合约 " + the face really used and size.
    static QString demoCaption(Part part, const QFont &font);
    // The preview's demo pattern: the style index of a cell of the 13 x 4 preview, cycling
    // content, rise, fall and change along rows and columns.
    static int demoStyle(int column, int row);
    static constexpr int DemoRows = 13;
    static constexpr int DemoColumns = 4;
    // 1000 + 1000 x column + row, both counted from 0.
    static int demoValue(int column, int row) { return 1000 + 1000 * column + row; }

    explicit QuoteStyleEditorPlan(const MarketStyle &settings);

    int colour(Colour which) const;
    void setColour(Colour which, int color);

    // The two check boxes; exactly one is checked.
    bool textHighlight() const { return !m_changeMarksBackground; }
    bool backgroundHighlight() const { return m_changeMarksBackground; }
    // A click that left "变动文字高亮" / "变动底色高亮" `checked`: checking one unchecks the
    // other; unchecking the checked one leaves it checked.
    void clickTextHighlight(bool checked);
    void clickBackgroundHighlight(bool checked);

    const Look &look(Part part) const;
    void setFont(Part part, const QFont &font);
    void setTextColor(Part part, int color);
    void setBackColor(Part part, int color);
    // "与行情内容一致": the title or instrument column takes the content's font and colours.
    void copyContentTo(Part part);

    // Sets every box of the page "字体和颜色" and the colour boxes of "变动颜色" to a preset;
    // false (nothing changed) for an unknown index.
    bool applyPreset(int index);

    // What 确定 stores: the colours and highlight mode as the boxes show them, the frame colour
    // of "选中框", the three looks with their bold and italic flags.
    MarketStyle result() const;
    // The style set those settings give (the preview's, and the quote grid's after 确定).
    QuoteStyleSet styleSet() const;

private:
    template<class Self>
    static auto &lookOf(Self &self, Part part);

    int m_rise;
    int m_fall;
    int m_change;
    int m_frame;
    bool m_changeMarksBackground;
    Look m_market;
    Look m_title;
    Look m_instrument;
};

} // namespace velmora
