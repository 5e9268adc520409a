#pragma once

#include "orders/OverPriceEditor.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

class Prompter;

// "品种超价设置": edits a copy of the over-price table; 确定(&O) puts the copy in place of the
// table, 取消(&C) and Esc leave it as it was.
class TfrmOverPrice : public QDialog
{
    Q_OBJECT

public:
    TfrmOverPrice(OverPriceTable &table, std::function<QString(const QString &)> canonicalCode,
                  Prompter &prompter, QWidget *parent = nullptr);

    const OverPriceEditor &editor() const { return m_editor; }
    QTableWidget *grid() const { return m_grid; }

    void Submit();
    void DeleteSelected();
    void RowClicked(int row);
    void Confirm();

private:
    void setRow(int row, const OverPriceTable::Entry &entry);
    void resetInputs();

    OverPriceTable &m_table;
    OverPriceEditor m_editor;
    QTableWidget *m_grid;
    QLineEdit *m_code;
    QComboBox *m_direction;
    QLineEdit *m_ticks;
    QComboBox *m_range;
};

} // namespace velmora
