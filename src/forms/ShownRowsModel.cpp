/*
 * Shows a record table through a proxy that narrows its top-level rows with a caller's filter and
 * orders them by a caller's rank. Both apply only while the source is a RecordTableModel, which a
 * guarded pointer tracks.
 */
#include "forms/ShownRowsModel.h"

#include "market/grid/RecordTableModel.h"

namespace velmora {

ShownRowsModel::ShownRowsModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

void ShownRowsModel::setRowFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    invalidateRowsFilter();
}

void ShownRowsModel::setSourceModel(QAbstractItemModel *source)
{
    // Known before the base class filters the new rows.
    m_records = qobject_cast<RecordTableModel *>(source);
    // m_records must be set before this call, because the base class filters the new rows at once
    // and filterAcceptsRow reads m_records.
    QSortFilterProxyModel::setSourceModel(source);
}

bool ShownRowsModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Child rows never reach the filter. A row it rejects is dropped before the base filter runs,
    // and a row it accepts must still pass the base filter.
    if (m_filter && m_records && !sourceParent.isValid() && !m_filter(*m_records, sourceRow))
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

void ShownRowsModel::setRowRank(RowRank rank)
{
    m_rank = std::move(rank);
    invalidate();
}

bool ShownRowsModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (!m_records || left.model() != m_records.data() || right.model() != m_records.data())
        return QSortFilterProxyModel::lessThan(left, right);
    if (m_rank) {
        const int a = m_rank(*m_records, left.row());
        const int b = m_rank(*m_records, right.row());
        // Ties fall back to source row order: ranks 2 and 2 for rows 7 and 4 put row 4 first.
        return a != b ? a < b : left.row() < right.row();
    }
    if (sortRole() == RecordTableModel::RecordIndexRole)
        return left.row() < right.row();
    return QSortFilterProxyModel::lessThan(left, right);
}

} // namespace velmora
