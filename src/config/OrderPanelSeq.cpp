/*
 * Reads and writes the default panel style and three six-entry field orders, one key per field:
 * style 1, position 3 is "JSD_OrderPanel3".
 */
#include "config/OrderPanelSeq.h"

#include "config/IniFile.h"

namespace velmora {

namespace {

// Indexed by style number; it must hold StyleCount prefixes in style order.
constexpr const char *Prefixes[OrderPanelSeq::StyleCount] = {"YS_OrderPanel", "JSD_OrderPanel",
                                                             "WL_OrderPanel"};

QString fieldKey(int style, int position)
{
    return QString::fromLatin1(Prefixes[style]) + QString::number(position);
}

} // namespace

int OrderPanelSeq::normalizedStyle(int style)
{
    // An out-of-range style such as 7 or -1 becomes 0.
    return style >= 0 && style < StyleCount ? style : 0;
}

void OrderPanelSeq::load(const IniFile &ini)
{
    const QString section = QString::fromLatin1(Section);
    defStyle = normalizedStyle(ini.intValue(section, QStringLiteral("defStyle"), defStyle));
    for (int style = 0; style < StyleCount; ++style) {
        for (int i = 0; i < FieldCount; ++i)
            fieldOrder[style][i] = ini.intValue(section, fieldKey(style, i), i);
    }
}

void OrderPanelSeq::save(IniFile &ini) const
{
    const QString section = QString::fromLatin1(Section);
    // defStyle is written as held, without being normalized.
    ini.setInt(section, QStringLiteral("defStyle"), defStyle);
    for (int style = 0; style < StyleCount; ++style) {
        for (int i = 0; i < FieldCount; ++i)
            ini.setInt(section, fieldKey(style, i), fieldOrder[style][i]);
    }
}

} // namespace velmora
