/*
 * Reads and writes grid cells by column name for code that holds either a RecordTableModel or a
 * proxy chain over one. resolve walks the chain down to the record model and the record behind a
 * shown row. The shown-row readers and RecordOfShownRow all go through it. A missing value becomes
 * a QVariant holding an empty QString, so callers still get text rather than an invalid variant.
 */
#include "market/grid/GridBinding.h"

#include "market/grid/RecordTableModel.h"

#include <QAbstractProxyModel>

#include <cmath>
#include <limits>

namespace velmora {

namespace {

QVariant emptyText()
{
    return QVariant(QString());
}

// The record model at the bottom of a proxy chain and the source index of a shown row.
const RecordTableModel *resolve(const QAbstractItemModel *shown, int shownRow, int &record)
{
    // Set before any check, so every failed path leaves -1, which RecordOfShownRow returns
    // unchanged.
    record = -1;
    // index(row, 0) needs at least one column; column 0 is enough because only the row is mapped.
    if (!shown || shownRow < 0 || shownRow >= shown->rowCount() || shown->columnCount() <= 0)
        return nullptr;
    QModelIndex index = shown->index(shownRow, 0);
    const QAbstractItemModel *model = shown;
    // Each proxy level maps the index one step down; a row that a level cannot map, or a proxy
    // without a source, ends the walk as failure.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
        index = proxy->mapToSource(index);
        model = proxy->sourceModel();
        if (!model || !index.isValid())
            return nullptr;
    }
    const auto *records = qobject_cast<const RecordTableModel *>(model);
    if (!records)
        return nullptr;
    record = index.row();
    return records;
}

// The raw value of a shown cell; null when there is none.
QVariant shownValue(const QAbstractItemModel *shown, int shownRow, QStringView column)
{
    int record = -1;
    const RecordTableModel *model = resolve(shown, shownRow, record);
    if (!model)
        return {};
    return model->cell(record, model->columnOf(column));
}

} // namespace

QVariant GetCell(const RecordTableModel *model, int record, QStringView column)
{
    if (!model)
        return emptyText();
    const QVariant value = model->cell(record, model->columnOf(column));
    return value.isNull() ? emptyText() : value;
}

QVariant GetShownCell(const QAbstractItemModel *shown, int shownRow, QStringView column)
{
    const QVariant value = shownValue(shown, shownRow, column);
    return value.isNull() ? emptyText() : value;
}

bool GetShownInteger(const QAbstractItemModel *shown, int shownRow, QStringView column,
                     qint32 &value)
{
    const QVariant cell = shownValue(shown, shownRow, column);
    if (cell.isNull())
        return false;
    double number = 0.0;
    switch (cell.metaType().id()) {
    // A whole number is range-checked directly rather than through double, so a large qint64 is
    // judged exactly.
    case QMetaType::LongLong: {
        const qint64 whole = cell.toLongLong();
        if (whole < std::numeric_limits<qint32>::min() ||
            whole > std::numeric_limits<qint32>::max())
            return false;
        value = qint32(whole);
        return true;
    }
    case QMetaType::Double:
        number = cell.toDouble();
        break;
    default: {
        bool ok = false;
        number = cell.toString().trimmed().toDouble(&ok);
        if (!ok)
            return false;
    }
    }
    if (!std::isfinite(number))
        return false;
    // std::round rounds halves away from zero: 2.5 gives 3, -2.5 gives -3. The range check runs
    // after rounding, so 2147483647.4 still fits.
    const double rounded = std::round(number);
    if (rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(rounded);
    return true;
}

bool GetShownFloat(const QAbstractItemModel *shown, int shownRow, QStringView column, double &value)
{
    const QVariant cell = shownValue(shown, shownRow, column);
    if (cell.isNull())
        return false;
    const int id = cell.metaType().id();
    if (id == QMetaType::Double || id == QMetaType::LongLong) {
        value = cell.toDouble();
        return true;
    }
    bool ok = false;
    const double d = cell.toString().trimmed().toDouble(&ok);
    if (!ok)
        return false;
    value = d;
    return true;
}

bool SetCell(RecordTableModel *model, int record, QStringView column, const QVariant &value)
{
    return model && model->setCell(record, model->columnOf(column), value);
}

int RecordOfShownRow(const QAbstractItemModel *shown, int shownRow)
{
    int record = -1;
    // The returned model is not needed; record is -1 unless the whole chain resolved.
    resolve(shown, shownRow, record);
    return record;
}

} // namespace velmora
