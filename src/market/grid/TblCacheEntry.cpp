/*
 * Holds one staged row write: cells already converted to their column's type, a bitset of which
 * cells are staged, and their count. Entries are built and merged on the worker; the model then
 * either moves every cell out with takeCells or copies only the staged ones into an existing row
 * with writeStagedInto.
 */
#include "market/grid/TblCacheEntry.h"

#include <algorithm>

namespace velmora {

TblCacheEntry::TblCacheEntry(const GridColumnSet &columns, const QString &key, int row)
    : TblCacheEntry(columns, TextPool::instance().intern(key), row)
{}

// Only the first MaxColumns columns get a cell slot, so set() on a column past that fails the
// range check.
TblCacheEntry::TblCacheEntry(const GridColumnSet &columns, TextId key, int row)
    : m_columns(&columns), m_key(key), m_row(row),
      m_cells(size_t(std::min(columns.count(), MaxColumns)))
{}

bool TblCacheEntry::set(QStringView column, const QVariant &value)
{
    return set(m_columns->indexOf(column), value);
}

bool TblCacheEntry::set(int column, const QVariant &value)
{
    if (column < 0 || column >= int(m_cells.size()))
        return false;
    const std::optional<QVariant> stored = m_columns->at(column).coerce(value);
    if (!stored)
        return false;
    store(column, GridCell::fromVariant(*stored));
    return true;
}

bool TblCacheEntry::setCoerced(int column, const GridCell &value)
{
    if (column < 0 || column >= int(m_cells.size()))
        return false;
    const std::optional<GridCell> stored = m_columns->at(column).coerce(value);
    if (!stored)
        return false;
    store(column, *stored);
    return true;
}

bool TblCacheEntry::isSet(int column) const
{
    return column >= 0 && column < MaxColumns && m_isSet[size_t(column)];
}

GridCell TblCacheEntry::cell(int column) const
{
    return isSet(column) && column < int(m_cells.size()) ? m_cells[size_t(column)] : GridCell();
}

QVariant TblCacheEntry::value(int column) const
{
    return cell(column).toVariant();
}

QVariant TblCacheEntry::value(QStringView column) const
{
    return value(m_columns->indexOf(column));
}

std::vector<GridCell> TblCacheEntry::takeCells()
{
    // The cell vector is cleared after the move, so the entry has no slots left: later set() calls
    // return false and mergeFrom copies nothing into or out of it.
    std::vector<GridCell> cells = std::move(m_cells);
    m_cells.clear();
    m_isSet.reset();
    m_setCount = 0;
    return cells;
}

void TblCacheEntry::writeStagedInto(std::vector<GridCell> &cells) const
{
    const size_t n = std::min(cells.size(), m_cells.size());
    for (size_t i = 0; i < n; ++i) {
        // Unstaged cells keep the row's current value.
        if (m_isSet[i])
            cells[i] = m_cells[i];
    }
}

void TblCacheEntry::mergeFrom(TblCacheEntry &&newer)
{
    if (newer.m_row >= 0)
        m_row = newer.m_row;
    // Example: cells 0 and 2 staged here, 2 and 3 staged in newer; cell 2 is overwritten, cell 3
    // is added, and setCount goes from 2 to 3.
    const size_t n = std::min(m_cells.size(), newer.m_cells.size());
    for (size_t i = 0; i < n; ++i) {
        if (!newer.m_isSet[i])
            continue;
        m_cells[i] = newer.m_cells[i];
        if (!m_isSet[i]) {
            m_isSet[i] = true;
            ++m_setCount;
        }
    }
}

} // namespace velmora
