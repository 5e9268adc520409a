/*
 * Dialog that changes the terminal's operator password. It holds its own OperatorPassword and a
 * reference to the prompter. Submit passes the three fields to change, shows the notice for the
 * outcome, and then clears and focuses fields according to that outcome. Only a successful change
 * closes the dialog.
 */
#include "services/ui/TfrmOperatorPassword.h"

#include "services/ui/ServiceWidgets.h"
#include "session/Prompter.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {

TfrmOperatorPassword::TfrmOperatorPassword(OperatorPassword password, Prompter &prompter,
                                           QWidget *parent)
    : QDialog(parent), m_password(std::move(password)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmUpdateOperatorPassword"));
    setWindowTitle(QStringLiteral("修改操作员密码"));
    setMinimumWidth(300);
    m_old = ServiceWidgets::passwordEdit(this, QStringLiteral("原密码"), "edtOldPassword", 20);
    m_new = ServiceWidgets::passwordEdit(this, QStringLiteral("新密码"), "edtNewPassword", 20);
    m_confirm =
        ServiceWidgets::passwordEdit(this, QStringLiteral("确认密码"), "edtConfirmPassword", 20);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原密码"), m_old);
    form->addRow(QStringLiteral("新密码"), m_new);
    form->addRow(QStringLiteral("确认密码"), m_confirm);
    QPushButton *ok = ServiceWidgets::formWithOkClose(this, form);
    connect(ok, &QPushButton::clicked, this, [this] { Submit(); });
}

void TfrmOperatorPassword::Submit()
{
    using Outcome = OperatorPassword::Outcome;
    // The outcome comes straight back from change; no request waits for a later answer here.
    const Outcome outcome = m_password.change(m_old->text(), m_new->text(), m_confirm->text());
    // The notice is shown for every outcome, including the ones the switch below leaves alone, and
    // before any field is cleared.
    ServiceWidgets::show(m_prompter, OperatorPassword::notice(outcome));
    switch (outcome) {
    case Outcome::Changed:
        m_old->clear();
        m_new->clear();
        m_confirm->clear();
        accept();
        break;
    // Only the new password and its confirmation are wrong here, so the old password is kept.
    case Outcome::Mismatch:
        m_new->clear();
        m_confirm->clear();
        m_new->setFocus();
        break;
    case Outcome::OldWrong:
        m_old->clear();
        m_old->setFocus();
        break;
    // Any other outcome leaves all three fields as typed.
    default:
        break;
    }
}

} // namespace velmora
