#pragma once

#include "orders/ProductVolumeEditor.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

class FloatStepper;
class Prompter;

// "下单默认数量设定": edits the product volume table on a copy; 确定(&O) writes the rows back
// into the table in grid order, 取消(&C) and Esc leave it as it was.
class TFrmprdctVlm : public QDialog
{
    Q_OBJECT

public:
    // `prompter` shows the window's information boxes (none: boxes owned by this window).
    TFrmprdctVlm(ProductVolumeTable &table, ProductVolumeEditor::CanonicalCode canonicalCode,
                 Prompter *prompter = nullptr, QWidget *parent = nullptr);
    ~TFrmprdctVlm() override;

    const ProductVolumeEditor &editor() const { return m_editor; }
    QTableWidget *grid() const { return m_grid; }
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *volumeEdit() const { return m_volume; }
    FloatStepper *volumeStepper() const { return m_stepper; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void Submit();
    void DeleteSelected();
    void RowClicked(int row);
    void Confirm();

private:
    void fillGrid();
    void resetFields();

    ProductVolumeTable &m_table;
    ProductVolumeEditor m_editor;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter *m_prompter;
    QTableWidget *m_grid;
    QLineEdit *m_code;
    QLineEdit *m_volume;
    FloatStepper *m_stepper;
    QPushButton *m_submit;
    QPushButton *m_delete;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace velmora
