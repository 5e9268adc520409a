#pragma once

#include "orders/LossProfitRows.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace velmora {

// "止损止盈设置": the stop-loss, trailing stop and take-profit levels of one position, split
// over its volume in rows. The dialog only edits rows; the caller records them on 确定.
class TfrmLossProfit : public QDialog
{
    Q_OBJECT

public:
    enum Column { colTime, colVolume, colLoss, colPoint, colProfit, ColumnCount };
    static constexpr int MaxPoints = 1000000;

    struct Inputs
    {
        LossProfitPosition position;
        double lastPrice = 0;
        int totalVolume = 0;
        double priceTick = 0;
        double lowerLimit = 0;
        double upperLimit = 0;
    };

    TfrmLossProfit(const Inputs &inputs, const QList<LossProfitRow> &stored,
                   LossProfitRows::Clock now = {}, QWidget *parent = nullptr);

    const Inputs &inputs() const { return m_inputs; }
    const QList<LossProfitRow> &rows() const { return m_rows.rows(); }
    QString captionLine() const;
    QTableView *grid() const { return m_grid; }
    // The price bounds of the price columns: the limit prices, or any price above 0 when the
    // library has none.
    double minimumPrice() const;
    double maximumPrice() const;
    int decimals() const;

    // A value typed into a column, held inside that column's bounds.
    void setCell(int row, Column column, double value);
    // A click on a cell: an empty 止损 or 止盈 cell takes the last price.
    void cellClicked(int row, Column column);

private:
    void fill();
    void updateRow(int row);
    int selectedRow() const;
    QString priceText(double price) const;

    Inputs m_inputs;
    LossProfitRows m_rows;
    QLabel *m_caption = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    bool m_filling = false;
};

} // namespace velmora
