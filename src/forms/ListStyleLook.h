#pragma once

#include "config/ListStyles.h"

#include <QColor>
#include <QFont>

class QTableView;

namespace velmora {

class GridColourRules;

// What one list style looks like on a table: the content and header fonts (style codes
// resolved), the colours and the grid lines. Built from the stored record; applied to a view
// through its palette, fonts and header, and to the row colours through the grid's colour
// rules, so every cell is still drawn by the view's delegate.
struct ListStyleLook
{
    QFont contentFont;
    QFont headerFont;
    QColor background; // the view's background, below the last row
    QColor text;
    QColor headerBackground;
    QColor headerText;
    QColor oddRows;  // SingleLineColor: the 2nd, 4th, ... row
    QColor evenRows; // DoubleLineColor: the 1st, 3rd, ... row
    QColor gridLine;
    bool showGrid = false;

    static ListStyleLook of(const ListStyles::Style &style, const QFont &base);

    // A font of `name` and `size` points in the style of `code` (1 bold, 2 italic, 3 both,
    // 5 neither); any other code keeps the style of `base`.
    static QFont fontOf(int code, const QString &name, int size, const QFont &base);
    // The code of a font's style: bold and italic 3, bold 1, italic 2, neither 5.
    static int fontStyleCode(const QFont &font);

    // Puts the look on `view` (palette, fonts, header, grid lines, row height) and the row
    // colours on `rules` when given, then repaints.
    void applyTo(QTableView &view, GridColourRules *rules) const;
};

} // namespace velmora
