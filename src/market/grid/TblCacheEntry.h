#pragma once

#include "market/grid/GridColumnSet.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <bitset>
#include <vector>

namespace velmora {

// What one staged insert or update writes into one row of a grid: the row key, the row
// number (-1 for an insert, or when the row is found by key) and the cells to write.
// Values are converted to the column's type when set, so the GUI thread only moves them.
// Plain data: build it on any thread.
class TblCacheEntry
{
public:
    // Columns beyond this cannot be staged (the widest grid has 33).
    static constexpr int MaxColumns = 128;

    TblCacheEntry(const GridColumnSet &columns, QString key, int row = -1);

    const GridColumnSet &columns() const { return *m_columns; }
    const QString &key() const { return m_key; }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    // Stages one cell. False, and nothing staged, for a column the grid does not have or a
    // value the column cannot store (GridColumn::coerce). A later write of a cell wins.
    bool set(QStringView column, const QVariant &value);
    bool set(int column, const QVariant &value);
    bool isSet(int column) const;
    // The staged value; null when the cell is not staged.
    QVariant value(int column) const;
    QVariant value(QStringView column) const;
    int setCount() const { return m_setCount; }

    // Folds a newer entry of the same row into this one: its staged cells overwrite, the
    // others stay; its row number wins when it has one.
    void mergeFrom(TblCacheEntry &&newer);

    // For RecordTableModel: every value in column order (unstaged cells null), moved out;
    // the entry is left with nothing staged.
    std::vector<QVariant> takeValues();
    // For RecordTableModel: swaps the staged cells with a row's cells, so the entry is left
    // holding the replaced values (freed with the entry, wherever the owner frees it).
    void swapStagedInto(std::vector<QVariant> &cells);

private:
    const GridColumnSet *m_columns;
    QString m_key;
    int m_row;
    int m_setCount = 0;
    std::vector<QVariant> m_values;
    std::bitset<MaxColumns> m_isSet; // inline: no allocation per entry
};

} // namespace velmora
