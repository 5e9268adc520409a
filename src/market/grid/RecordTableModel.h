#pragma once

#include "market/grid/GridColumnSet.h"
#include "market/grid/TblCacheEntry.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

// The table behind one grid of the main window. Columns are the grid's designed columns
// (model column = column number); a row's record index is its insertion order (rows are
// appended at the end and keep their relative order when others are removed). Views show the
// rows through a QSortFilterProxyModel ("shown rows"), newest first by sorting on
// RecordIndexRole in descending order.
//
// Touched only on the GUI thread (the thread the model lives in). Other threads stage their
// changes in a TblCache and hand it over; the batch calls below are one model change each.
class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        RawValueRole = Qt::UserRole + 1, // the stored value (qint64, double, QString or null)
        RecordIndexRole,                 // the record index (int)
        RowKeyRole,                      // the row key (QString, empty for rows without one)
        StyleRole, // the cell's style id when it has one, else the row's; 0 = none
        RowStyleRole,
        CellStyleRole,
        ColumnNameRole, // headerData only: the column's name
    };

    // Colours and fonts are the view's business: when set, data() asks the resolver for
    // Qt::ForegroundRole, Qt::BackgroundRole and Qt::FontRole (style ids, cell texts and the
    // view's colour table decide).
    using StyleResolver =
        std::function<QVariant(const RecordTableModel &model, int row, int column, int role)>;

    explicit RecordTableModel(const GridColumnSet &columns, QObject *parent = nullptr);

    const GridColumnSet &columnSet() const { return *m_columns; }
    int columnOf(QStringView name) const { return m_columns->indexOf(name); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The stored value; null outside the table.
    QVariant cell(int row, int column) const;
    // The cell's text as shown (the column's display format); empty outside the table.
    QString displayValue(int row, int column) const;
    // Writes one cell (converted to the column's type) and signals it. False, nothing written,
    // outside the table or for a value the column cannot store.
    bool setCell(int row, int column, const QVariant &value);

    // Row of a key, -1 when no row has it. Hashed: constant time.
    int rowOfKey(const QString &key) const;
    int rowOfKey(TextId key) const
    {
        const Row *row = m_rowOfKey.value(key, nullptr);
        return row ? row->index : -1;
    }
    QString keyOfRow(int row) const;
    TextId keyIdOfRow(int row) const;

    // Batch changes: each one emits one change for the whole batch (see the .cpp).
    //
    // Appends the entries as new rows in order. An entry whose key is already a row (or comes
    // twice in the batch) updates that row instead, so a key never has two rows. Returns the
    // number of rows added; `rowsOfEntries`, when given, receives the row each entry went to
    // (-1 for an entry of another grid).
    //
    // The staged values are taken out of the entries, which are left holding any values
    // they replaced: freeing the entries elsewhere keeps that work off the GUI thread.
    int insertRecords(std::vector<TblCacheEntry> &entries,
                      std::vector<int> *rowsOfEntries = nullptr);
    int insertRecords(std::vector<TblCacheEntry> &&entries) { return insertRecords(entries); }
    // Writes the staged cells of each entry into its row: the row of its key, or its row
    // number when the key is empty. Entries whose row does not exist are skipped. Returns the
    // number of entries written.
    int updateRecords(std::vector<TblCacheEntry> &entries);
    int updateRecords(std::vector<TblCacheEntry> &&entries) { return updateRecords(entries); }
    // Removes the rows (record indices; duplicates and rows outside the table are ignored).
    // Returns the number removed. A few runs of rows are removed run by run; many scattered
    // rows at once are taken out in one layout change that moves every persistent index
    // (selection, current row) with its row, so a view keeps what it had selected either way.
    int removeRecords(std::vector<int> rows);
    void clear();
    // Room for this many rows without growing the row table or the key index, so that no
    // later batch pays for a rehash of a large index (a day's orders, for example).
    void reserve(int rows);

    // Style ids for the view's colouring rules; 0 = none. A style change signals the style
    // and colour roles only.
    int rowStyle(int row) const;
    void setRowStyle(int row, int styleId);
    int cellStyle(int row, int column) const;
    void setCellStyle(int row, int column, int styleId);
    void setStyleResolver(StyleResolver resolver);
    // Asks the views to redraw every cell's colours (the colour settings changed).
    void refreshStyles();

    // Cell and header alignment of a column (the column layout sets it).
    Qt::Alignment columnAlignment(int column) const;
    void setColumnAlignment(int column, Qt::Alignment alignment);
    static Qt::Alignment toQtAlignment(GridColumn::Alignment alignment);
    static GridColumn::Alignment fromQtAlignment(Qt::Alignment alignment);

    // Footer of a column by its FooterKind: the sum of its numeric cells, the row count, or
    // null for columns without a footer.
    QVariant footerValue(int column) const;

private:
    struct Row
    {
        TextId key = TextPool::Empty;
        int index = 0; // the row's number, kept current as rows go
        int style = 0;
        std::vector<GridCell> cells; // one per column
        std::vector<int> cellStyles; // empty until a cell gets a style
    };

    bool validCell(int row, int column) const;
    void removeRuns(const std::vector<std::pair<int, int>> &runs);
    void removeInOneLayoutChange(const std::vector<int> &rows);
    // One dataChanged per contiguous run of rows, or one for the whole table when more than
    // half of it changed.
    void signalRows(std::vector<int> &rows, const QList<int> &roles = {});
    void reindexFrom(int firstRow);
    void assertGuiThread() const;

    const GridColumnSet *m_columns;
    // Rows by pointer: growing or removing from a large table moves pointers, not rows,
    // which keeps the longest apply short.
    std::vector<std::unique_ptr<Row>> m_rows;
    QHash<TextId, Row *> m_rowOfKey;
    std::vector<Qt::Alignment> m_alignments;
    StyleResolver m_styleResolver;
};

} // namespace velmora
