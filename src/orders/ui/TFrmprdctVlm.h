#pragma once

#include "orders/ProductVolumeEditor.h"
#include "orders/ui/VolumeTableForm.h"

#include <QDialog>

namespace velmora {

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
    QTableWidget *grid() const { return m_form->grid(); }
    QLineEdit *codeEdit() const { return m_form->codeEdit(); }
    QLineEdit *volumeEdit() const { return m_form->volumeEdit(); }
    TFloatUpDown *volumeStepper() const { return m_form->volumeStepper(); }
    QPushButton *submitButton() const { return m_form->submitButton(); }
    QPushButton *deleteButton() const { return m_form->deleteButton(); }
    QPushButton *okButton() const { return m_form->okButton(); }
    QPushButton *cancelButton() const { return m_form->cancelButton(); }

    void Submit();
    void DeleteSelected();
    void RowClicked(int row);
    void Confirm();

private:
    ProductVolumeTable &m_table;
    ProductVolumeEditor m_editor;
    VolumeTableForm *m_form;
};

} // namespace velmora
