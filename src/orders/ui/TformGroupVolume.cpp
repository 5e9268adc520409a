/*
 * Wires the group default-volume dialog in the same shape as the product one, with a group column
 * and group selector added. A GroupVolumeEditor holds the working copy, and the VolumeTableForm
 * shows it and takes the input. Only Confirm applies the editor to the list.
 */
#include "orders/ui/TformGroupVolume.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TformGroupVolume::TformGroupVolume(GroupVolumeList &list, const QStringList &groupNames,
                                   GroupVolumeEditor::CanonicalCode canonicalCode,
                                   Prompter *prompter, QWidget *parent)
    : QDialog(parent), m_list(list), m_editor(list, groupNames, std::move(canonicalCode))
{
    setObjectName(QStringLiteral("TformGroupVolume"));
    setWindowTitle(QStringLiteral("批量品种默认量设置"));

    VolumeTableForm::Layout layout;
    // Three columns: the group, the code and the volume.
    layout.columns = {QStringLiteral("批次号"), QStringLiteral("品种代码"),
                      QStringLiteral("下单数量")};
    layout.gridMinimumWidth = 300;
    layout.groupLabel = QStringLiteral("批次号");
    // The form receives every group name in order for its group selector.
    layout.groupNames = groupNames;
    layout.maxVolume = GroupVolumeEditor::MaxVolume;
    layout.submitCaption = QStringLiteral("提交(&S)");
    // The form calls texts to redraw the grid, one group, code and volume text per editor row.
    const auto texts = [this] {
        QList<QStringList> rows;
        for (const GroupVolumeList::Entry &row : m_editor.rows())
            rows.append({row.group, row.code, QString::number(row.volume)});
        return rows;
    };
    // remove forwards the form's delete to the editor by grid row index.
    const auto remove = [this](int row) { return m_editor.Remove(row); };
    m_form = new VolumeTableForm(layout, {texts, remove}, prompter, this);
    (new QVBoxLayout(this))->addWidget(m_form);

    connect(submitButton(), &QPushButton::clicked, this, &TformGroupVolume::Submit);
    connect(okButton(), &QPushButton::clicked, this, &TformGroupVolume::Confirm);
    connect(cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    connect(grid(), &QTableWidget::cellClicked, this, [this](int row, int) { RowClicked(row); });
}

TformGroupVolume::~TformGroupVolume() = default;

void TformGroupVolume::Submit()
{
    // The group is taken as the selector's current text, not its index.
    m_form->submitted(
        m_editor.Submit(groupBox()->currentText(), codeEdit()->text(), volumeEdit()->text()));
}

void TformGroupVolume::DeleteSelected()
{
    m_form->deleteSelected();
}

void TformGroupVolume::RowClicked(int row)
{
    if (row < 0 || row >= m_editor.rows().size())
        return;
    // The editor maps the row to its group's index so the selector shows that row's group.
    groupBox()->setCurrentIndex(m_editor.GroupIndexOfRow(row));
    m_form->showRow(m_editor.rows()[row].code, m_editor.rows()[row].volume);
}

void TformGroupVolume::Confirm()
{
    // Only this path rebuilds the list; Cancel and Esc leave it untouched.
    m_editor.ApplyTo(m_list);
    accept();
}

} // namespace velmora
