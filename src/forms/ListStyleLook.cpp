/*
 * Turns a stored list style record into fonts and colours and puts them on a table view. `of`
 * resolves both fonts through fontOf and converts each stored BGR colour with
 * QuoteStyleSet::FromBgr. applyTo then writes the palette, fonts, grid flag and row height, tags
 * the view with its grid line colour, and gives it a shared proxy style that reads that tag when
 * the grid is drawn. fontStyleCode maps a font back to the style codes fontOf understands.
 */
#include "forms/ListStyleLook.h"

#include "forms/GridColourRules.h"
#include "market/QuoteStyleSet.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QProxyStyle>
#include <QTableView>

namespace velmora {

namespace {

// The dynamic property that carries a table's grid line colour from applyTo to
// GridLineStyle::styleHint.
constexpr const char *GridLineProperty = "velmoraGridLine";

// The running style with one change: a table that carries a grid line colour draws its grid
// in it (the common styles derive that colour from the palette in their own ways).
class GridLineStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        // Only the grid colour hint of a widget carrying the property is changed; a view never
        // given a look falls through to the base style.
        if (hint == SH_Table_GridLineColor && widget) {
            const QVariant colour = widget->property(GridLineProperty);
            if (colour.isValid())
                return int(colour.value<QColor>().rgba());
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// QPointer goes null if the style is ever deleted, so the next call makes a new one rather than
// returning a dangling pointer; parenting it to qApp deletes it with the application.
QStyle *gridLineStyle()
{
    // One for every table of the run; it lives as long as the application.
    static QPointer<GridLineStyle> style;
    if (!style) {
        style = new GridLineStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

QFont ListStyleLook::fontOf(int code, const QString &name, int size, const QFont &base)
{
    QFont font = base;
    // A blank or all-space name keeps the family of `base`; otherwise the trimmed name is used.
    if (!name.trimmed().isEmpty())
        font.setFamilies({name.trimmed()});
    // Sizes outside 1..200 keep the point size of `base`, e.g. 0 or 250 leave it unchanged.
    if (size > 0 && size <= 200)
        font.setPointSize(size);
    // Code 4, 0 or any other value leaves bold and italic as `base` has them.
    switch (code) {
    case 1:
        font.setBold(true);
        font.setItalic(false);
        break;
    case 2:
        font.setBold(false);
        font.setItalic(true);
        break;
    case 3:
        font.setBold(true);
        font.setItalic(true);
        break;
    case 5:
        font.setBold(false);
        font.setItalic(false);
        break;
    default:
        break;
    }
    return font;
}

int ListStyleLook::fontStyleCode(const QFont &font)
{
    // Any weight from DemiBold up counts as bold, so a Black font also gives 1 or 3.
    const bool bold = font.weight() >= QFont::DemiBold;
    if (bold && font.italic())
        return 3;
    if (bold)
        return 1;
    return font.italic() ? 2 : 5;
}

ListStyleLook ListStyleLook::of(const ListStyles::Style &style, const QFont &base)
{
    ListStyleLook look;
    look.contentFont = fontOf(style.fontstyle, style.fontName, style.fontSize, base);
    look.headerFont =
        fontOf(style.headerFontstyle, style.headerFontName, style.headerFontSize, base);
    look.background = QuoteStyleSet::FromBgr(style.backColor);
    look.text = QuoteStyleSet::FromBgr(style.frontColor);
    look.headerBackground = QuoteStyleSet::FromBgr(style.headerBackColor);
    look.headerText = QuoteStyleSet::FromBgr(style.headerFrontColor);
    look.oddRows = QuoteStyleSet::FromBgr(style.singleLineColor);
    look.evenRows = QuoteStyleSet::FromBgr(style.doubleLineColor);
    look.gridLine = QuoteStyleSet::FromBgr(style.frameColor);
    look.showGrid = style.isShowLine;
    return look;
}

void ListStyleLook::applyTo(QTableView &view, GridColourRules *rules) const
{
    QPalette colours = view.palette();
    // Active and Inactive both get the colours so the table looks the same when its window loses
    // focus; the Disabled group is left as it was.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, background);
        colours.setColor(group, QPalette::Text, text);
    }
    view.setPalette(colours);
    view.setFont(contentFont);
    view.setShowGrid(showGrid);
    view.setProperty(GridLineProperty, gridLine);
    // The style is set only when it differs, so repeated applies do not reset the view's style
    // each time.
    if (view.style() != gridLineStyle())
        view.setStyle(gridLineStyle());
    // Row height is the content font's height plus 6 pixels, e.g. a 16-pixel font gives 22-pixel
    // rows.
    view.verticalHeader()->setDefaultSectionSize(QFontMetrics(contentFont).height() + 6);

    QHeaderView *header = view.horizontalHeader();
    QPalette headerColours = header->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // Both the button and window roles are set so the header takes these colours whichever of
        // them the running style paints sections with.
        headerColours.setColor(group, QPalette::Button, headerBackground);
        headerColours.setColor(group, QPalette::Window, headerBackground);
        headerColours.setColor(group, QPalette::ButtonText, headerText);
        headerColours.setColor(group, QPalette::WindowText, headerText);
    }
    header->setPalette(headerColours);
    header->setFont(headerFont);

    // Without rules the odd and even row colours are not applied anywhere.
    if (rules)
        rules->setLineColours(oddRows, evenRows);
    view.viewport()->update();
    header->viewport()->update();
}

} // namespace velmora
