/*
 * Builds the dialog that edits a table of per-product over-price settings. An OverPriceEditor
 * works on a copy of the table, and the grid mirrors that copy row for row. The constructor fills
 * the grid, and Submit and DeleteSelected change it only as the editor's results say. Clicking a
 * row loads its entry into the four inputs, and Submit hands those inputs to the editor to check.
 * Confirm passes the edits to the table through Apply and accepts, while 取消 only rejects.
 */
#include "orders/ui/TfrmOverPrice.h"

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

namespace {

QPushButton *makeOverPriceButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    // With auto-default off, Enter in an input field presses no button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmOverPrice::TfrmOverPrice(OverPriceTable &table,
                             std::function<QString(const QString &)> canonicalCode,
                             Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_table(table), m_editor(table, prompter, std::move(canonicalCode))
{
    setObjectName(QStringLiteral("frmOverPriceSetting"));
    setWindowTitle(QStringLiteral("品种超价设置"));
    resize(520, 380);

    // The four columns are filled by setRow in the order code, direction, ticks, range. The grid
    // is read-only and is edited through the inputs below it.
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("gridOverPrice"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("品种代码"), QStringLiteral("买卖"),
                                       QStringLiteral("超价"), QStringLiteral("适用范围")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("edtProduct"));
    m_code->setAccessibleName(QStringLiteral("品种代码"));
    m_code->setMaxLength(20);
    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("cbbDirection"));
    m_direction->setAccessibleName(QStringLiteral("买卖"));
    m_direction->addItems({QStringLiteral("全部"), QStringLiteral("买"), QStringLiteral("卖")});
    m_ticks = new QLineEdit(this);
    m_ticks->setObjectName(QStringLiteral("edtOverPrice"));
    m_ticks->setAccessibleName(QStringLiteral("超价"));
    m_range = new QComboBox(this);
    m_range->setObjectName(QStringLiteral("cbbRange"));
    m_range->setAccessibleName(QStringLiteral("适用范围"));
    // The range combo is filled in index order, so a stored range and its combo position are the
    // same number; RowClicked and Submit rely on this.
    for (int range = 0; range < OverPriceTable::RangeCount; ++range)
        m_range->addItem(OverPriceTable::RangeName(range));

    auto *inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("品种代码"), this), 0, 0);
    inputs->addWidget(m_code, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("买卖"), this), 0, 2);
    inputs->addWidget(m_direction, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("超价"), this), 1, 0);
    inputs->addWidget(m_ticks, 1, 1);
    inputs->addWidget(new QLabel(QStringLiteral("适用范围"), this), 1, 2);
    inputs->addWidget(m_range, 1, 3);

    QPushButton *submit = makeOverPriceButton(QStringLiteral("提交(&S)"), "btnSubmit", this);
    QPushButton *remove = makeOverPriceButton(QStringLiteral("删除(&D)"), "btnDelete", this);
    QPushButton *ok = makeOverPriceButton(QStringLiteral("确定(&O)"), "btnOK", this);
    QPushButton *cancel = makeOverPriceButton(QStringLiteral("取消(&C)"), "btnCancel", this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(submit);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(inputs);
    layout->addLayout(buttons);

    // Rows come from the editor's copy rather than the table, so grid row n is copy entry n from
    // the start.
    for (int row = 0; row < m_editor.copy().size(); ++row) {
        m_grid->insertRow(row);
        setRow(row, m_editor.copy().at(row));
    }
    resetInputs();

    connect(submit, &QPushButton::clicked, this, &TfrmOverPrice::Submit);
    connect(remove, &QPushButton::clicked, this, &TfrmOverPrice::DeleteSelected);
    connect(ok, &QPushButton::clicked, this, &TfrmOverPrice::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { RowClicked(row); });
}

void TfrmOverPrice::setRow(int row, const OverPriceTable::Entry &entry)
{
    const QStringList cells = {entry.code, OverPriceTable::DirectionText(entry.direction),
                               QString::number(entry.ticks),
                               OverPriceTable::RangeName(entry.range)};
    for (int column = 0; column < cells.size(); ++column)
        m_grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
}

void TfrmOverPrice::resetInputs()
{
    // Clears the inputs for the next entry: the direction goes to the combo position
    // BothDirections, the tick count to 1 and the range to the first entry.
    m_code->clear();
    m_direction->setCurrentIndex(OverPriceEditor::BothDirections);
    m_ticks->setText(QStringLiteral("1"));
    m_range->setCurrentIndex(0);
}

void TfrmOverPrice::Submit()
{
    // The editor checks the raw text and indices, then reports what it did and which row it
    // touched.
    const OverPriceEditor::Submitted result = m_editor.Submit(
        m_code->text(), m_direction->currentIndex(), m_ticks->text(), m_range->currentIndex());
    switch (result.outcome) {
    case OverPriceEditor::Refused:
        // A refused entry leaves the inputs as they are and moves the focus to the field the
        // editor names, so it can be corrected.
        if (result.focus == OverPriceEditor::CodeField)
            m_code->setFocus();
        else if (result.focus == OverPriceEditor::DirectionField)
            m_direction->setFocus();
        else if (result.focus == OverPriceEditor::TicksField)
            m_ticks->setFocus();
        return;
    case OverPriceEditor::Appended:
        // A new entry is inserted at the row the editor gave, which keeps the grid and the copy in
        // the same order.
        m_grid->insertRow(result.row);
        setRow(result.row, m_editor.copy().at(result.row));
        break;
    case OverPriceEditor::Replaced:
        setRow(result.row, m_editor.copy().at(result.row));
        break;
    case OverPriceEditor::Kept:
        break;
    }
    // Every accepted result, Kept included, clears the inputs.
    resetInputs();
}

void TfrmOverPrice::DeleteSelected()
{
    // currentRow is -1 when no row is current. The grid row is removed only when the editor
    // reports the entry deleted, so the grid and the copy stay aligned.
    const int row = m_grid->currentRow();
    if (m_editor.Delete(row))
        m_grid->removeRow(row);
}

void TfrmOverPrice::RowClicked(int row)
{
    // Clicks outside the copy's entries are ignored.
    if (row < 0 || row >= m_editor.copy().size())
        return;
    const OverPriceTable::Entry &entry = m_editor.copy().at(row);
    m_code->setText(entry.code);
    // DirectionChoiceOf turns the stored direction into a combo position, while the range index is
    // used as stored.
    m_direction->setCurrentIndex(OverPriceEditor::DirectionChoiceOf(entry.direction));
    m_ticks->setText(QString::number(entry.ticks));
    m_range->setCurrentIndex(entry.range);
}

void TfrmOverPrice::Confirm()
{
    // Apply runs before accept, so the table holds the edits when the dialog reports acceptance.
    m_editor.Apply(m_table);
    accept();
}

} // namespace velmora
