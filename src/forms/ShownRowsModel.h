#pragma once

#include <QPointer>
#include <QSortFilterProxyModel>

#include <functional>

namespace velmora {

class RecordTableModel;

// The rows a record grid shows: its table sorted (newest first) and narrowed by a row filter.
// Rows are filtered again whenever their values change, so a row that comes to match later
// appears and one that stops matching goes.
class ShownRowsModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // Which rows of the grid's own table are shown. Empty: every row.
    using RowFilter = std::function<bool(const RecordTableModel &records, int row)>;

    explicit ShownRowsModel(QObject *parent = nullptr);

    // Replaces the previous filter and filters again. Only applied while the source is a
    // RecordTableModel (a grid given another model shows all of its rows).
    void setRowFilter(RowFilter filter);
    bool hasRowFilter() const { return bool(m_filter); }
    void clearRowFilter() { setRowFilter({}); }

    // A row's place when sorted: lower ranks first, equal ranks in the table's own order.
    // Replaces the sort role while set (a RecordTableModel source only); sort() applies it.
    using RowRank = std::function<int(const RecordTableModel &records, int row)>;
    void setRowRank(RowRank rank);

    void setSourceModel(QAbstractItemModel *source) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    // Sorted by record index, rows compare by their row numbers: the proxy compares rows on
    // every change of the table, and a record index is its row number.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    RowFilter m_filter;
    RowRank m_rank;
    QPointer<RecordTableModel> m_records;
};

} // namespace velmora
