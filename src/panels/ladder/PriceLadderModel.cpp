/*
 * Holds the ladder's band of prices as a table model, one row per tick with the highest price at
 * row 0. Each row caches its cells (bid and ask volumes, own lots, marks), kept in step with the
 * latest quote and own-order sums. setInstrument empties the model and setBand fills a band around
 * a centre. applyQuote and setOwnLots recompute only the rows whose prices were or become
 * affected, and signal the changed rows in contiguous runs. data reads only the cached cells, so a
 * view never recomputes a row.
 */
#include "panels/ladder/PriceLadderModel.h"

#include <algorithm>
#include <cmath>

namespace velmora {

PriceLadderModel::PriceLadderModel(QObject *parent) : QAbstractTableModel(parent) {}

void PriceLadderModel::setInstrument(double tick, int decimals)
{
    beginResetModel();
    // A non-positive or non-finite tick falls back to 1 so ticksOf never divides by zero; decimals
    // are clamped to 0 through 8.
    m_tick = tick > 0.0 && std::isfinite(tick) ? tick : 1.0;
    m_decimals = std::clamp(decimals, 0, 8);
    m_quote = {};
    m_own.clear();
    // The model has no rows until setBand, so every rowOfTicks answers -1 until then.
    m_rows.clear();
    m_top = 0;
    endResetModel();
}

void PriceLadderModel::setBand(qint64 centreTicks, int halfRows)
{
    halfRows = std::max(0, halfRows);
    beginResetModel();
    // Row r holds top minus r ticks, e.g. centre 3500 and halfRows 100 give top 3600, 201 rows and
    // the centre at row 100.
    m_top = centreTicks + halfRows;
    m_rows.assign(std::size_t(2 * halfRows + 1), Cells{});
    rebuildRows();
    endResetModel();
}

qint64 PriceLadderModel::ticksOf(double price) const
{
    // Rounds to the nearest tick, e.g. price 3500.2 with tick 0.2 gives 17501.
    return std::llround(price / m_tick);
}

double PriceLadderModel::priceOfTicks(qint64 ticks) const
{
    const double scale = std::pow(10.0, m_decimals);
    // Rounding at the instrument's decimals removes the error of multiplying by an inexact tick,
    // so 17501 ticks of 0.2 with one decimal give 3500.2.
    return std::round(double(ticks) * m_tick * scale) / scale;
}

int PriceLadderModel::rowOfTicks(qint64 ticks) const
{
    // Prices above the top row or below the bottom row give -1.
    const qint64 row = m_top - ticks;
    return row >= 0 && row < qint64(m_rows.size()) ? int(row) : -1;
}

bool PriceLadderModel::isOutsideLimits(int row) const
{
    // Rows outside the band are never reported as outside the limits.
    return row >= 0 && row < int(m_rows.size()) &&
           (m_rows[std::size_t(row)].marks & OutsideLimitsMark);
}

LadderOwnLots PriceLadderModel::ownLotsAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    return m_rows[std::size_t(row)].own;
}

PriceLadderModel::Cells PriceLadderModel::cellsOf(qint64 ticks) const
{
    Cells cells;
    for (int level = 0; level < LadderQuote::Depth; ++level) {
        const LadderQuote::Level &bid = m_quote.bids[std::size_t(level)];
        if (bid.volume > 0 && bid.ticks == ticks) {
            cells.bid = bid.volume;
            // Only the first level carries the best bid or ask mark.
            if (level == 0)
                cells.marks |= BestBidMark;
        }
        const LadderQuote::Level &ask = m_quote.asks[std::size_t(level)];
        if (ask.volume > 0 && ask.ticks == ticks) {
            cells.ask = ask.volume;
            if (level == 0)
                cells.marks |= BestAskMark;
        }
    }
    if (m_quote.hasLast && m_quote.last == ticks)
        cells.marks |= LastMark;
    if (m_quote.hasLimits) {
        if (ticks == m_quote.upper)
            cells.marks |= UpperLimitMark;
        if (ticks == m_quote.lower)
            cells.marks |= LowerLimitMark;
        // Only prices strictly beyond a limit are marked; the limit rows themselves stay usable.
        if (ticks > m_quote.upper || ticks < m_quote.lower)
            cells.marks |= OutsideLimitsMark;
    }
    if (const auto it = m_own.constFind(ticks); it != m_own.cend())
        cells.own = *it;
    return cells;
}

void PriceLadderModel::rebuildRows()
{
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        m_rows[row] = cellsOf(m_top - qint64(row));
}

void PriceLadderModel::addRow(std::vector<int> &rows, qint64 ticks) const
{
    const int row = rowOfTicks(ticks);
    if (row >= 0)
        rows.push_back(row);
}

void PriceLadderModel::refreshRows(std::vector<int> &rows)
{
    // Sorting and dropping duplicates lets runs of adjacent rows be found in one pass.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    int runStart = -1;
    int runEnd = -1;
    const auto flush = [&] {
        if (runStart >= 0)
            emit dataChanged(index(runStart, 0), index(runEnd, ColumnCount - 1));
        runStart = runEnd = -1;
    };
    for (const int row : rows) {
        const Cells cells = cellsOf(m_top - row);
        Cells &stored = m_rows[std::size_t(row)];
        // Unchanged rows are skipped, and a skipped row ends the current run.
        if (cells == stored)
            continue;
        stored = cells;
        // Adjacent changed rows share one dataChanged across all columns, e.g. changes at rows 5,
        // 6, 7 and 12 emit two signals, 5 to 7 and 12.
        if (runStart >= 0 && row == runEnd + 1) {
            runEnd = row;
        } else {
            flush();
            runStart = runEnd = row;
        }
    }
    flush();
}

void PriceLadderModel::applyQuote(const LadderQuote &quote)
{
    if (quote == m_quote)
        return;
    std::vector<int> rows;
    const bool limitsMoved =
        quote.hasLimits != m_quote.hasLimits ||
        (quote.hasLimits && (quote.upper != m_quote.upper || quote.lower != m_quote.lower));
    // A moved limit can change the outside-limits mark of any row, so every row is rechecked.
    if (limitsMoved) {
        rows.resize(m_rows.size());
        for (std::size_t row = 0; row < rows.size(); ++row)
            rows[row] = int(row);
    } else {
        // Room for two quotes, each with Depth bid rows, Depth ask rows and one last row.
        rows.reserve(4 * LadderQuote::Depth + 2);
        // Rows of both the old and the new quote are collected, so a level that moved away is
        // cleared from its old row as well as drawn at its new one.
        for (const LadderQuote *q : {static_cast<const LadderQuote *>(&m_quote), &quote}) {
            for (int level = 0; level < LadderQuote::Depth; ++level) {
                if (q->bids[std::size_t(level)].volume > 0)
                    addRow(rows, q->bids[std::size_t(level)].ticks);
                if (q->asks[std::size_t(level)].volume > 0)
                    addRow(rows, q->asks[std::size_t(level)].ticks);
            }
            if (q->hasLast)
                addRow(rows, q->last);
        }
    }
    m_quote = quote;
    refreshRows(rows);
}

void PriceLadderModel::setOwnLots(const QHash<qint64, LadderOwnLots> &lots)
{
    std::vector<int> rows;
    // Old and new keys are both collected, so cells whose orders went away are emptied.
    for (auto it = m_own.cbegin(); it != m_own.cend(); ++it)
        addRow(rows, it.key());
    for (auto it = lots.cbegin(); it != lots.cend(); ++it)
        addRow(rows, it.key());
    m_own = lots;
    refreshRows(rows);
}

int PriceLadderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PriceLadderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PriceLadderModel::data(const QModelIndex &index, int role) const
{
    // Rows past the band give no data.
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Cells &cells = m_rows[std::size_t(index.row())];
    int lots = 0;
    switch (index.column()) {
    case OwnBuy:
        lots = cells.own.buy;
        break;
    case BidVolume:
        lots = cells.bid;
        break;
    case AskVolume:
        lots = cells.ask;
        break;
    case OwnSell:
        lots = cells.own.sell;
        break;
    default:
        break;
    }
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == Price)
            return QString::number(priceAt(index.row()), 'f', m_decimals);
        // Volume cells with no lots show blank text, while VolumeRole still returns 0.
        return lots > 0 ? QString::number(lots) : QString();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case PriceRole:
        return priceAt(index.row());
    case MarkRole:
        return cells.marks;
    case VolumeRole:
        return lots;
    default:
        return {};
    }
}

QVariant PriceLadderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case OwnBuy:
        return QStringLiteral("买挂单");
    case BidVolume:
        return QStringLiteral("买量");
    case Price:
        return QStringLiteral("价格");
    case AskVolume:
        return QStringLiteral("卖量");
    case OwnSell:
        return QStringLiteral("卖挂单");
    default:
        return {};
    }
}

Qt::ItemFlags PriceLadderModel::flags(const QModelIndex &index) const
{
    // Rows outside the day's limits are not enabled, matching click, which ignores them.
    if (!index.isValid() || isOutsideLimits(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

} // namespace velmora
