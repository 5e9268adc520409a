#include "orders/ui/TFrmprdctVlm.h"

#include "orders/ui/FloatStepper.h"
#include "orders/ui/NumericKeyFilter.h"
#include "session/WidgetPrompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TFrmprdctVlm::TFrmprdctVlm(ProductVolumeTable &table,
                           ProductVolumeEditor::CanonicalCode canonicalCode, Prompter *prompter,
                           QWidget *parent)
    : QDialog(parent), m_table(table), m_editor(table, std::move(canonicalCode)),
      m_ownPrompter(prompter ? nullptr : std::make_unique<WidgetPrompter>(this)),
      m_prompter(prompter ? prompter : m_ownPrompter.get()), m_grid(new QTableWidget(0, 2, this)),
      m_code(new QLineEdit(this)), m_volume(new QLineEdit(this)), m_stepper(new FloatStepper(this)),
      m_submit(new QPushButton(QStringLiteral("提交(&C)"), this)),
      m_delete(new QPushButton(QStringLiteral("删除(&D)"), this)),
      m_ok(new QPushButton(QStringLiteral("确定(&O)"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setObjectName(QStringLiteral("TFrmprdctVlm"));
    setWindowTitle(QStringLiteral("下单默认数量设定"));

    m_grid->setHorizontalHeaderLabels({QStringLiteral("品种代码"), QStringLiteral("下单数量")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumSize(220, 260);

    m_code->setMaxLength(20);
    m_volume->setText(QStringLiteral("1"));
    NumericKeyFilter::Install(m_volume, 1);
    m_stepper->setAssociate(m_volume);
    m_stepper->setMin(1);
    m_stepper->setMax(ProductVolumeEditor::MaxVolume);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("品种代码"), this), 0, 0);
    fields->addWidget(m_code, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("下单数量"), this), 1, 0);
    fields->addWidget(m_volume, 1, 1);
    fields->addWidget(m_stepper, 1, 2);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    for (QPushButton *button : {m_submit, m_delete, m_ok, m_cancel})
        right->addWidget(button);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(right);

    m_ok->setDefault(true);
    connect(m_submit, &QPushButton::clicked, this, &TFrmprdctVlm::Submit);
    connect(m_delete, &QPushButton::clicked, this, &TFrmprdctVlm::DeleteSelected);
    connect(m_ok, &QPushButton::clicked, this, &TFrmprdctVlm::Confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { RowClicked(row); });
    auto bind = [this](QKeySequence keys, QPushButton *button) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_A), m_submit);
    bind(QKeySequence(Qt::CTRL | Qt::Key_D), m_delete);
    bind(QKeySequence(Qt::CTRL | Qt::Key_O), m_ok);
    bind(QKeySequence(Qt::CTRL | Qt::Key_C), m_cancel);

    fillGrid();
}

TFrmprdctVlm::~TFrmprdctVlm() = default;

void TFrmprdctVlm::fillGrid()
{
    const auto &rows = m_editor.rows();
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(rows[i].name));
        auto *volume = new QTableWidgetItem(QString::number(rows[i].volume));
        volume->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(i, 1, volume);
    }
}

void TFrmprdctVlm::resetFields()
{
    m_code->clear();
    m_volume->setText(QStringLiteral("1"));
    m_code->setFocus();
}

void TFrmprdctVlm::Submit()
{
    const VolumeEditResult result = m_editor.Submit(m_code->text(), m_volume->text());
    if (!result.accepted()) {
        m_prompter->information(result.message);
        (result.focus == VolumeEditResult::CodeField ? m_code : m_volume)->setFocus();
        return;
    }
    fillGrid();
    resetFields();
}

void TFrmprdctVlm::DeleteSelected()
{
    const int row = m_grid->currentRow();
    if (m_grid->rowCount() == 0 || row < 0 ||
        !m_grid->selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    m_editor.Remove(row);
    fillGrid();
    resetFields();
}

void TFrmprdctVlm::RowClicked(int row)
{
    if (row < 0 || row >= m_editor.rows().size())
        return;
    m_code->setText(m_editor.rows()[row].name);
    m_volume->setText(QString::number(m_editor.rows()[row].volume));
    m_volume->setFocus();
}

void TFrmprdctVlm::Confirm()
{
    m_editor.ApplyTo(m_table);
    accept();
}

} // namespace velmora
