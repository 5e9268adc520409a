/*
 * Edits the product hot keys in a working copy held in the list widget. The constructor fills the
 * list from the table, a click copies a row into the two boxes, Submit and DeleteRow change only
 * the list, and confirm writes the whole list back, so cancelling leaves the table as it was.
 * Codes pass through knownCode, which gives their canonical spelling or empty.
 */
#include "forms/TFrmProductHotKey.h"

#include "session/Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace velmora {

namespace {

QPushButton *makeButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    // Not auto-default, so none of these buttons becomes the dialog's default and Return does not
    // press it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFrmProductHotKey::TFrmProductHotKey(TInstrumentHotKeys &table, Prompter &prompter,
                                     std::function<QString(const QString &)> knownCode,
                                     QWidget *parent)
    : QDialog(parent), m_table(table), m_prompter(prompter), m_knownCode(std::move(knownCode)),
      m_list(new QTableWidget(0, 2, this)), m_code(new QLineEdit(this)),
      m_hotKey(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FrmProductHotKey"));
    setWindowTitle(QStringLiteral("品种快捷键设定"));
    m_list->setObjectName(QStringLiteral("lvProductHotKey"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("品种代码"), QStringLiteral("快捷键")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_code->setObjectName(QStringLiteral("edtcode"));
    m_code->setAccessibleName(QStringLiteral("品种代码"));
    m_hotKey->setObjectName(QStringLiteral("htlkyHotAllKey"));
    m_hotKey->setAccessibleName(QStringLiteral("快捷键"));

    QPushButton *submit = makeButton(QStringLiteral("提交(&C)"), "btnSubmit", this);
    QPushButton *remove = makeButton(QStringLiteral("删除(&D)"), "btnDelete", this);
    QPushButton *ok = makeButton(QStringLiteral("确定(&O)"), "btnOK", this);
    QPushButton *cancel = makeButton(QStringLiteral("取消(&C)"), "btnCancel", this);

    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("品种代码"), this), 0, 0);
    boxes->addWidget(m_code, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("快捷键"), this), 1, 0);
    boxes->addWidget(m_hotKey, 1, 1);
    boxes->addWidget(submit, 0, 2);
    boxes->addWidget(remove, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    resize(340, 420);

    connect(submit, &QPushButton::clicked, this, &TFrmProductHotKey::Submit);
    connect(remove, &QPushButton::clicked, this, &TFrmProductHotKey::DeleteRow);
    connect(ok, &QPushButton::clicked, this, &TFrmProductHotKey::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A click on either column of a row loads that row for editing.
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row); });
    // Return in the product box submits (and never closes the window).
    connect(m_code, &QLineEdit::returnPressed, this, &TFrmProductHotKey::Submit);
    fillList();
}

void TFrmProductHotKey::fillList()
{
    // The list is emptied first so a refill never duplicates rows; it keeps the table's pair
    // order.
    m_list->setRowCount(0);
    for (const TInstrumentHotKeys::Pair &pair : m_table.pairs()) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        m_list->setItem(row, 0, new QTableWidgetItem(pair.product));
        m_list->setItem(row, 1, new QTableWidgetItem(pair.hotKey));
    }
}

void TFrmProductHotKey::rowClicked(int row)
{
    m_code->setText(m_list->item(row, 0)->text());
    m_hotKey->setText(m_list->item(row, 1)->text());
    // The code box keeps the row's code, so a new key typed here and submitted overwrites this row
    // instead of adding one.
    m_hotKey->setFocus();
}

bool TFrmProductHotKey::Submit()
{
    // The code is replaced by its canonical spelling, which is also what the rows are compared
    // with.
    const QString canonical = m_knownCode(m_code->text().trimmed());
    if (canonical.isEmpty()) {
        m_prompter.error(QStringLiteral("品种代码不正确"));
        m_code->setFocus();
        return false;
    }
    m_code->setText(canonical);
    const QString hotKey = m_hotKey->text().trimmed();
    // A hot key that spells an existing instrument or product code is refused.
    if (!hotKey.isEmpty() && !m_knownCode(hotKey).isEmpty()) {
        m_prompter.error(QStringLiteral("快捷键不能为现存合约代码"));
        m_hotKey->setFocus();
        return false;
    }
    // One pass both finds the row to update and checks for a clash; a row with the same code never
    // counts as a clash. For example, with row cu→T1, if knownCode maps CU to cu, then code CU
    // with key t1 lands on row 0 and rewrites it as t1, while key t1 for another code fails.
    int sameCode = -1;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const QString code = m_list->item(row, 0)->text();
        if (code == canonical) {
            sameCode = row;
        } else if (!hotKey.isEmpty() &&
                   m_list->item(row, 1)->text().compare(hotKey, Qt::CaseInsensitive) == 0) {
            m_prompter.error(QStringLiteral("品种快捷键已存在"));
            return false;
        }
    }
    // Checked after the loop, since an empty key skipped the clash test there.
    if (hotKey.isEmpty()) {
        m_prompter.error(QStringLiteral("品种快捷键不能为空"));
        return false;
    }
    // No row has this code, so a new row is appended with an empty key cell for the next line to
    // fill.
    if (sameCode < 0) {
        sameCode = m_list->rowCount();
        m_list->insertRow(sameCode);
        m_list->setItem(sameCode, 0, new QTableWidgetItem(canonical));
        m_list->setItem(sameCode, 1, new QTableWidgetItem);
    }
    m_list->item(sameCode, 1)->setText(hotKey);
    m_code->clear();
    m_hotKey->clear();
    m_code->setFocus();
    return true;
}

void TFrmProductHotKey::DeleteRow()
{
    // Removes the current row, which a click sets; with no current row only the boxes are cleared.
    const int row = m_list->currentRow();
    if (row >= 0)
        m_list->removeRow(row);
    m_code->clear();
    m_hotKey->clear();
}

void TFrmProductHotKey::confirm()
{
    // Every list row becomes a pair in order, the table's whole contents are replaced, and the
    // dialog closes as Accepted.
    QList<TInstrumentHotKeys::Pair> pairs;
    for (int row = 0; row < m_list->rowCount(); ++row)
        pairs.append({m_list->item(row, 0)->text(), m_list->item(row, 1)->text()});
    m_table.setPairs(std::move(pairs));
    accept();
}

} // namespace velmora
