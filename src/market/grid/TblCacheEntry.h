#pragma once

#include "market/grid/GridCell.h"
#include "market/grid/GridColumnSet.h"
#include "market/grid/TextPool.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <bitset>
#include <vector>

namespace velmora {

// What one staged insert or update writes into one row of a grid: the row key, the row
// number (-1 for an insert, or when the row is found by key) and the cells to write.
// Values are converted to the column's type when set, so the GUI thread only copies them.
// Plain data: build it on any thread.
class TblCacheEntry
{
public:
    // Columns beyond this cannot be staged (the widest grid has 33).
    static constexpr int MaxColumns = 128;

    TblCacheEntry(const GridColumnSet &columns, const QString &key, int row = -1);
    TblCacheEntry(const GridColumnSet &columns, TextId key, int row = -1);

    const GridColumnSet &columns() const { return *m_columns; }
    QString key() const { return TextPool::instance().text(m_key); }
    TextId keyId() const { return m_key; }
    bool hasKey() const { return m_key != TextPool::Empty; }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    // Stages one cell. False, and nothing staged, for a column the grid does not have or a
    // value the column cannot store (GridColumn::coerce). A later write of a cell wins.
    bool set(QStringView column, const QVariant &value);
    bool set(int column, const QVariant &value);
    bool set(int column, const GridCell &value)
    {
        if (column >= 0 && column < int(m_cells.size()) &&
            m_columns->at(column).storesAsIs(value.kind())) {
            store(column, value);
            return true;
        }
        return setCoerced(column, value);
    }
    bool isSet(int column) const;
    // The staged value; null when the cell is not staged.
    QVariant value(int column) const;
    QVariant value(QStringView column) const;
    GridCell cell(int column) const;
    int setCount() const { return m_setCount; }

    // Folds a newer entry of the same row into this one: its staged cells overwrite, the
    // others stay; its row number wins when it has one.
    void mergeFrom(TblCacheEntry &&newer);

    // For RecordTableModel: every cell in column order (unstaged cells null), moved out;
    // the entry is left with nothing staged.
    std::vector<GridCell> takeCells();
    // For RecordTableModel: writes the staged cells into a row's cells.
    void writeStagedInto(std::vector<GridCell> &cells) const;

private:
    bool setCoerced(int column, const GridCell &value);
    void store(int column, const GridCell &cell)
    {
        m_cells[size_t(column)] = cell;
        if (!m_isSet[size_t(column)]) {
            m_isSet[size_t(column)] = true;
            ++m_setCount;
        }
    }

    const GridColumnSet *m_columns;
    TextId m_key;
    int m_row;
    int m_setCount = 0;
    std::vector<GridCell> m_cells;
    std::bitset<MaxColumns> m_isSet; // inline: no allocation per entry
};

} // namespace velmora
