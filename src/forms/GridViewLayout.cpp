/*
 * Converts a grid's column layout between its QTableView header and ColumnLayout lists. read walks
 * the header in display order and hands its list to ColumnLayout::normalized. apply writes a list
 * back onto the header one position at a time. widenToContents only ever grows shown sections.
 * Alignment converts through RecordTableModel, so saved values match what the model reports.
 */
#include "forms/GridViewLayout.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

#include "market/grid/RecordTableModel.h"

#include <algorithm>

namespace velmora {

Qt::Alignment GridViewLayout::toQt(GridColumn::Alignment alignment)
{
    return RecordTableModel::toQtAlignment(alignment);
}

GridColumn::Alignment GridViewLayout::fromQt(Qt::Alignment alignment)
{
    return RecordTableModel::fromQtAlignment(alignment);
}

ColumnLayout::Columns GridViewLayout::read(const QTableView &view, const GridColumnSet &columns,
                                           const ColumnLayout::Columns &known)
{
    const QHeaderView *header = view.horizontalHeader();
    const QAbstractItemModel *model = view.model();
    ColumnLayout::Columns layout;
    // Walking visual positions gives display order. Each position maps to a logical section, which
    // is the column id, and sections past the column set are skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int id = header->logicalIndex(visual);
        if (id < 0 || id >= columns.count())
            continue;
        ColumnLayout::Column column;
        column.id = id;
        column.visible = !header->isSectionHidden(id);
        column.width = header->sectionSize(id);
        // A hidden or zero-width section has no usable size. Its width falls back to the column
        // set's default, then to any positive width for that id in `known`; the last such entry
        // wins.
        if (!column.visible || column.width <= 0) {
            column.width = columns.at(id).width;
            for (const ColumnLayout::Column &k : known) {
                if (k.id == id && k.width > 0)
                    column.width = k.width;
            }
        }
        const QVariant alignment =
            model ? model->headerData(id, Qt::Horizontal, Qt::TextAlignmentRole) : QVariant();
        // Without a model, or when the model reports no alignment, the column set's default
        // alignment is kept.
        column.alignment = alignment.isValid() ? fromQt(Qt::Alignment(alignment.toInt()))
                                               : columns.at(id).alignment;
        layout.push_back(column);
    }
    return ColumnLayout::normalized(columns, layout);
}

void GridViewLayout::apply(QTableView &view, const ColumnLayout::Columns &layout,
                           const SetAlignment &setAlignment)
{
    QHeaderView *header = view.horizontalHeader();
    // Entries are placed in order, so earlier positions settle first. For example, ids [2, 0, 1]
    // on order 0,1,2: section 2 moves from position 2 to 0, and sections 0 and 1 then already sit
    // at positions 1 and 2.
    for (int position = 0; position < int(layout.size()); ++position) {
        const ColumnLayout::Column &column = layout[size_t(position)];
        if (column.id < 0 || column.id >= header->count())
            continue;
        const int from = header->visualIndex(column.id);
        if (from != position && position < header->count())
            header->moveSection(from, position);
        // The section is shown while it is resized and only then gets the layout's visibility, so
        // a hidden column still gets its width.
        header->setSectionHidden(column.id, false);
        if (column.width > 0)
            header->resizeSection(column.id, column.width);
        header->setSectionHidden(column.id, !column.visible);
        if (setAlignment)
            setAlignment(column.id, toQt(column.alignment));
    }
}

int GridViewLayout::widenToContents(QTableView &view, int maxWidth)
{
    QHeaderView *header = view.horizontalHeader();
    // QTableView hides its override; the base one is public and dispatches to it.
    const QAbstractItemView &items = view;
    // The view measures as many rows as the header's precision says (1000 by default): a grid
    // filling with a day's orders would hold the GUI thread for a tenth of a second. A
    // screenful is enough.
    const int precision = header->resizeContentsPrecision();
    header->setResizeContentsPrecision(MeasuredRows);
    int widened = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // For example, hints of 60 and 95 with maxWidth 80 give 80. That widens a 70-wide column
        // and leaves a 90-wide one alone.
        const int wanted = std::min(
            std::max(header->sectionSizeHint(column), items.sizeHintForColumn(column)), maxWidth);
        if (wanted > header->sectionSize(column)) {
            header->resizeSection(column, wanted);
            ++widened;
        }
    }
    header->setResizeContentsPrecision(precision);
    return widened;
}

} // namespace velmora
