#pragma once

#include "market/grid/GridColumn.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <vector>

namespace velmora {

// The columns of one grid in design order. A column's number (its id in the saved column
// layout, and the model column of RecordTableModel) is its position here, counted from 0.
// Immutable once built, so any thread may read it.
class GridColumnSet
{
public:
    GridColumnSet() = default;
    // Names must be unique; a repeated name is a design error and asserts (the later column
    // is still reachable by number, never by name).
    GridColumnSet(QString viewName, std::vector<GridColumn> columns);

    const QString &viewName() const { return m_viewName; }
    // Dock panel caption ("委托") and, for grids sharing a panel, the page caption ("明 细  ").
    const QString &panelCaption() const { return m_panelCaption; }
    const QString &pageCaption() const { return m_pageCaption; }
    // Section of the column layout and list style files ("Order", "NotTrade", ...).
    const QString &sectionName() const { return m_sectionName; }
    bool showsFooter() const { return m_showsFooter; }

    GridColumnSet &setPanel(QString panelCaption, QString pageCaption = {});
    GridColumnSet &setSectionName(QString sectionName);
    GridColumnSet &setShowsFooter(bool showsFooter);
    // Columns a new layout shows first, in this order (whose row it is, then what matters
    // most); the rest follow in design order. Unknown names are skipped. Numbers stay as
    // designed, so saved layouts keep their meaning.
    GridColumnSet &setLeadingColumns(std::initializer_list<QStringView> names);
    const std::vector<int> &leadingColumns() const { return m_leading; }

    int count() const { return int(m_columns.size()); }
    const GridColumn &at(int column) const { return m_columns[size_t(column)]; }
    const std::vector<GridColumn> &columns() const { return m_columns; }
    // Column number of a name (exact, case-sensitive), -1 when the grid has no such column.
    int indexOf(QStringView name) const;
    bool contains(QStringView name) const { return indexOf(name) >= 0; }

private:
    QString m_viewName;
    QString m_panelCaption;
    QString m_pageCaption;
    QString m_sectionName;
    bool m_showsFooter = false;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_leading;
    // Open addressing on qHash of the name: a look-up hashes the view once and compares one
    // name, with no allocation (the stores name columns on every cell they stage).
    std::vector<int> m_slots; // column number, -1 = empty; size is a power of two
};

} // namespace velmora
