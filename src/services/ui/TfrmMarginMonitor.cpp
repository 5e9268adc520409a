/*
 * Dialog in which the operator picks an active account and asks for its margin-monitoring key. The
 * constructor builds the account box and two buttons. Enter lets MarginMonitorUrl check the chosen
 * account against the context's accountExists test, shows any refusal through the prompter, and
 * otherwise sends the request over the context's control. The key itself is handled outside this
 * window, which only reports a failed send.
 */
#include "services/ui/TfrmMarginMonitor.h"

#include "services/MarginMonitorUrl.h"
#include "services/ui/ServiceWidgets.h"
#include "session/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace velmora {

TfrmMarginMonitor::TfrmMarginMonitor(ServiceWindowsContext context, QWidget *parent)
    : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmMarginMonitor"));
    setWindowTitle(QStringLiteral("保证金监控中心"));
    m_account = ServiceWidgets::accountBox(this, m_context.activeAccounts());
    QPushButton *enter =
        ServiceWidgets::button(this, QStringLiteral("进入保证金监控中心(&O)"), "btnEnter");
    QPushButton *exit = ServiceWidgets::button(this, QStringLiteral("退出(&Q)"), "btnExit");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("账户"), m_account);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(enter, &QPushButton::clicked, this, [this] { Enter(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMarginMonitor::Enter()
{
    const QString account = m_account->currentText();
    // A notice whose show is anything but Nothing is a refusal: it is shown as it is and nothing
    // is sent.
    const ServiceNotice refusal = MarginMonitorUrl::check(account, m_context.accountExists);
    if (refusal.show != ServiceNotice::Show::Nothing) {
        ServiceWidgets::show(*m_context.prompter, refusal);
        return;
    }
    // A non-zero result means the request did not go out; the window stays open, so the operator
    // can try again.
    if (MarginMonitorUrl::send(*m_context.control, account) != 0)
        m_context.prompter->error(QStringLiteral("请求发送失败!请返回重试"));
}

} // namespace velmora
