#include "orders/ui/TformGroupVolume.h"

#include "orders/ui/FloatStepper.h"
#include "orders/ui/NumericKeyFilter.h"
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

TformGroupVolume::TformGroupVolume(GroupVolumeList &list, const QStringList &groupNames,
                                   GroupVolumeEditor::CanonicalCode canonicalCode,
                                   Prompter *prompter, QWidget *parent)
    : QDialog(parent), m_list(list), m_editor(list, groupNames, std::move(canonicalCode)),
      m_ownPrompter(prompter ? nullptr : std::make_unique<WidgetPrompter>(this)),
      m_prompter(prompter ? prompter : m_ownPrompter.get()), m_grid(new QTableWidget(0, 3, this)),
      m_group(new QComboBox(this)), m_code(new QLineEdit(this)), m_volume(new QLineEdit(this)),
      m_stepper(new FloatStepper(this)),
      m_submit(new QPushButton(QStringLiteral("提交(&S)"), this)),
      m_delete(new QPushButton(QStringLiteral("删除(&D)"), this)),
      m_ok(new QPushButton(QStringLiteral("确定(&O)"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setObjectName(QStringLiteral("TformGroupVolume"));
    setWindowTitle(QStringLiteral("批量品种默认量设置"));

    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("批次号"), QStringLiteral("品种代码"), QStringLiteral("下单数量")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumSize(300, 260);

    m_group->setEditable(false);
    m_group->addItems(groupNames);
    m_group->setCurrentIndex(groupNames.isEmpty() ? -1 : 0);
    m_volume->setText(QStringLiteral("1"));
    NumericKeyFilter::Install(m_volume, 1);
    m_stepper->setAssociate(m_volume);
    m_stepper->setMin(1);
    m_stepper->setMax(GroupVolumeEditor::MaxVolume);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("批次号"), this), 0, 0);
    fields->addWidget(m_group, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("品种代码"), this), 1, 0);
    fields->addWidget(m_code, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("下单数量"), this), 2, 0);
    fields->addWidget(m_volume, 2, 1);
    fields->addWidget(m_stepper, 2, 2);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    for (QPushButton *button : {m_submit, m_delete, m_ok, m_cancel})
        right->addWidget(button);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(right);

    m_ok->setDefault(true);
    connect(m_submit, &QPushButton::clicked, this, &TformGroupVolume::Submit);
    connect(m_delete, &QPushButton::clicked, this, &TformGroupVolume::DeleteSelected);
    connect(m_ok, &QPushButton::clicked, this, &TformGroupVolume::Confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { RowClicked(row); });

    fillGrid();
}

TformGroupVolume::~TformGroupVolume() = default;

void TformGroupVolume::fillGrid()
{
    const auto &rows = m_editor.rows();
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(rows[i].group));
        m_grid->setItem(i, 1, new QTableWidgetItem(rows[i].code));
        auto *volume = new QTableWidgetItem(QString::number(rows[i].volume));
        volume->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(i, 2, volume);
    }
}

void TformGroupVolume::resetFields()
{
    m_code->clear();
    m_volume->setText(QStringLiteral("1"));
    m_code->setFocus();
}

void TformGroupVolume::Submit()
{
    const VolumeEditResult result =
        m_editor.Submit(m_group->currentText(), m_code->text(), m_volume->text());
    if (!result.accepted()) {
        m_prompter->information(result.message);
        switch (result.focus) {
        case VolumeEditResult::GroupField:
            m_group->setFocus();
            break;
        case VolumeEditResult::CodeField:
            m_code->setFocus();
            break;
        case VolumeEditResult::VolumeField:
            m_volume->setFocus();
            break;
        }
        return;
    }
    fillGrid();
    resetFields();
}

void TformGroupVolume::DeleteSelected()
{
    const int row = m_grid->currentRow();
    if (m_grid->rowCount() == 0 || row < 0 ||
        !m_grid->selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    m_editor.Remove(row);
    fillGrid();
    resetFields();
}

void TformGroupVolume::RowClicked(int row)
{
    if (row < 0 || row >= m_editor.rows().size())
        return;
    m_group->setCurrentIndex(m_editor.GroupIndexOfRow(row));
    m_code->setText(m_editor.rows()[row].code);
    m_volume->setText(QString::number(m_editor.rows()[row].volume));
    m_volume->setFocus();
}

void TformGroupVolume::Confirm()
{
    m_editor.ApplyTo(m_list);
    accept();
}

} // namespace velmora
