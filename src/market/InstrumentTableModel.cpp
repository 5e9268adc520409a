/*
 * Turns instrument reply records into rows of text cells for a Qt table model, one row per
 * distinct trimmed instrument code. RowOf converts a record into its cells once. AddInstruments
 * filters a batch against m_codes and against itself, then inserts the survivors in a single
 * begin/endInsertRows block. Views read cells back through data and CellText. Header captions and
 * the names given for ColumnNameRole come from the kColumns table, indexed by the Column enum, so
 * its entries must stay in enum order.
 */
#include "market/InstrumentTableModel.h"

#include "gateway/GbkText.h"
#include "market/DataDictionary.h"
#include "market/PriceFormat.h"

namespace velmora {

namespace {

struct ColumnInfo
{
    const char *name;
    const char *caption;
};

// Entry i belongs to Column value i; ColumnName and ColumnCaption index it directly.
constexpr ColumnInfo kColumns[InstrumentTableModel::ColumnCount] = {
    {"colHeYueProductID", "品种代码"},    {"colHeYueInstrument", "合约"},
    {"cxGridColumn21", "品种类型"},       {"colHeYueExchange", "交易所"},
    {"cxViewHeYueColumn2", "合约乘数"},   {"colHeYueMinChangePrice", "最小变动价位"},
    {"colHeYueName", "合约名称"},         {"cxViewHeYueColumn5", "到期日"},
    {"cxViewHeYueColumn6", "上市日"},     {"cxViewHeYueColumn7", "交割月"},
    {"cxViewHeYueColumn8", "开始交割日"}, {"cxViewHeYueColumn9", "结束交割日"},
};

} // namespace

InstrumentTableModel::InstrumentTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// Any column outside 0..ColumnCount-1, negative ones included, gives an empty string instead of
// reading the table.
QString InstrumentTableModel::ColumnName(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kColumns[column].name)
                                               : QString();
}

QString InstrumentTableModel::ColumnCaption(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromUtf8(kColumns[column].caption)
                                               : QString();
}

InstrumentTableModel::Row InstrumentTableModel::RowOf(const CThostFtdcInstrumentField &record)
{
    Row row;
    // Trimming matters here because this code is the duplicate key in AddInstruments; the date
    // fields below are decoded but left untrimmed.
    row[colHeYueProductID] = GbkText::read(record.ProductID).trimmed();
    row[colHeYueInstrument] = GbkText::read(record.InstrumentID).trimmed();
    row[cxGridColumn21] = ProductClassText(record.ProductClass);
    row[colHeYueExchange] = ExchangeText(GbkText::read(record.ExchangeID).trimmed());
    row[cxViewHeYueColumn2] = QString::number(record.VolumeMultiple);
    // The tick's own text decides the decimals it is written with: a tick of 0.05 gives 2
    // decimals, units (0.05 + 1e-10) * 100 rounded to 5, zero-padded to "005", written "0.05".
    row[colHeYueMinChangePrice] =
        FormatPrice(PriceDecimalsOfTick(record.PriceTick), record.PriceTick);
    row[colHeYueName] = GbkText::read(record.InstrumentName).trimmed();
    row[cxViewHeYueColumn5] = GbkText::read(record.ExpireDate);
    row[cxViewHeYueColumn6] = GbkText::read(record.OpenDate);
    row[cxViewHeYueColumn7] = QString::number(record.DeliveryMonth);
    row[cxViewHeYueColumn8] = GbkText::read(record.StartDelivDate);
    row[cxViewHeYueColumn9] = GbkText::read(record.EndDelivDate);
    return row;
}

int InstrumentTableModel::AddInstruments(const QList<const CThostFtdcInstrumentField *> &records)
{
    // Rows collected from this batch, and their codes mapped to the row numbers they will get once
    // appended.
    QList<Row> fresh;
    QHash<QString, int> freshCodes;
    for (const CThostFtdcInstrumentField *record : records) {
        // Null entries in the batch are skipped without counting against the result.
        if (!record)
            continue;
        Row row = RowOf(*record);
        const QString &code = row[colHeYueInstrument];
        // Duplicates are checked against rows already in the grid and against earlier records of
        // this same batch, so a code that appears twice is added once and the first occurrence
        // wins; an empty code is never stored.
        if (code.isEmpty() || m_codes.contains(code) || freshCodes.contains(code))
            continue;
        // The stored number is the row's position after the append, existing rows plus those
        // already collected: with 10 rows in the grid, the third fresh row maps to 12.
        freshCodes.insert(code, int(m_rows.size() + fresh.size()));
        fresh.append(std::move(row));
    }
    // An empty result returns before beginInsertRows, which must not be given a last row before
    // the first.
    if (fresh.isEmpty())
        return 0;
    const int first = int(m_rows.size());
    // One notification covers rows first..first+n-1; rows and code index are both updated between
    // begin and end, so views see them together.
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    m_rows.append(fresh);
    m_codes.insert(freshCodes);
    endInsertRows();
    return int(fresh.size());
}

bool InstrumentTableModel::AddInstrument(const CThostFtdcInstrumentField &record)
{
    // True only when the record was actually added; a null-free duplicate or an empty code gives
    // false.
    return AddInstruments({&record}) == 1;
}

QString InstrumentTableModel::CellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColumnCount)
        return {};
    return m_rows.at(row)[std::size_t(column)];
}

QList<TheyueItem> InstrumentTableModel::Candidates() const
{
    QList<TheyueItem> items;
    items.reserve(m_rows.size());
    // Rows with a blank code are skipped; each item takes code, name, exchange text and product ID
    // from the row's display cells.
    for (const Row &row : m_rows) {
        if (row[colHeYueInstrument].trimmed().isEmpty())
            continue;
        items.append({row[colHeYueInstrument], row[colHeYueName], row[colHeYueExchange],
                      row[colHeYueProductID]});
    }
    return items;
}

int InstrumentTableModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InstrumentTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InstrumentTableModel::data(const QModelIndex &index, int role) const
{
    // Only DisplayRole is served; every other role gets an empty QVariant.
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return CellText(index.row(), index.column());
}

QVariant InstrumentTableModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const
{
    // Vertical headers and sections outside the columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return ColumnCaption(section);
    // ColumnNameRole gives the internal column name, so callers can identify a column by name
    // rather than position.
    if (role == ColumnNameRole)
        return ColumnName(section);
    return {};
}

} // namespace velmora
