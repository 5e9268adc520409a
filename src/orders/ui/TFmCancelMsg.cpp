/*
 * Builds the cancel confirmation dialog: a centred, wrapping label above a row with the don't-ask
 * box on the left and the two buttons on the right. The caller fills the text, runs exec and then
 * reads dontAskAgain.
 */
#include "orders/ui/TFmCancelMsg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TFmCancelMsg::TFmCancelMsg(QWidget *parent)
    : QDialog(parent), m_label(new QLabel(this)),
      m_dontAsk(new QCheckBox(QStringLiteral("下次不提示"), this)),
      m_ok(new QPushButton(QStringLiteral("确定(&O)"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setObjectName(QStringLiteral("TFmCancelMsg"));
    setWindowTitle(QStringLiteral("系统提示"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    // The minimum size keeps a short message from shrinking the dialog to the buttons' width.
    m_label->setMinimumSize(320, 70);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_dontAsk);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label, 1);
    layout->addLayout(buttons);

    // OK is the default button, so Enter accepts.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel rejects directly; a ticked box is still readable but the caller ignores it after a
    // reject.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmCancelMsg::setText(const QString &text)
{
    m_label->setText(text);
}

bool TFmCancelMsg::dontAskAgain() const
{
    return m_dontAsk->isChecked();
}

} // namespace velmora
