#pragma once

#include "orders/GroupVolumeEditor.h"
#include "orders/ui/VolumeTableForm.h"

#include <QDialog>

namespace velmora {

class Prompter;

// "批量品种默认量设置": edits the group volume list on a copy (an account group is called
// "批次号" here); 确定(&O) rebuilds the list from the grid rows, 取消(&C) and Esc leave it.
class TformGroupVolume : public QDialog
{
    Q_OBJECT

public:
    // groupNames: every account group, in order.
    TformGroupVolume(GroupVolumeList &list, const QStringList &groupNames,
                     GroupVolumeEditor::CanonicalCode canonicalCode, Prompter *prompter = nullptr,
                     QWidget *parent = nullptr);
    ~TformGroupVolume() override;

    const GroupVolumeEditor &editor() const { return m_editor; }
    QTableWidget *grid() const { return m_form->grid(); }
    QComboBox *groupBox() const { return m_form->groupBox(); }
    QLineEdit *codeEdit() const { return m_form->codeEdit(); }
    QLineEdit *volumeEdit() const { return m_form->volumeEdit(); }
    QPushButton *submitButton() const { return m_form->submitButton(); }
    QPushButton *deleteButton() const { return m_form->deleteButton(); }
    QPushButton *okButton() const { return m_form->okButton(); }
    QPushButton *cancelButton() const { return m_form->cancelButton(); }

    void Submit();
    void DeleteSelected();
    void RowClicked(int row);
    void Confirm();

private:
    GroupVolumeList &m_list;
    GroupVolumeEditor m_editor;
    VolumeTableForm *m_form;
};

} // namespace velmora
