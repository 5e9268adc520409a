#pragma once

#include <QStringView>
#include <QVariant>

class QAbstractItemModel;

namespace velmora {

class RecordTableModel;

// Cell access by column name, for the stores and windows that use the grids as tables.
// GUI thread only, like the models. None of them throws; a failure gives the empty result.
//
// "Record" is the record index in the RecordTableModel (insertion order); "shown row" is the
// row on screen in `shown`, a proxy chain (sorting, filtering) over a RecordTableModel, or
// the RecordTableModel itself.

// The cell value; empty text when the record is outside the table, the column does not
// exist, the value is null, or `model` is null.
QVariant GetCell(const RecordTableModel *model, int record, QStringView column);

// The same for the shown row; empty text also when `shown` is null or is not a view of a
// RecordTableModel.
QVariant GetShownCell(const QAbstractItemModel *shown, int shownRow, QStringView column);

// True when the cell holds a number (or numeric text) that fits a 32-bit integer, stored in
// `value` (fractions rounded to the nearest); false, `value` unchanged, otherwise.
bool GetShownInteger(const QAbstractItemModel *shown, int shownRow, QStringView column,
                     qint32 &value);

// True when the cell holds a number (or numeric text), stored in `value`.
bool GetShownFloat(const QAbstractItemModel *shown, int shownRow, QStringView column,
                   double &value);

// Writes the cell; false, nothing written, for an unknown column, a record outside the
// table, a value the column cannot store, or a null model.
bool SetCell(RecordTableModel *model, int record, QStringView column, const QVariant &value);

// The record index behind a shown row; -1 when there is none.
int RecordOfShownRow(const QAbstractItemModel *shown, int shownRow);

} // namespace velmora
