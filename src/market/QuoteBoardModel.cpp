/*
 * Keeps the quote board's rows: for each instrument a display name, a decimals count and one
 * double per column, shown through a Qt table model. ApplyRecord fills the reference columns once
 * per instrument and updates the live columns. Through updateColour it also arms a highlight
 * counter on each of three price columns whenever the printed price changes. DecayHighlights
 * counts these down one step per call and repaints a cell when its counter reaches zero.
 * m_activeHighlights counts the nonzero counters across all rows, and every method that adds,
 * replaces or removes rows keeps it in step. Cell styles resolve through StyleIndex to QVariants
 * prebuilt by rebuildStyleVariants.
 */
#include "market/QuoteBoardModel.h"

#include "gateway/GbkText.h"
#include "market/PriceFormat.h"
#include "market/grid/GridCatalog.h"

#include <QBrush>
#include <QLatin1String>

#include <cmath>
#include <cstring>

namespace velmora {

namespace {

// How CellText writes a column: Text is the instrument name, Price goes through FormatPrice with
// the row's decimals, Integer prints a whole number, Number uses FormatNumber.
enum class CellKind { Text, Price, Integer, Number };

constexpr CellKind kindOf(int column)
{
    switch (column) {
    case QuoteBoardModel::colInfoInstrument:
        return CellKind::Text;
    case QuoteBoardModel::colInfoBuyNumber:
    case QuoteBoardModel::colInfoSellNumber:
    case QuoteBoardModel::cxViewInfoColumn1:
    case QuoteBoardModel::colInfoPosDiff:
        return CellKind::Integer;
    case QuoteBoardModel::cxViewInfoColumn2:
    case QuoteBoardModel::cxViewInfoColumn12:
    case QuoteBoardModel::cxViewInfoColumn18:
        return CellKind::Number;
    // Every column not listed above is written as a price.
    default:
        return CellKind::Price;
    }
}

// The column each colour state array paints.
constexpr int columnOfArray(int array)
{
    // Must return, for each array index, the column that arrayOfColumn maps back to that index;
    // DecayHighlights uses it to find the cell to repaint.
    constexpr int columns[] = {QuoteBoardModel::colInfoNewPrice, QuoteBoardModel::colInfoBuyPrice,
                               QuoteBoardModel::colInfoSellPrice,
                               QuoteBoardModel::colInstrumentUpDown};
    return columns[array];
}

constexpr int arrayOfColumn(int column)
{
    switch (column) {
    case QuoteBoardModel::colInfoNewPrice:
        return QuoteBoardModel::LastPriceColour;
    case QuoteBoardModel::colInfoBuyPrice:
        return QuoteBoardModel::BidPriceColour;
    case QuoteBoardModel::colInfoSellPrice:
        return QuoteBoardModel::AskPriceColour;
    case QuoteBoardModel::colInstrumentUpDown:
        return QuoteBoardModel::UpDownColour;
    default:
        // Columns without a colour state get -1, which StyleIndex treats as plain content.
        return -1;
    }
}

// A cell that shows "-": the no-value marker, or anything that is not a finite number.
bool isDash(double value)
{
    return !std::isfinite(value) || value >= kNoValue;
}

double zeroWhenNoValue(double value)
{
    return isDash(value) ? 0.0 : value;
}

bool pricesDiffer(int decimals, double a, double b)
{
    // Prices are compared by the units they print at the row's decimals, so a float wobble that
    // prints the same text sets no highlight: at 1 decimal, 2.25 and 2.2500001 both give 23 units.
    const auto unitsA = PriceUnits(decimals, a);
    const auto unitsB = PriceUnits(decimals, b);
    if (unitsA && unitsB)
        return *unitsA != *unitsB;
    // When either side has no exact units, the raw doubles are compared instead.
    return a != b;
}

} // namespace

QuoteBoardModel::QuoteBoardModel(QObject *parent) : QAbstractTableModel(parent)
{
    // The Column enum must match the Info grid's catalogue columns, since ColumnName and
    // ColumnCaption read the catalogue by index.
    Q_ASSERT(GridCatalog::columns(GridId::Info).count() == ColumnCount);
    // Fills the style variants from the default m_styles, so data returns valid entries before
    // SetStyleSet is ever called.
    rebuildStyleVariants();
}

QString QuoteBoardModel::ColumnName(int column)
{
    const GridColumnSet &columns = GridCatalog::columns(GridId::Info);
    return column >= 0 && column < columns.count() ? columns.at(column).name : QString();
}

QString QuoteBoardModel::ColumnCaption(int column)
{
    const GridColumnSet &columns = GridCatalog::columns(GridId::Info);
    return column >= 0 && column < columns.count() ? columns.at(column).caption : QString();
}

QuoteBoardModel::Row QuoteBoardModel::freshRow(const QString &code, int decimals)
{
    Row row;
    // The trailing space keeps this placeholder from equalling a bare code, so ApplyRecord treats
    // the row's first record as a first fill.
    row.instrument = code + QLatin1Char(' ');
    row.decimals = decimals;
    // Every value starts as the no-value marker, so all numeric cells show "-" until a record
    // arrives.
    row.values.fill(kNoValue);
    return row;
}

void QuoteBoardModel::ResetRows(const QStringList &codes, const QList<int> &decimals)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(std::size_t(codes.size()) + 1);
    for (qsizetype i = 0; i < codes.size(); ++i)
        m_rows.push_back(freshRow(codes.at(i), i < decimals.size() ? decimals.at(i) : 0));
    // The highlights vanish with the old rows, so the count restarts at zero.
    m_activeHighlights = 0;
    endResetModel();
}

int QuoteBoardModel::AppendRow(const QString &code, int decimals)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.push_back(freshRow(code, decimals));
    endInsertRows();
    return row;
}

void QuoteBoardModel::ResetRow(int row, const QString &code, int decimals)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    // Counters still running on the replaced row are taken out of the count first; otherwise the
    // count would stay above zero and DecayHighlights would keep scanning every row.
    for (const ColourEntry &entry : m_rows[std::size_t(row)].colours) {
        if (entry.counter > 0)
            --m_activeHighlights;
    }
    m_rows[std::size_t(row)] = freshRow(code, decimals);
    // The whole row, name column included, is repainted because the code changed.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void QuoteBoardModel::RemoveLastRow()
{
    if (m_rows.empty())
        return;
    const int row = int(m_rows.size()) - 1;
    beginRemoveRows({}, row, row);
    // As in ResetRow, running counters of the removed row leave the count before the row goes.
    for (const ColourEntry &entry : m_rows.back().colours) {
        if (entry.counter > 0)
            --m_activeHighlights;
    }
    m_rows.pop_back();
    endRemoveRows();
}

void QuoteBoardModel::SetRowDecimals(int row, int decimals)
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)].decimals == decimals)
        return;
    m_rows[std::size_t(row)].decimals = decimals;
    // Column 0 holds the name, which decimals do not affect, so only columns 1 onward are
    // repainted.
    emit dataChanged(index(row, 1), index(row, ColumnCount - 1));
}

int QuoteBoardModel::rowDecimals(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)].decimals : 0;
}

void QuoteBoardModel::updateColour(Row &row, ColourArray array, int column, double price,
                                   double settlement)
{
    // A price at or above the no-value marker, or NaN, leaves the counter and direction as they
    // were.
    if (!(price < kNoValue))
        return;
    ColourEntry &entry = row.colours[array];
    const double shown = row.values[std::size_t(column)];
    // The first real price after "-" sets no highlight; only a change between two printed values
    // does. Re-arming a running counter resets it to kHighlightPeriods without counting it twice.
    if (!isDash(shown) && pricesDiffer(row.decimals, shown, price)) {
        if (entry.counter == 0)
            ++m_activeHighlights;
        entry.counter = kHighlightPeriods;
    }
    // Without a previous settlement price the old direction stays.
    if (settlement < kNoValue) {
        entry.direction = price > settlement   ? AboveSettlement
                          : price < settlement ? BelowSettlement
                                               : Unchanged;
    }
    // The up/down column takes its direction from the last price rather than from its own value;
    // this function only copies that direction.
    if (array == LastPriceColour)
        row.colours[UpDownColour].direction = entry.direction;
}

void QuoteBoardModel::ApplyRecord(int rowNumber, const CThostFtdcDepthMarketDataField &record)
{
    if (rowNumber < 0 || rowNumber >= int(m_rows.size()))
        return;
    Row &row = m_rows[std::size_t(rowNumber)];
    auto &v = row.values;

    // A length-bounded view of the fixed-size code field, which need not end in a zero when full;
    // comparing it with the stored name tells a new instrument from a repeat.
    const QLatin1String code(record.InstrumentID,
                             qsizetype(strnlen(record.InstrumentID, sizeof record.InstrumentID)));
    const bool firstFill = row.instrument != code;
    // Previous close, open, limits, previous open interest and previous settlement are written
    // only from the first record for each code; later records leave them untouched.
    if (firstFill) {
        row.instrument = GbkText::read(record.InstrumentID);
        v[cxViewInfoColumn9] = record.PreClosePrice;
        v[cxViewInfoColumn8] = record.OpenPrice;
        v[colInfoLimitUp] = record.UpperLimitPrice;
        v[colInfoLimitDown] = record.LowerLimitPrice;
        v[cxViewInfoColumn12] = record.PreOpenInterest;
        v[cxViewInfoColumn15] = record.PreSettlementPrice;
    }

    // Colours are updated before the values below are overwritten, because updateColour compares
    // each new price with the one still shown.
    updateColour(row, LastPriceColour, colInfoNewPrice, record.LastPrice,
                 record.PreSettlementPrice);
    updateColour(row, BidPriceColour, colInfoBuyPrice, record.BidPrice1, record.PreSettlementPrice);
    updateColour(row, AskPriceColour, colInfoSellPrice, record.AskPrice1,
                 record.PreSettlementPrice);

    v[colInfoNewPrice] = record.LastPrice;
    v[colInfoBuyPrice] = record.BidPrice1;
    v[colInfoBuyNumber] = record.BidVolume1;
    v[colInfoSellPrice] = record.AskPrice1;
    v[colInfoSellNumber] = record.AskVolume1;
    // The change is written only when both of its cells show a value.
    v[colInstrumentUpDown] = isDash(v[colInfoNewPrice]) || isDash(v[cxViewInfoColumn15])
                                 ? kNoValue
                                 : v[colInfoNewPrice] - v[cxViewInfoColumn15];
    v[cxViewInfoColumn1] = record.Volume;
    v[cxViewInfoColumn2] = record.OpenInterest;
    v[cxViewInfoColumn13] = record.HighestPrice;
    v[cxViewInfoColumn14] = record.LowestPrice;
    v[cxViewInfoColumn16] = record.ClosePrice;
    v[cxViewInfoColumn17] = record.SettlementPrice;
    v[cxViewInfoColumn18] = record.Turnover;
    v[cxViewInfoColumn19] = record.AveragePrice;
    // Open interest 1200 against a previous 1150 gives 50; a missing side counts as 0, so a
    // missing previous value shows the whole open interest.
    v[colInfoPosDiff] =
        std::trunc(zeroWhenNoValue(record.OpenInterest) - zeroWhenNoValue(record.PreOpenInterest));

    // Column 0 is repainted only when the name was just filled in.
    emit dataChanged(index(rowNumber, firstFill ? 0 : 1), index(rowNumber, ColumnCount - 1));
}

void QuoteBoardModel::DecayHighlights()
{
    // With no running counter the scan over every row is skipped.
    if (m_activeHighlights == 0)
        return;
    static const QList<int> roles = {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole,
                                     QuoteStyleRole};
    for (int r = 0; r < int(m_rows.size()); ++r) {
        // 4 is the number of colour state arrays, matching columnOfArray's table.
        for (int array = 0; array < 4; ++array) {
            ColourEntry &entry = m_rows[std::size_t(r)].colours[std::size_t(array)];
            // Counters at zero stay there; one that drops from 1 to 0 ends its highlight, so a
            // counter armed with kHighlightPeriods ends after that many calls and repaints only
            // its own cell's style roles.
            if (entry.counter == 0 || --entry.counter > 0)
                continue;
            --m_activeHighlights;
            const QModelIndex cell = index(r, columnOfArray(array));
            emit dataChanged(cell, cell, roles);
        }
    }
}

int QuoteBoardModel::StyleIndex(int row, int column) const
{
    // The name column always uses the csHeYue style, whatever the colour states.
    if (column == colInfoInstrument)
        return QuoteStyleSet::csHeYue;
    const int array = arrayOfColumn(column);
    if (array < 0 || row < 0 || row >= int(m_rows.size()))
        return QuoteStyleSet::csContent;
    const ColourEntry &entry = m_rows[std::size_t(row)].colours[std::size_t(array)];
    // A running highlight takes precedence over the up/down colouring.
    if (entry.counter > 0)
        return QuoteStyleSet::csHeYueChange;
    switch (entry.direction) {
    case AboveSettlement:
        return QuoteStyleSet::csHeYueUp;
    case BelowSettlement:
        return QuoteStyleSet::csHeYueDown;
    default:
        return QuoteStyleSet::csContent;
    }
}

QuoteBoardModel::Direction QuoteBoardModel::direction(int row, ColourArray array) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return Unchanged;
    return m_rows[std::size_t(row)].colours[array].direction;
}

int QuoteBoardModel::highlightCounter(int row, ColourArray array) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return 0;
    return m_rows[std::size_t(row)].colours[array].counter;
}

QString QuoteBoardModel::CellText(int rowNumber, int column) const
{
    if (rowNumber < 0 || rowNumber >= int(m_rows.size()) || column < 0 || column >= ColumnCount)
        return {};
    const Row &row = m_rows[std::size_t(rowNumber)];
    const double value = row.values[std::size_t(column)];
    switch (kindOf(column)) {
    case CellKind::Text:
        return row.instrument;
    case CellKind::Price:
        return FormatPrice(row.decimals, value);
    case CellKind::Integer:
        if (isDash(value))
            return QStringLiteral("-");
        // Below 9e15 the double holds an exact integer and prints through qint64; larger values
        // print as fixed text with no decimals.
        if (std::fabs(value) < 9.0e15)
            return QString::number(static_cast<qint64>(value));
        return QString::number(value, 'f', 0);
    case CellKind::Number:
        return FormatNumber(value);
    }
    return {};
}

double QuoteBoardModel::CellValue(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= ColumnCount)
        return kNoValue;
    return m_rows[std::size_t(row)].values[std::size_t(column)];
}

void QuoteBoardModel::SetStyleSet(const QuoteStyleSet &styles)
{
    m_styles = styles;
    rebuildStyleVariants();
    // With no rows there is no valid index range to announce, so only the header is repainted.
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole});
    }
    // Header colours and font come from the csHeader style, so the header changes with the style
    // set.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void QuoteBoardModel::rebuildStyleVariants()
{
    for (int i = 0; i < QuoteStyleSet::StyleCount; ++i) {
        const QuoteStyleSet::Style &style = m_styles.style(i);
        m_backgrounds[std::size_t(i)] = QVariant::fromValue(QBrush(style.background));
        m_foregrounds[std::size_t(i)] = QVariant::fromValue(QBrush(style.text));
        // A style without a font gives an empty QVariant, leaving the view's default font.
        m_fonts[std::size_t(i)] = style.font ? QVariant::fromValue(*style.font) : QVariant();
    }
}

int QuoteBoardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QuoteBoardModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QuoteBoardModel::data(const QModelIndex &index, int role) const
{
    // Columns are not checked here; CellText and StyleIndex handle any out-of-range column.
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, column);
    case Qt::BackgroundRole:
        return m_backgrounds[std::size_t(StyleIndex(row, column))];
    case Qt::ForegroundRole:
        return m_foregrounds[std::size_t(StyleIndex(row, column))];
    case Qt::FontRole:
        return m_fonts[std::size_t(StyleIndex(row, column))];
    case Qt::TextAlignmentRole:
        return column == colInfoInstrument ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                           : int(Qt::AlignRight | Qt::AlignVCenter);
    // The raw value is the name for the name column and the stored double elsewhere, which may be
    // the no-value marker.
    case RawValueRole:
        if (column == colInfoInstrument)
            return m_rows[std::size_t(row)].instrument;
        return CellValue(row, column);
    case QuoteStyleRole:
        return StyleIndex(row, column);
    default:
        return {};
    }
}

QVariant QuoteBoardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return ColumnCaption(section);
    case ColumnNameRole:
        return ColumnName(section);
    case Qt::BackgroundRole:
        return m_backgrounds[QuoteStyleSet::csHeader];
    case Qt::ForegroundRole:
        return m_foregrounds[QuoteStyleSet::csHeader];
    case Qt::FontRole:
        return m_fonts[QuoteStyleSet::csHeader];
    default:
        return {};
    }
}

} // namespace velmora
