/*
 * Dialog that changes an account's trading or fund password; the kind is fixed at construction.
 * Submit checks the form locally through PasswordChange::check, then sends it through the
 * context's requests and keeps the button in its sending state until the send callback runs. The
 * broker's answer reaches ShowAnswer later, which shows it, clears the fields and closes the
 * window only when the notice asks for that. The password fields are also wiped whenever the
 * window is shown and whenever the account changes.
 */
#include "services/ui/TfrmPassword.h"

#include "services/ui/ServiceWidgets.h"
#include "session/Prompter.h"

#include "core/road/ServiceRequests.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {

TfrmPassword::TfrmPassword(PasswordChange::Kind kind, ServiceWindowsContext context,
                           QWidget *parent)
    : QDialog(parent), m_kind(kind), m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmUpdatePassword"));
    setWindowTitle(PasswordChange::title(kind));
    setMinimumWidth(300);
    m_account = ServiceWidgets::accountBox(this, m_context.activeAccounts());
    m_old = ServiceWidgets::passwordEdit(this, QStringLiteral("原密码"), "edtOldPassword", 20);
    m_new = ServiceWidgets::passwordEdit(this, QStringLiteral("新密码"), "edtNewPassword", 20);
    m_confirm =
        ServiceWidgets::passwordEdit(this, QStringLiteral("确认密码"), "edtConfirmPassword", 20);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("账户"), m_account);
    form->addRow(QStringLiteral("原密码"), m_old);
    form->addRow(QStringLiteral("新密码"), m_new);
    form->addRow(QStringLiteral("确认密码"), m_confirm);
    m_sending = ServiceWidgets::sendingLine(this);
    form->addRow(m_sending);
    m_ok = ServiceWidgets::formWithOkClose(this, form);

    // Changing the account discards any passwords typed for the previous one.
    connect(m_account, &QComboBox::currentIndexChanged, this, [this] { clearFields(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { Submit(); });
}

void TfrmPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts with empty fields, even when the dialog object is reused.
    clearFields();
    m_account->setFocus();
}

void TfrmPassword::clearFields()
{
    m_old->clear();
    m_new->clear();
    m_confirm->clear();
}

void TfrmPassword::Submit()
{
    const PasswordChange::Form form{m_account->currentText(), m_old->text(), m_new->text(),
                                    m_confirm->text()};
    const PasswordChange::Refusal refusal = PasswordChange::check(form, m_context.accountExists);
    if (refusal.refused()) {
        m_context.prompter->error(refusal.text);
        if (refusal.mismatch) {
            m_new->clear();
            m_confirm->clear();
            m_new->setFocus();
        }
        return;
    }
    // form already holds copies of the texts, so the widgets are emptied before sending, whatever
    // the send result turns out to be.
    clearFields();
    m_old->setFocus();
    ServiceWidgets::setSending(m_ok, m_sending, true);
    // The callback gets only the send result, where zero means the request went out. The broker's
    // answer arrives later through ShowAnswer.
    m_context.requests->passwordUpdate(
        PasswordChange::libraryKind(m_kind), form.accountId, form.oldPassword, form.newPassword,
        this, [this](int result) {
            ServiceWidgets::setSending(m_ok, m_sending, false);
            if (result != 0)
                m_context.prompter->error(PasswordChange::sendFailedText());
        });
}

void TfrmPassword::ShowAnswer(const ServiceNotice &notice)
{
    ServiceWidgets::show(*m_context.prompter, notice);
    clearFields();
    m_old->setFocus();
    // The fields are cleared for every answer, but the window closes only when the notice sets
    // closeWindow.
    if (notice.closeWindow)
        accept();
}

} // namespace velmora
