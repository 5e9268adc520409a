#pragma once

#include "config/ListStyles.h"
#include "orders/BatchOrderBook.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace velmora {

class Prompter;

// "批量委托挂单处理": the rows of the last submission with their progress, and the buttons that
// cancel or chase every working order of the batch. Holds the controls; the book decides.
class TfrmBatchOrderProcess : public QWidget
{
    Q_OBJECT

public:
    TfrmBatchOrderProcess(BatchOrderBook &book, Prompter &prompter, const ListStyles::Style &style,
                          QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QSpinBox *chaseTicks() const { return m_ticks; }

    // Puts the window into `place` without a border, filling it.
    void DockBatchWindow(QWidget *place);
    // Applies the staged records, then redraws (the posted refresh message).
    void RefreshBatch();
    // Redraws the rows as they are (a new batch, a tracked order).
    void ShowRows();

    void CancelAll();
    void ChaseAll();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    BatchOrderBook &m_book;
    Prompter &m_prompter;
    const ListStyles::Style &m_style; // the settings own it; read at each redraw
    QTableWidget *m_grid;
    QLabel *m_footer;
    QSpinBox *m_ticks;
};

} // namespace velmora
