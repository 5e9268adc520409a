#pragma once

#include "orders/LossProfitList.h"

#include <QDialog>
#include <QList>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace velmora {

// "止损止盈设置 (组)": one stop-loss, trailing stop and take-profit for a position across the
// members of a group, shown with each member's volume. The dialog only edits the levels; the
// caller records them on 确定.
class TfrmGroupLossProfit : public QDialog
{
    Q_OBJECT

public:
    struct Holding
    {
        QString account;
        int volume = 0;
    };

    struct Inputs
    {
        QString group;
        LossProfitPosition position; // the account is not shown
        QList<Holding> holdings;     // the members that hold the position
        double lastPrice = 0;
        double priceTick = 0;
        double lowerLimit = 0;
        double upperLimit = 0;
    };

    explicit TfrmGroupLossProfit(const Inputs &inputs, QWidget *parent = nullptr);

    QString captionLine() const;
    // The levels set (0: none); volume and time are the caller's.
    LossProfitRow levels() const;
    QDoubleSpinBox *lossEdit() const { return m_loss; }
    QSpinBox *trailEdit() const { return m_trail; }
    QDoubleSpinBox *profitEdit() const { return m_profit; }
    QTableWidget *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Inputs m_inputs;
    QTableWidget *m_grid = nullptr;
    QDoubleSpinBox *m_loss = nullptr;
    QSpinBox *m_trail = nullptr;
    QDoubleSpinBox *m_profit = nullptr;
};

} // namespace velmora
