#pragma once

#include "orders/VolumeEditField.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

class TFloatUpDown;
class Prompter;

// The form the two default volume windows share: on the left the grid (whole rows, not
// editable, not sortable, the last column the volume); on the right the fields (a group
// selector when asked for, the code, the volume with its stepper starting at 1) and the
// buttons 提交, 删除(&D), 确定(&O) (the default button) and 取消(&C). The form runs 删除 and what
// follows a 提交; the windows keep their own captions, checks and messages, and connect 提交,
// 确定, 取消 and the row clicks.
class VolumeTableForm : public QWidget
{
    Q_OBJECT

public:
    struct Layout
    {
        QStringList columns; // grid captions; the last column is the volume
        int gridMinimumWidth = 0;
        // With a label: a drop-down group selector that cannot be typed into, holding these
        // names, the first one selected.
        QString groupLabel;
        QStringList groupNames;
        int codeMaxLength = 0; // 0: no limit
        int maxVolume = 0;
        QString submitCaption;
    };
    // The window's edited rows.
    struct Rows
    {
        std::function<QList<QStringList>()> texts; // one list of cell texts per grid row
        std::function<bool(int row)> remove;
    };

    // `prompter` shows the window's information boxes (none: boxes owned by `parent`). The
    // grid is filled from `rows` at once.
    VolumeTableForm(const Layout &layout, Rows rows, Prompter *prompter, QWidget *parent);
    ~VolumeTableForm() override;

    QTableWidget *grid() const { return m_grid; }
    QComboBox *groupBox() const { return m_group; } // null without a group selector
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *volumeEdit() const { return m_volume; }
    TFloatUpDown *volumeStepper() const { return m_stepper; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The outcome of a 提交: a row taken refills the grid and resets the fields (the code
    // emptied, the volume back to 1, the focus on the code); else the message goes to an
    // information box and the focus to the field it names.
    void submitted(const VolumeEditResult &result);
    // 删除: when a row is selected it is removed, the grid refilled and the fields reset.
    void deleteSelected();
    // A clicked row: its code and volume into the fields, the focus on the volume.
    void showRow(const QString &code, int volume);

private:
    // One grid row per entry of texts, in order; the volume cell aligned right.
    void refill();
    void resetFields();

    Rows m_rows;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter *m_prompter;
    QTableWidget *m_grid;
    QComboBox *m_group = nullptr;
    QLineEdit *m_code;
    QLineEdit *m_volume;
    TFloatUpDown *m_stepper;
    QPushButton *m_submit;
    QPushButton *m_delete;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace velmora
