#pragma once

#include "config/ColumnLayoutFile.h"
#include "market/grid/GridColumnSet.h"

#include <QList>

#include <vector>

namespace velmora {

// The column layout of a grid (order, width, visibility, alignment) and the rules that tie it
// to the grid's columns when it is saved to and restored from "DataShowList.ini" or changed
// by the column chooser: internal columns (tag 888) are never saved and always hidden,
// columns tagged 999 are always visible. No widgets: the main window reads the layout off its
// header view and applies the result to it.
class ColumnLayout
{
public:
    struct Column
    {
        int id = 0; // column number in design order
        int width = 0;
        bool visible = true;
        GridColumn::Alignment alignment = GridColumn::Alignment::Left;
        bool operator==(const Column &) const = default;
    };
    // Every column of the grid exactly once, in display order.
    using Columns = std::vector<Column>;

    // The grid's leading columns, then the others in design order; design widths, visibility
    // and alignment.
    static Columns defaults(const GridColumnSet &grid);
    // `columns` made whole: unknown and repeated ids dropped, missing columns appended in
    // design order with their defaults, the tag rules enforced.
    static Columns normalized(const GridColumnSet &grid, const Columns &columns);

    // The saved form: display order without internal columns, so positions count only
    // savable columns; captions from the design.
    static QList<ColumnLayoutFile::Column> toSaved(const GridColumnSet &grid,
                                                   const Columns &columns);
    // Applies a saved layout to `current` (normally the defaults): each saved column, found
    // by id, moves to its saved position and takes its width, visibility and alignment.
    // Unknown ids, repeated ids, internal columns and unreadable widths or alignments change
    // nothing; columns the file does not list keep their settings and follow the listed ones.
    static Columns fromSaved(const GridColumnSet &grid,
                             const QList<ColumnLayoutFile::Column> &saved, const Columns &current);
    static Columns fromSaved(const GridColumnSet &grid,
                             const QList<ColumnLayoutFile::Column> &saved);

    // The grid's section (GridColumnSet::sectionName()) of the layout file.
    static bool save(const ColumnLayoutFile &file, const GridColumnSet &grid,
                     const Columns &columns);
    static Columns load(const ColumnLayoutFile &file, const GridColumnSet &grid);

    // The column chooser: shows or hides one column. False, nothing changed, for an
    // internal column, for hiding a column tagged 999, or for an unknown id.
    static bool setVisible(const GridColumnSet &grid, Columns &columns, int id, bool visible);
    // The column chooser: moves one column `step` places (negative: to the left) among the
    // columns the chooser lists, stopping at either end; internal columns keep their places
    // relative to nothing and are never counted. False when nothing moved.
    static bool move(const GridColumnSet &grid, Columns &columns, int id, int step);
};

} // namespace velmora
