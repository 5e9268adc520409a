/*
 * Holds the rows of one record grid for Qt views. Each row is a heap-allocated Row with its cells
 * in column order, an optional key, its own row number and style ids. m_rowOfKey maps a key's pool
 * id to its Row; those pointers stay valid while rows shift because only the owning pointers move,
 * but each Row's index must be renumbered after removals. Stores stage changes in TblCacheEntry
 * batches that insertRecords and updateRecords apply on the model's thread, and style ids feed
 * StyleRole while a resolver turns them into colours and fonts.
 */
#include "market/grid/RecordTableModel.h"

#include <QThread>

#include <algorithm>

namespace velmora {

namespace {

// Beyond this many separate runs of removed rows, one layout change is cheaper than a removal
// signal per run: each signal costs every proxy and view a pass over the whole table.
constexpr size_t MaxRemovalRuns = 4;

// The roles a style change can alter, built once and passed with every style dataChanged, so views
// refresh colours without re-reading values.
const QList<int> &styleRoles()
{
    static const QList<int> roles = {RecordTableModel::StyleRole,
                                     RecordTableModel::RowStyleRole,
                                     RecordTableModel::CellStyleRole,
                                     Qt::ForegroundRole,
                                     Qt::BackgroundRole,
                                     Qt::FontRole};
    return roles;
}

} // namespace

// Alignments are copied out of the shared column set, which never changes, so each model can
// realign its own columns; the set must outlive the model.
RecordTableModel::RecordTableModel(const GridColumnSet &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(&columns)
{
    m_alignments.reserve(size_t(columns.count()));
    for (const GridColumn &column : columns.columns())
        m_alignments.push_back(toQtAlignment(column.alignment));
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns->count();
}

bool RecordTableModel::validCell(int row, int column) const
{
    return row >= 0 && row < int(m_rows.size()) && column >= 0 && column < m_columns->count();
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validCell(index.row(), index.column()))
        return {};
    const int r = index.row();
    const int c = index.column();
    const Row &row = *m_rows[size_t(r)];
    switch (role) {
    case Qt::DisplayRole:
        return displayValue(r, c);
    case Qt::EditRole:
    case RawValueRole:
        return row.cells[size_t(c)].toVariant();
    case Qt::TextAlignmentRole:
        return int(m_alignments[size_t(c)]);
    case RecordIndexRole:
        return r;
    case RowKeyRole:
        return TextPool::instance().text(row.key);
    case StyleRole: {
        // A cell's own style wins; 0 means none, so the row's style shows instead.
        const int cellStyleId = cellStyle(r, c);
        return cellStyleId != 0 ? cellStyleId : row.style;
    }
    case RowStyleRole:
        return row.style;
    case CellStyleRole:
        return cellStyle(r, c);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole:
        // Without a resolver these roles stay null, and the view uses its own colours and font.
        return m_styleResolver ? m_styleResolver(*this, r, c, role) : QVariant();
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns->count())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columns->at(section).caption;
    case Qt::TextAlignmentRole:
        return int(m_alignments[size_t(section)]);
    case ColumnNameRole:
        return m_columns->at(section).name;
    default:
        return {};
    }
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
    if (index.column() < m_columns->count() && m_columns->at(index.column()).editable)
        result |= Qt::ItemIsEditable;
    return result;
}

bool RecordTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    return setCell(index.row(), index.column(), value);
}

QVariant RecordTableModel::cell(int row, int column) const
{
    return validCell(row, column) ? m_rows[size_t(row)]->cells[size_t(column)].toVariant()
                                  : QVariant();
}

QString RecordTableModel::displayValue(int row, int column) const
{
    if (!validCell(row, column))
        return {};
    return m_columns->at(column).displayText(m_rows[size_t(row)]->cells[size_t(column)]);
}

bool RecordTableModel::setCell(int row, int column, const QVariant &value)
{
    assertGuiThread();
    if (!validCell(row, column))
        return false;
    // A value the column refuses leaves the cell untouched and returns false. An accepted one is
    // stored in the column's type, so "42" typed into an integer column stores 42.
    const std::optional<QVariant> stored = m_columns->at(column).coerce(value);
    if (!stored)
        return false;
    m_rows[size_t(row)]->cells[size_t(column)] = GridCell::fromVariant(*stored);
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
    return true;
}

int RecordTableModel::rowOfKey(const QString &key) const
{
    return rowOfKey(TextPool::instance().find(key));
}

QString RecordTableModel::keyOfRow(int row) const
{
    return TextPool::instance().text(keyIdOfRow(row));
}

TextId RecordTableModel::keyIdOfRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)]->key : TextPool::Empty;
}

int RecordTableModel::insertRecords(std::vector<TblCacheEntry> &entries,
                                    std::vector<int> *rowsOfEntries)
{
    assertGuiThread();
    // New rows are appended, so rows that existed before the call keep their numbers; first is the
    // number the first new row will get.
    const int first = int(m_rows.size());
    const size_t columns = size_t(m_columns->count());
    std::vector<std::unique_ptr<Row>> fresh;
    fresh.reserve(entries.size());
    std::vector<int> updated;
    if (rowsOfEntries) {
        rowsOfEntries->clear();
        rowsOfEntries->reserve(entries.size());
    }
    for (TblCacheEntry &entry : entries) {
        // A batch may hold entries for several grids; they are matched by the identity of their
        // column set.
        if (&entry.columns() != m_columns) {
            if (rowsOfEntries)
                rowsOfEntries->push_back(-1);
            continue; // staged for another grid
        }
        if (entry.hasKey()) {
            const auto it = m_rowOfKey.constFind(entry.keyId());
            if (it != m_rowOfKey.constEnd()) {
                Row *known = *it;
                if (rowsOfEntries)
                    rowsOfEntries->push_back(known->index);
                entry.writeStagedInto(known->cells);
                // A row made earlier in this batch (index from first on) is not yet in the model;
                // the insert signal below covers it, so only older rows are signalled as updated.
                if (known->index < first)
                    updated.push_back(known->index);
                continue;
            }
        }
        auto row = std::make_unique<Row>();
        row->key = entry.keyId();
        row->index = first + int(fresh.size());
        // Resizing gives every row exactly one cell per column, which data() and footerValue()
        // index by column number.
        row->cells = entry.takeCells();
        row->cells.resize(columns);
        if (rowsOfEntries)
            rowsOfEntries->push_back(row->index);
        // The key is mapped at once, so a later entry in the same batch with the same key merges
        // into this new row instead of making a second one.
        if (row->key != TextPool::Empty)
            m_rowOfKey.insert(row->key, row.get());
        fresh.push_back(std::move(row));
    }
    // Updates are signalled before the insertion, while the row count still matches what views
    // know.
    if (!updated.empty())
        signalRows(updated);
    if (fresh.empty())
        return 0;
    beginInsertRows(QModelIndex(), first, first + int(fresh.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
    endInsertRows();
    // The count covers new rows only; merged updates are not included.
    return int(fresh.size());
}

int RecordTableModel::updateRecords(std::vector<TblCacheEntry> &entries)
{
    assertGuiThread();
    std::vector<int> changed;
    changed.reserve(entries.size());
    for (TblCacheEntry &entry : entries) {
        if (&entry.columns() != m_columns)
            continue;
        // Keyed entries find their row by key, and unkeyed ones carry a row number; an unknown key
        // or an out-of-range number skips the entry.
        const int r = entry.hasKey() ? rowOfKey(entry.keyId()) : entry.row();
        if (r < 0 || r >= int(m_rows.size()))
            continue;
        entry.writeStagedInto(m_rows[size_t(r)]->cells);
        changed.push_back(r);
    }
    // Counts entries written, so two entries for one row count twice, while signalRows reports
    // that row once.
    const int written = int(changed.size());
    signalRows(changed);
    return written;
}

int RecordTableModel::removeRecords(std::vector<int> rows)
{
    assertGuiThread();
    const int count = int(m_rows.size());
    // Out-of-range, unsorted and repeated numbers are tolerated: the list is filtered, sorted and
    // made unique first, so {5, 2, 2, 99} with 10 rows removes rows 2 and 5.
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }),
        rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return 0;

    // Keys are unmapped before the rows are erased, since the Row that holds the key is freed with
    // them.
    for (int r : rows) {
        const TextId key = m_rows[size_t(r)]->key;
        if (key != TextPool::Empty)
            m_rowOfKey.remove(key);
    }

    // Runs of consecutive rows.
    std::vector<std::pair<int, int>> runs;
    // {2, 3, 4, 9} gives the runs (2, 4) and (9, 9): two removal signals instead of four.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        runs.emplace_back(rows[i], rows[j]);
        i = j + 1;
    }
    if (runs.size() > MaxRemovalRuns)
        removeInOneLayoutChange(rows);
    else
        removeRuns(runs);
    // Rows below the lowest removed one keep their numbers, and every row from there on is
    // renumbered.
    reindexFrom(rows.front());
    return int(rows.size());
}

void RecordTableModel::removeRuns(const std::vector<std::pair<int, int>> &runs)
{
    // Highest first, so the lower row numbers stay valid.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        beginRemoveRows(QModelIndex(), it->first, it->second);
        m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
        endRemoveRows();
    }
}

void RecordTableModel::removeInOneLayoutChange(const std::vector<int> &rows)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
    // Where every old row goes: its new number, or -1 when it is removed.
    std::vector<int> moved(m_rows.size());
    size_t out = 0;
    size_t next = 0;
    for (size_t in = 0; in < m_rows.size(); ++in) {
        // rows is sorted and unique, so one cursor walking it alongside the table finds each
        // removed row.
        if (next < rows.size() && size_t(rows[next]) == in) {
            ++next;
            moved[in] = -1;
            continue;
        }
        moved[in] = int(out);
        if (out != in)
            m_rows[out] = std::move(m_rows[in]);
        ++out;
    }
    m_rows.resize(out);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const int row = index.row() >= 0 && size_t(index.row()) < moved.size()
                            ? moved[size_t(index.row())]
                            : -1;
        // Persistent indexes on removed rows become invalid; the rest follow their row to its new
        // number.
        after.append(row >= 0 ? createIndex(row, index.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
}

void RecordTableModel::clear()
{
    assertGuiThread();
    // The key map is emptied with the rows, since its pointers would dangle.
    beginResetModel();
    m_rows.clear();
    m_rowOfKey.clear();
    endResetModel();
}

void RecordTableModel::reserve(int rows)
{
    // Only grows; a smaller count is ignored.
    if (rows <= int(m_rows.size()))
        return;
    m_rows.reserve(size_t(rows));
    m_rowOfKey.reserve(rows);
}

int RecordTableModel::rowStyle(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)]->style : 0;
}

void RecordTableModel::setRowStyle(int row, int styleId)
{
    assertGuiThread();
    // Setting the same style again emits nothing.
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)]->style == styleId)
        return;
    m_rows[size_t(row)]->style = styleId;
    emit dataChanged(index(row, 0), index(row, m_columns->count() - 1), styleRoles());
}

int RecordTableModel::cellStyle(int row, int column) const
{
    if (!validCell(row, column))
        return 0;
    // cellStyles stays empty until a row gets its first cell style, so a row without any has no
    // per-column storage.
    const std::vector<int> &styles = m_rows[size_t(row)]->cellStyles;
    return styles.empty() ? 0 : styles[size_t(column)];
}

void RecordTableModel::setCellStyle(int row, int column, int styleId)
{
    assertGuiThread();
    if (!validCell(row, column) || cellStyle(row, column) == styleId)
        return;
    std::vector<int> &styles = m_rows[size_t(row)]->cellStyles;
    // The first cell style of a row allocates one zero per column.
    if (styles.empty())
        styles.assign(size_t(m_columns->count()), 0);
    styles[size_t(column)] = styleId;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, styleRoles());
}

void RecordTableModel::setStyleResolver(StyleResolver resolver)
{
    m_styleResolver = std::move(resolver);
    // Every cell's colours and font may differ under the new resolver, so all style roles are
    // signalled.
    refreshStyles();
}

void RecordTableModel::refreshStyles()
{
    if (m_rows.empty() || m_columns->count() == 0)
        return;
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, m_columns->count() - 1),
                     styleRoles());
}

Qt::Alignment RecordTableModel::toQtAlignment(GridColumn::Alignment alignment)
{
    switch (alignment) {
    case GridColumn::Alignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case GridColumn::Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case GridColumn::Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

GridColumn::Alignment RecordTableModel::fromQtAlignment(Qt::Alignment alignment)
{
    // Right wins over centre, and any other flag, such as justify, reads as left: these are the
    // three values the layout file stores.
    if (alignment & Qt::AlignRight)
        return GridColumn::Alignment::Right;
    if (alignment & Qt::AlignHCenter)
        return GridColumn::Alignment::Center;
    return GridColumn::Alignment::Left;
}

Qt::Alignment RecordTableModel::columnAlignment(int column) const
{
    return column >= 0 && column < int(m_alignments.size()) ? m_alignments[size_t(column)]
                                                            : Qt::Alignment();
}

void RecordTableModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= int(m_alignments.size()) ||
        m_alignments[size_t(column)] == alignment)
        return;
    // Only this model's copy changes; the header and every cell of the column are told to realign.
    m_alignments[size_t(column)] = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (!m_rows.empty())
        emit dataChanged(index(0, column), index(int(m_rows.size()) - 1, column),
                         {Qt::TextAlignmentRole});
}

QVariant RecordTableModel::footerValue(int column) const
{
    if (column < 0 || column >= m_columns->count())
        return {};
    const GridColumn &design = m_columns->at(column);
    switch (design.footer) {
    case GridColumn::FooterKind::None:
        return {};
    case GridColumn::FooterKind::Count:
        return qint64(m_rows.size());
    case GridColumn::FooterKind::Sum:
        break;
    }
    // Integer columns sum only Integer cells, skipping null and text marks, so 3, "-" and 5 sum to
    // 8. Float columns also add Integer cells.
    if (design.type == GridColumn::ValueType::Integer) {
        qint64 sum = 0;
        for (const auto &row : m_rows) {
            const GridCell &cell = row->cells[size_t(column)];
            if (cell.kind() == GridCell::Kind::Integer)
                sum += cell.integerValue();
        }
        return sum;
    }
    double sum = 0.0;
    for (const auto &row : m_rows) {
        const GridCell &cell = row->cells[size_t(column)];
        if (cell.kind() == GridCell::Kind::Float)
            sum += cell.numberValue();
        else if (cell.kind() == GridCell::Kind::Integer)
            sum += double(cell.integerValue());
    }
    return sum;
}

void RecordTableModel::signalRows(std::vector<int> &rows, const QList<int> &roles)
{
    if (rows.empty() || m_columns->count() == 0)
        return;
    const int lastColumn = m_columns->count() - 1;
    // Sorts and deduplicates the caller's vector in place.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Save the overhead when more than half of the table changed.
    if (rows.size() * 2 > m_rows.size()) {
        // With 10 rows, six changed rows such as {1, 2, 3, 7, 8, 9} give one signal for the whole
        // table.
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, lastColumn), roles);
        return;
    }
    // Otherwise there is one signal per run of consecutive rows: {1, 2, 7} gives rows 1 to 2, then
    // row 7.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        emit dataChanged(index(rows[i], 0), index(rows[j], lastColumn), roles);
        i = j + 1;
    }
}

void RecordTableModel::reindexFrom(int firstRow)
{
    // A negative start is clamped to 0.
    for (size_t r = size_t(std::max(firstRow, 0)); r < m_rows.size(); ++r)
        m_rows[r]->index = int(r);
}

void RecordTableModel::assertGuiThread() const
{
    // Q_ASSERT_X is active only in debug builds; release builds do not check the thread.
    Q_ASSERT_X(QThread::currentThread() == thread(), "RecordTableModel",
               "models are changed only on the thread they live in");
}

} // namespace velmora
