/*
 * Builds the two-column form and hands the window its widgets through the getters. The grid
 * follows the window's rows only through the Rows callbacks: texts() is read on each refill, and
 * remove() is called on 删除. The constructor fills the grid once. submitted and deleteSelected
 * refill it after a change and then reset the fields, while showRow only copies a clicked row back
 * into them.
 */
#include "orders/ui/VolumeTableForm.h"

#include "controls/EditBehaviours.h"
#include "controls/TFloatUpDown.h"
#include "session/WidgetPrompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

// m_ownPrompter is declared before m_prompter, so it exists by the time m_prompter is set from it.
// A box owner is made only when no prompter is passed.
VolumeTableForm::VolumeTableForm(const Layout &layout, Rows rows, Prompter *prompter,
                                 QWidget *parent)
    : QWidget(parent), m_rows(std::move(rows)),
      m_ownPrompter(prompter ? nullptr : std::make_unique<WidgetPrompter>(parent)),
      m_prompter(prompter ? prompter : m_ownPrompter.get())
{
    // Made in tab order.
    m_grid = new QTableWidget(0, int(layout.columns.size()), this);
    // An empty group label leaves m_group null, and each later use checks for that.
    if (!layout.groupLabel.isEmpty())
        m_group = new QComboBox(this);
    m_code = new QLineEdit(this);
    m_volume = new QLineEdit(this);
    m_stepper = new TFloatUpDown(this);
    m_submit = new QPushButton(layout.submitCaption, this);
    m_delete = new QPushButton(QStringLiteral("删除(&D)"), this);
    m_ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), this);

    m_grid->setHorizontalHeaderLabels(layout.columns);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumSize(layout.gridMinimumWidth, 260);

    if (m_group) {
        m_group->setEditable(false);
        m_group->addItems(layout.groupNames);
        // With no names the index is -1, so the selector shows nothing.
        m_group->setCurrentIndex(layout.groupNames.isEmpty() ? -1 : 0);
    }
    if (layout.codeMaxLength > 0)
        m_code->setMaxLength(layout.codeMaxLength);
    m_volume->setText(QStringLiteral("1"));
    EditBehaviours::SetNumericFilter(m_volume, 1);
    m_stepper->setAssociate(m_volume);
    m_stepper->setMin(1);
    m_stepper->setMax(layout.maxVolume);

    auto *fields = new QGridLayout;
    // row counts the field rows placed so far; with a group selector, the code and volume rows
    // move down by one.
    int row = 0;
    if (m_group) {
        fields->addWidget(new QLabel(layout.groupLabel, this), row, 0);
        fields->addWidget(m_group, row++, 1, 1, 2);
    }
    fields->addWidget(new QLabel(QStringLiteral("品种代码"), this), row, 0);
    fields->addWidget(m_code, row++, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("下单数量"), this), row, 0);
    fields->addWidget(m_volume, row, 1);
    fields->addWidget(m_stepper, row, 2);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    for (QPushButton *button : {m_submit, m_delete, m_ok, m_cancel})
        right->addWidget(button);
    right->addStretch(1);
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0); // the window's layout gives the margins
    columns->addWidget(m_grid, 1);
    columns->addLayout(right);

    m_ok->setDefault(true);
    connect(m_delete, &QPushButton::clicked, this, &VolumeTableForm::deleteSelected);
    refill();
}

VolumeTableForm::~VolumeTableForm() = default;

void VolumeTableForm::refill()
{
    const QList<QStringList> rows = m_rows.texts();
    // Setting the row count first drops surplus rows, and setItem then replaces any item already
    // in a kept row, so a refill after a delete leaves no stale cells.
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &cells = rows[i];
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // The last cell of each row is taken as the volume, whatever the row's length.
            if (column == cells.size() - 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(i, column, item);
        }
    }
}

void VolumeTableForm::submitted(const VolumeEditResult &result)
{
    if (result.accepted()) {
        refill();
        resetFields();
        return;
    }
    m_prompter->information(result.message);
    // The message is shown first and then the focus moves; GroupField does nothing when there is
    // no selector.
    switch (result.focus) {
    case VolumeEditResult::GroupField:
        if (m_group)
            m_group->setFocus();
        break;
    case VolumeEditResult::CodeField:
        m_code->setFocus();
        break;
    case VolumeEditResult::VolumeField:
        m_volume->setFocus();
        break;
    }
}

void VolumeTableForm::deleteSelected()
{
    const int row = m_grid->currentRow();
    // The current row alone is not enough, because it can point at a row with no selection, and
    // then nothing is removed.
    if (m_grid->rowCount() == 0 || row < 0 ||
        !m_grid->selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    // The grid is refilled from texts() whatever remove() returns.
    m_rows.remove(row);
    refill();
    resetFields();
}

void VolumeTableForm::resetFields()
{
    m_code->clear();
    m_volume->setText(QStringLiteral("1"));
    m_code->setFocus();
}

void VolumeTableForm::showRow(const QString &code, int volume)
{
    m_code->setText(code);
    m_volume->setText(QString::number(volume));
    m_volume->setFocus();
}

} // namespace velmora
