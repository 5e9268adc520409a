#include "market/grid/TblCacheEntry.h"

#include <algorithm>

namespace velmora {

TblCacheEntry::TblCacheEntry(const GridColumnSet &columns, QString key, int row)
    : m_columns(&columns), m_key(std::move(key)), m_row(row),
      m_values(size_t(std::min(columns.count(), MaxColumns)))
{}

bool TblCacheEntry::set(QStringView column, const QVariant &value)
{
    return set(m_columns->indexOf(column), value);
}

bool TblCacheEntry::set(int column, const QVariant &value)
{
    if (column < 0 || column >= int(m_values.size()))
        return false;
    std::optional<QVariant> stored = m_columns->at(column).coerce(value);
    if (!stored)
        return false;
    m_values[size_t(column)] = std::move(*stored);
    if (!m_isSet[size_t(column)]) {
        m_isSet[size_t(column)] = true;
        ++m_setCount;
    }
    return true;
}

bool TblCacheEntry::isSet(int column) const
{
    return column >= 0 && column < MaxColumns && m_isSet[size_t(column)];
}

QVariant TblCacheEntry::value(int column) const
{
    return isSet(column) && column < int(m_values.size()) ? m_values[size_t(column)] : QVariant();
}

std::vector<QVariant> TblCacheEntry::takeValues()
{
    std::vector<QVariant> values = std::move(m_values);
    m_values.clear();
    m_isSet.reset();
    m_setCount = 0;
    return values;
}

QVariant TblCacheEntry::value(QStringView column) const
{
    return value(m_columns->indexOf(column));
}

void TblCacheEntry::swapStagedInto(std::vector<QVariant> &cells)
{
    const size_t n = std::min(cells.size(), m_values.size());
    for (size_t i = 0; i < n; ++i) {
        if (m_isSet[i])
            cells[i].swap(m_values[i]);
    }
}

void TblCacheEntry::mergeFrom(TblCacheEntry &&newer)
{
    if (newer.m_row >= 0)
        m_row = newer.m_row;
    const size_t n = std::min(m_values.size(), newer.m_values.size());
    for (size_t i = 0; i < n; ++i) {
        if (!newer.m_isSet[i])
            continue;
        m_values[i] = std::move(newer.m_values[i]);
        if (!m_isSet[i]) {
            m_isSet[i] = true;
            ++m_setCount;
        }
    }
}

} // namespace velmora
