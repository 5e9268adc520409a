/*
 * Wires the product default-volume dialog. A ProductVolumeEditor holds a working copy of the
 * table, and a VolumeTableForm draws its rows and owns the edits and buttons. Submits, row clicks
 * and deletes go through the editor and the form; only Confirm writes the editor back into the
 * table.
 */
#include "orders/ui/TFrmprdctVlm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

TFrmprdctVlm::TFrmprdctVlm(ProductVolumeTable &table,
                           ProductVolumeEditor::CanonicalCode canonicalCode, Prompter *prompter,
                           QWidget *parent)
    : QDialog(parent), m_table(table), m_editor(table, std::move(canonicalCode))
{
    setObjectName(QStringLiteral("TFrmprdctVlm"));
    setWindowTitle(QStringLiteral("下单默认数量设定"));

    VolumeTableForm::Layout layout;
    layout.columns = {QStringLiteral("品种代码"), QStringLiteral("下单数量")};
    layout.gridMinimumWidth = 220;
    layout.codeMaxLength = 20;
    layout.maxVolume = ProductVolumeEditor::MaxVolume;
    layout.submitCaption = QStringLiteral("提交(&C)");
    // The form calls texts to redraw the grid from the editor's current rows, one name and volume
    // text per row.
    const auto texts = [this] {
        QList<QStringList> rows;
        for (const ProductVolumeTable::Slot &row : m_editor.rows())
            rows.append({row.name, QString::number(row.volume)});
        return rows;
    };
    // remove hands the form's delete to the editor by grid row index and returns the editor's
    // result.
    const auto remove = [this](int row) { return m_editor.Remove(row); };
    // The form is a child of the dialog and is deleted with it.
    m_form = new VolumeTableForm(layout, {texts, remove}, prompter, this);
    (new QVBoxLayout(this))->addWidget(m_form);

    connect(submitButton(), &QPushButton::clicked, this, &TFrmprdctVlm::Submit);
    connect(okButton(), &QPushButton::clicked, this, &TFrmprdctVlm::Confirm);
    connect(cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    // A click on any cell of a row loads that row into the edit boxes.
    connect(grid(), &QTableWidget::cellClicked, this, [this](int row, int) { RowClicked(row); });
    // Each shortcut clicks its button, so Ctrl+A, D, O and C run the same handlers as the mouse.
    auto bind = [this](QKeySequence keys, QPushButton *button) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_A), submitButton());
    bind(QKeySequence(Qt::CTRL | Qt::Key_D), deleteButton());
    bind(QKeySequence(Qt::CTRL | Qt::Key_O), okButton());
    bind(QKeySequence(Qt::CTRL | Qt::Key_C), cancelButton());
}

TFrmprdctVlm::~TFrmprdctVlm() = default;

void TFrmprdctVlm::Submit()
{
    // The editor checks and stores the raw code and volume texts, and its result is passed to the
    // form to act on.
    m_form->submitted(m_editor.Submit(codeEdit()->text(), volumeEdit()->text()));
}

void TFrmprdctVlm::DeleteSelected()
{
    m_form->deleteSelected();
}

void TFrmprdctVlm::RowClicked(int row)
{
    // Indices outside the editor's rows, such as -1, are ignored.
    if (row < 0 || row >= m_editor.rows().size())
        return;
    m_form->showRow(m_editor.rows()[row].name, m_editor.rows()[row].volume);
}

void TFrmprdctVlm::Confirm()
{
    // Only this path writes back; Cancel and Esc reject and leave the table as it was.
    m_editor.ApplyTo(m_table);
    accept();
}

} // namespace velmora
