#pragma once

#include "gateway/ThostRecords.h"
#include "market/QuoteStyleSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

// The quote grid: one row per instrument on show, the columns of the quote view in design
// order. Cells keep the raw number and are written as text when the view asks, so a tick
// costs a few stores and one dataChanged. Colours come from the style set by index.
//
// GUI thread only.
class QuoteBoardModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        colInfoInstrument,
        colInfoNewPrice,
        colInfoBuyPrice,
        colInfoBuyNumber,
        colInfoSellPrice,
        colInfoSellNumber,
        colInstrumentUpDown,
        cxViewInfoColumn9, // previous close
        cxViewInfoColumn8, // open
        colInfoLimitUp,
        colInfoLimitDown,
        cxViewInfoColumn1,  // volume
        cxViewInfoColumn2,  // open interest
        cxViewInfoColumn12, // previous open interest
        cxViewInfoColumn13, // highest
        cxViewInfoColumn14, // lowest
        cxViewInfoColumn15, // previous settlement
        cxViewInfoColumn16, // close
        cxViewInfoColumn17, // settlement
        cxViewInfoColumn18, // turnover
        cxViewInfoColumn19, // average
        colInfoPosDiff,
        ColumnCount,
    };

    // The roles of the record grids, so that one set of grid helpers reads every grid.
    enum Role {
        RawValueRole = Qt::UserRole + 1,    // cell: the number behind the text, for sorting
        ColumnNameRole = Qt::UserRole + 7,  // header: the column's name (colInfoNewPrice, ...)
        QuoteStyleRole = Qt::UserRole + 32, // cell: the style index of QuoteStyleSet
    };

    // Colour state arrays, one entry per row each.
    enum ColourArray { LastPriceColour, BidPriceColour, AskPriceColour, UpDownColour };
    enum Direction : std::uint8_t { Unchanged = 0, AboveSettlement = 1, BelowSettlement = 2 };
    // A changed price keeps the change style for this many highlight periods.
    static constexpr int kHighlightPeriods = 12;

    explicit QuoteBoardModel(QObject *parent = nullptr);

    // Names and captions of the quote grid's designed columns.
    static QString ColumnName(int column);
    static QString ColumnCaption(int column);

    // Replaces every row: each shows "-" everywhere but the instrument cell, which holds the
    // code followed by one blank, so the first record of the instrument counts as a first
    // fill. Colour state starts at zero. decimals: price decimals per row.
    void ResetRows(const QStringList &codes, const QList<int> &decimals);
    // Appends one such row; returns its number.
    int AppendRow(const QString &code, int decimals);
    // Makes an existing row fresh for another instrument.
    void ResetRow(int row, const QString &code, int decimals);
    void RemoveLastRow();
    void SetRowDecimals(int row, int decimals);
    int rowDecimals(int row) const;

    // Writes one market-data record into a row: the static columns on the first fill, the
    // colour state of last, bid and ask, then the every-tick columns.
    void ApplyRecord(int row, const CThostFtdcDepthMarketDataField &record);

    // One highlight period passed: counters above 0 go down by one; a cell whose counter
    // reaches 0 is repainted in its direction style.
    void DecayHighlights();
    bool hasHighlights() const { return m_activeHighlights > 0; }

    int StyleIndex(int row, int column) const;
    Direction direction(int row, ColourArray array) const;
    int highlightCounter(int row, ColourArray array) const;
    QString CellText(int row, int column) const;
    double CellValue(int row, int column) const;

    const QuoteStyleSet &styleSet() const { return m_styles; }
    void SetStyleSet(const QuoteStyleSet &styles);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct ColourEntry
    {
        Direction direction = Unchanged;
        std::uint8_t counter = 0;
    };
    struct Row
    {
        QString instrument;
        int decimals = 0;
        std::array<double, ColumnCount> values{};
        std::array<ColourEntry, 4> colours{};
    };

    static Row freshRow(const QString &code, int decimals);
    void updateColour(Row &row, ColourArray array, int column, double price, double settlement);
    void rebuildStyleVariants();

    std::vector<Row> m_rows;
    QuoteStyleSet m_styles;
    std::array<QVariant, QuoteStyleSet::StyleCount> m_backgrounds;
    std::array<QVariant, QuoteStyleSet::StyleCount> m_foregrounds;
    std::array<QVariant, QuoteStyleSet::StyleCount> m_fonts;
    int m_activeHighlights = 0;
};

} // namespace velmora
