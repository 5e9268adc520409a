/*
 * Builds the order-list confirmation dialog around a read-only memo. OK goes through confirm so
 * the caption can follow the mode before accepting; Cancel rejects directly. The caller reads
 * dontAskAgain afterwards.
 */
#include "orders/ui/TFrmMsgDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TFrmMsgDlg::TFrmMsgDlg(QWidget *parent)
    : QDialog(parent), m_memo(new QPlainTextEdit(this)),
      m_dontAsk(new QCheckBox(QStringLiteral("下次不提示"), this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TFrmMsgDlg"));
    setWindowTitle(QStringLiteral("系统信息"));
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    // NoWrap keeps each text line on one row, with a horizontal scroll bar for wide lists.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setMinimumSize(560, 240);
    m_dontAsk->setObjectName(QStringLiteral("chkNoPrompt"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_dontAsk);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);

    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TFrmMsgDlg::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts on OK so Enter confirms at once.
    m_ok->setFocus();
}

void TFrmMsgDlg::setText(const QString &text)
{
    m_memo->setPlainText(text);
}

bool TFrmMsgDlg::dontAskAgain() const
{
    return m_dontAsk->isChecked();
}

void TFrmMsgDlg::confirm()
{
    if (m_dontAsk->isChecked()) {
        // Only modes 0, 4, 1 and 5 rename the caption. Mode 5 with the box ticked becomes 撤单确认;
        // mode 2 keeps the current caption.
        if (m_mode == 0 || m_mode == 4)
            setWindowTitle(QStringLiteral("下单确认"));
        else if (m_mode == 1 || m_mode == 5)
            setWindowTitle(QStringLiteral("撤单确认"));
    }
    // The dialog accepts whether or not the box is ticked.
    accept();
}

} // namespace velmora
