#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

class QLabel;
class QPushButton;

namespace velmora {

class PriceLadderLogic;

// Paints the ladder's cells from the model's marks: the bid and ask columns in their colours,
// own orders highlighted, the last price and the day's limits marked, prices beyond the limits
// greyed.
class PriceLadderDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// The ladder's rows: a table over the logic's model with one delegate. Tells the logic where
// the pointer is and which rows are in sight, scrolls with Up/Down (Page Up/Page Down by a
// page) and centres on the last price with the space bar; a click goes to the logic.
class PriceLadderView : public QTableView
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 18;
    static constexpr Qt::Key CentreKey = Qt::Key_Space;

    explicit PriceLadderView(PriceLadderLogic &logic, QWidget *parent = nullptr);

    // Brings the row to the middle of the view.
    void centreOn(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reportVisibleRows();
    void scrollRows(int rows);

    PriceLadderLogic &m_logic;
};

// The dock panel's content: the instrument and target line, the "居中" button and the rows.
class PriceLadderPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PriceLadderPanel(PriceLadderLogic &logic, QWidget *parent = nullptr);

    PriceLadderLogic &logic() const { return m_logic; }
    PriceLadderView *view() const { return m_view; }
    QPushButton *centreButton() const { return m_centre; }
    // Shows what the ladder trades: instrument, account or group, lots.
    void showTarget();

private:
    PriceLadderLogic &m_logic;
    QLabel *m_caption = nullptr;
    QPushButton *m_centre = nullptr;
    PriceLadderView *m_view = nullptr;
};

} // namespace velmora
