/*
 * Shows a field order held in a FieldOrderList as a list the operator rearranges. The dialog works
 * on its own copy, taken in the constructor. Each button changes that copy, then refill rewrites
 * the rows from its names and showCurrent selects its current row and sets whether 上移 and 下移 are
 * enabled. Row picks by mouse or keyboard go the other way, into the copy. The caller reads
 * order() once exec returns Accepted.
 */
#include "panels/TfrmOrderIndex.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmOrderIndex::TfrmOrderIndex(const FieldOrderList::Order &order, QWidget *parent)
    : QDialog(parent), m_list(order), m_lbOrder(new QListWidget(this)),
      m_btnDefault(new QPushButton(QStringLiteral("默认(&P)"), this)),
      m_btnUp(new QPushButton(QStringLiteral("上移(&U)"), this)),
      m_btnDown(new QPushButton(QStringLiteral("下移(&D)"), this)),
      m_btnOk(new QPushButton(QStringLiteral("确定(&O)"), this)),
      m_btnCancel(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setObjectName(QStringLiteral("frmOrderIndex"));
    setWindowTitle(QStringLiteral("下单板顺序调整"));
    setModal(true);
    const std::pair<QWidget *, const char *> names[] = {
        {m_lbOrder, "lbOrder"}, {m_btnDefault, "btnDefault"}, {m_btnUp, "btnUp"},
        {m_btnDown, "btnDown"}, {m_btnOk, "btnOk"},           {m_btnCancel, "btnCancel"}};
    for (const auto &[widget, name] : names) {
        widget->setObjectName(QString::fromLatin1(name));
        // The accessible name is the button text without the mnemonic marker, so "上移(&U)" becomes
        // "上移(U)".
        if (auto *button = qobject_cast<QPushButton *>(widget))
            widget->setAccessibleName(button->text().remove(QLatin1Char('&')));
    }
    m_lbOrder->setAccessibleName(QStringLiteral("下单板顺序"));
    QFont listFont = m_lbOrder->font();
    listFont.setPixelSize(19);
    m_lbOrder->setFont(listFont);
    m_lbOrder->setStyleSheet(QStringLiteral("QListWidget { color: blue; }"));
    m_btnOk->setDefault(true);
    m_btnOk->setAutoDefault(true);
    // With the other buttons not auto-default, focusing one of them does not make it the default,
    // so Enter keeps pressing 确定.
    for (QPushButton *button : {m_btnDefault, m_btnUp, m_btnDown, m_btnCancel})
        button->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_btnDefault, m_btnUp, m_btnDown, m_btnOk, m_btnCancel})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_lbOrder, 1);
    layout->addLayout(buttons);
    resize(300, 230);

    refill();
    showCurrent();
    // Nothing is selected when the dialog opens: the list takes no focus (which would make
    // its first row current) until it is clicked.
    m_btnOk->setFocus();

    // Catches a press on the row that is already current, which currentRowChanged does not report.
    connect(m_lbOrder, &QListWidget::itemPressed, this, [this](QListWidgetItem *item) {
        m_list.setCurrent(m_lbOrder->row(item));
        showCurrent();
    });
    connect(m_lbOrder, &QListWidget::currentRowChanged, this, [this](int row) {
        // Only a row that differs from the copy's current row is written back.
        if (row != m_list.current()) {
            m_list.setCurrent(row);
            showCurrent();
        }
    });
    connect(m_btnUp, &QPushButton::clicked, this, [this] {
        m_list.moveUp();
        // A move reorders the names, so the rows are rebuilt before the current row is selected
        // again.
        refill();
        showCurrent();
    });
    connect(m_btnDown, &QPushButton::clicked, this, [this] {
        m_list.moveDown();
        refill();
        showCurrent();
    });
    connect(m_btnDefault, &QPushButton::clicked, this, [this] {
        m_list.reset();
        refill();
        showCurrent();
    });
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmOrderIndex::refill()
{
    // Keeps clear and addItems from emitting currentRowChanged (clear reports -1), which would
    // otherwise reach m_list through the row handler.
    const QSignalBlocker quiet(m_lbOrder);
    m_lbOrder->clear();
    m_lbOrder->addItems(m_list.names());
}

void TfrmOrderIndex::showCurrent()
{
    {
        // The blocker's scope ends before the button states, so only the row selection is
        // silenced.
        const QSignalBlocker quiet(m_lbOrder);
        m_lbOrder->setCurrentRow(m_list.current());
    }
    m_btnUp->setEnabled(m_list.canMoveUp());
    m_btnDown->setEnabled(m_list.canMoveDown());
}

} // namespace velmora
