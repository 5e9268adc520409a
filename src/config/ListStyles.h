#pragma once

#include <QString>

#include <array>

namespace velmora {

class IniFile;

// "AllListStyle.ini": the look of the record tables, one section per table. Colours are BGR
// values; font style codes: 1 bold, 2 italic, 3 bold and italic, 5 neither.
struct ListStyles
{
    // System colours are stored as negative values, the low byte naming the colour.
    static constexpr int ButtonFace = int(0xFF00000Fu);
    static constexpr int HighlightText = int(0xFF00000Eu);

    struct Style
    {
        int headerFontstyle = 1;
        QString headerFontName = QStringLiteral("MS Sans Serif");
        int headerFontSize = 8;
        int headerBackColor = 0xFFFFFF;
        int headerFrontColor = 0;
        int fontstyle = 1;
        QString fontName = QStringLiteral("MS Sans Serif");
        int fontSize = 8;
        int backColor = 0xFFFFFF;
        int frontColor = 0;
        int singleLineColor = 12639424;
        int doubleLineColor = ButtonFace; // the running style's button face
        int frameColor = 0x8000;
        bool isShowLine = false;
        bool operator==(const Style &) const = default;
    };

    // The thirteen sections, in this order; `styles` is indexed the same way.
    enum Table {
        Order,
        NotTrade,
        TradeDetail,
        TradeTotal,
        PositionDetail,
        PositionTotal,
        PositionComb,
        Instrument,
        Parked,
        ParkedCancel,
        Money,
        OrderProcess,
        All,
        TableCount
    };
    static QString sectionName(Table table);

    std::array<Style, TableCount> styles;

    Style &style(Table table) { return styles[table]; }
    const Style &style(Table table) const { return styles[table]; }

    void load(const IniFile &ini);
    void save(IniFile &ini) const;

    bool operator==(const ListStyles &) const = default;
};

} // namespace velmora
