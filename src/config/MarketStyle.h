#pragma once

#include <QString>

namespace velmora {

class IniFile;

// "MarketStyle.ini", section "MarketStyle": the quote grid's colours and its header,
// instrument-column and content styles. Colours are BGR values (255 = red).
struct MarketStyle
{
    static constexpr const char *Section = "MarketStyle";

    // One cell style, stored under a prefix ("Title", "Instrument", "Market") + "Name",
    // "Size", "BackColor", "TextColor", "FontBold", "FontItalic". Missing keys keep the
    // values held, so the window may put its design values here before loading.
    struct FontStyle
    {
        QString name;
        int size = 9;
        int backColor = 0;
        int textColor = 0;
        bool bold = false;
        bool italic = false;
        bool operator==(const FontStyle &) const = default;
    };

    int colorUp = 255;        // rise
    int colorDown = 0xFF0000; // fall
    int colorChange = 0x8000; // changed value
    bool chgBackGround = false;
    int selectFrameColor = 0xFFFFFF;
    // The design values: a header in black on the button face, the instrument column and
    // the content in white on black.
    FontStyle title{QStringLiteral("新宋体"), 9, 0xF0F0F0, 0, false, false};
    FontStyle instrument{QStringLiteral("新宋体"), 9, 0, 0xFFFFFF, false, false};
    FontStyle market{QStringLiteral("新宋体"), 9, 0, 0xFFFFFF, false, false};

    void load(const IniFile &ini);
    void save(IniFile &ini) const;

    bool operator==(const MarketStyle &) const = default;
};

} // namespace velmora
