#pragma once

#include "orders/GroupVolumeEditor.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

class FloatStepper;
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
    QTableWidget *grid() const { return m_grid; }
    QComboBox *groupBox() const { return m_group; }
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *volumeEdit() const { return m_volume; }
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

    GroupVolumeList &m_list;
    GroupVolumeEditor m_editor;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter *m_prompter;
    QTableWidget *m_grid;
    QComboBox *m_group;
    QLineEdit *m_code;
    QLineEdit *m_volume;
    FloatStepper *m_stepper;
    QPushButton *m_submit;
    QPushButton *m_delete;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace velmora
