/*
 * Implements the non-modal notice window over a NoticeList. ShowNotice appends a formatted notice,
 * the paging buttons move through the list, and refresh copies the current text and counter into
 * the widgets after every change. Confirm applies the don't-ask box to the shared MessageTypes for
 * the list's kind and closes. Closing by any route clears the list, so the next notice starts a
 * new one.
 */
#include "orders/ui/TFrmAckMsg.h"

#include "config/MessageTypes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

// The tool and stay-on-top flags keep the window floating above the others without blocking them.
// m_tips is a reference, so changes reach the caller's settings.
TFrmAckMsg::TFrmAckMsg(MessageTypes &tips, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_tips(tips),
      m_text(new QPlainTextEdit(this)), m_counter(new QLabel(this)),
      m_dontAsk(new QCheckBox(QStringLiteral("下次不提示"), this)),
      m_previous(new QPushButton(QStringLiteral("上一条(&P)"), this)),
      m_next(new QPushButton(QStringLiteral("下一条(&N)"), this)),
      m_ok(new QPushButton(QStringLiteral("确定(&O)"), this))
{
    setObjectName(QStringLiteral("TFrmAckMsg"));
    setWindowTitle(QStringLiteral("系统信息"));
    m_text->setReadOnly(true);
    m_text->setMinimumSize(460, 110);
    m_counter->setObjectName(QStringLiteral("lblCount"));
    m_counter->setMinimumWidth(50);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_dontAsk);
    buttons->addStretch(1);
    buttons->addWidget(m_counter);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);

    connect(m_previous, &QPushButton::clicked, this, [this] {
        // refresh runs only when the move reports success, so a press at either end leaves the
        // widgets unchanged.
        if (m_notices.Previous())
            refresh();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_notices.Next())
            refresh();
    });
    connect(m_ok, &QPushButton::clicked, this, &TFrmAckMsg::confirm);
    // The first refresh shows the empty list's text and counter before any notice arrives.
    refresh();
}

void TFrmAckMsg::ShowNotice(int kind, const QString &account, const QString &orderNumber,
                            const QString &instrument, int volume, double price, int offset,
                            int direction)
{
    m_notices.Add(NoticeList::NoticeText(kind, account, orderNumber, instrument, volume, price,
                                         offset, direction),
                  kind);
    refresh();
    // The box is unticked only when the window reappears, so a tick made while notices keep
    // arriving survives them.
    if (isHidden()) {
        m_dontAsk->setChecked(false);
        show();
    }
}

QString TFrmAckMsg::shownText() const
{
    return m_text->toPlainText();
}

QString TFrmAckMsg::counterText() const
{
    return m_counter->text();
}

void TFrmAckMsg::refresh()
{
    m_text->setPlainText(m_notices.current());
    m_counter->setText(m_notices.counterText());
}

void TFrmAckMsg::confirm()
{
    // The settings are copied first, so tipsChanged fires only when a kind actually changed. A
    // kind already at TipsNone or an unknown kind emits nothing.
    const MessageTypes before = m_tips;
    if (m_dontAsk->isChecked()) {
        switch (m_notices.kind()) {
        case NoticeList::Trade:
            m_tips.tipsTypeTrade = MessageTypes::TipsNone;
            break;
        case NoticeList::OrderAccepted:
            m_tips.tipsTypeOrder = MessageTypes::TipsNone;
            break;
        case NoticeList::OrderCancelled:
            m_tips.tipsTypeCancel = MessageTypes::TipsNone;
            break;
        default:
            break;
        }
    }
    if (m_tips != before)
        emit tipsChanged();
    // close() runs closeEvent, which empties the list.
    close();
}

void TFrmAckMsg::closeEvent(QCloseEvent *event)
{
    // Clearing here also covers closing from the title bar, so every later ShowNotice starts a
    // fresh list.
    m_notices.Clear();
    refresh();
    QWidget::closeEvent(event);
}

} // namespace velmora
