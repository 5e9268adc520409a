/*
 * Dialog for bank–futures transfers and bank balance queries: it lists the chosen account's
 * contracted banks, collects the form, checks it, and sends the request through the service
 * requests. Selecting an account refills the bank list, keeping m_bankIds in the same order as the
 * bank combo's items. Submit refuses with an error box or sends, and the OK button stays disabled
 * until the send reports its result.
 */
#include "services/ui/TfrmBankTransfer.h"

#include "gateway/GbkText.h"
#include "services/ui/ServiceWidgets.h"
#include "session/Prompter.h"

#include "core/road/ServiceRequests.h"
#include <QComboBox>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace velmora {

TfrmBankTransfer::TfrmBankTransfer(ServiceWindowsContext context, QWidget *parent)
    : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmBankTransfers"));
    setWindowTitle(QStringLiteral("银期转账"));
    setMinimumWidth(320);
    // Filling the account box selects its first item before the connection below exists, so no
    // index-change signal reaches fillBanks here.
    m_account = ServiceWidgets::accountBox(this, m_context.activeAccounts());
    m_bank = new QComboBox(this);
    ServiceWidgets::name(m_bank, QStringLiteral("选择银行"), "cbBank");
    m_fundPassword =
        ServiceWidgets::passwordEdit(this, QStringLiteral("资金密码"), "edtFundPassword", 40);
    m_bankPassword =
        ServiceWidgets::passwordEdit(this, QStringLiteral("银行密码"), "edtBankPassword", 40);
    m_type = new QComboBox(this);
    ServiceWidgets::name(m_type, QStringLiteral("转账类型"), "cbTransferType");
    m_type->addItems(BankTransfer::typeTexts());
    m_currency = new QComboBox(this);
    ServiceWidgets::name(m_currency, QStringLiteral("币种"), "cbCurrency");
    // Both combo boxes start at item 0, so the first type and the first currency are preselected.
    m_currency->addItems(BankTransfer::currencyTexts());
    m_amount = new QLineEdit(this);
    ServiceWidgets::name(m_amount, QStringLiteral("转账金额"), "edtAmount");
    // digits and the decimal point only (backspace is editing, not text)
    m_amount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_amount));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("账户"), m_account);
    form->addRow(QStringLiteral("选择银行"), m_bank);
    form->addRow(QStringLiteral("资金密码"), m_fundPassword);
    form->addRow(QStringLiteral("银行密码"), m_bankPassword);
    form->addRow(QStringLiteral("转账类型"), m_type);
    form->addRow(QStringLiteral("币    种"), m_currency);
    form->addRow(QStringLiteral("转账金额"), m_amount);
    m_sending = ServiceWidgets::sendingLine(this);
    form->addRow(m_sending);
    m_ok = ServiceWidgets::formWithOkClose(this, form);

    // Refills the banks whenever the operator picks another account.
    connect(m_account, &QComboBox::currentIndexChanged, this, [this] { fillBanks(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { Submit(); });
    // The explicit call fills the banks for the account preselected at construction.
    fillBanks();
}

void TfrmBankTransfer::fillBanks()
{
    m_bank->clear();
    m_bankIds.clear();
    const QString account = m_account->currentText();
    if (account.isEmpty())
        return;
    for (const CThostFtdcContractBankField &bank : m_context.contractBanks(account)) {
        // Ids are kept in a list parallel to the shown names, so index i of m_bank names the bank
        // whose id is m_bankIds[i].
        m_bankIds.append(GbkText::read(bank.BankID).trimmed());
        m_bank->addItem(GbkText::read(bank.BankName).trimmed());
    }
    if (m_bank->count() > 0)
        m_bank->setCurrentIndex(0);
}

BankTransfer::Form TfrmBankTransfer::form() const
{
    BankTransfer::Form f;
    f.accountId = m_account->currentText();
    // With no bank listed the index is -1, value() gives an empty id, and check refuses with the
    // bank message.
    f.bankId = m_bankIds.value(m_bank->currentIndex());
    f.type = m_type->currentIndex();
    f.currency = m_currency->currentIndex();
    f.amountText = m_amount->text();
    f.bankPassword = m_bankPassword->text();
    f.fundPassword = m_fundPassword->text();
    return f;
}

void TfrmBankTransfer::clearPasswords()
{
    m_fundPassword->clear();
    m_bankPassword->clear();
}

void TfrmBankTransfer::Submit()
{
    BankTransfer::Form f = form();
    const BankTransfer::Checked checked = BankTransfer::check(f, m_context.accountExists);
    if (!checked.refusal.isEmpty()) {
        // A refusal leaves the passwords typed and the button enabled, so the operator can correct
        // the form and submit again.
        m_context.prompter->error(checked.refusal);
        return;
    }
    // The request takes the passwords from the local Form copy, so clearing the fields next does
    // not empty the request.
    const BankRequest request = BankTransfer::request(f, checked.amount);
    // Cleared before the send, so the passwords are gone from the fields whatever the send
    // reports.
    clearPasswords();
    ServiceWidgets::setSending(m_ok, m_sending, true);
    m_context.requests->bankTransfer(request, this, [this](int result) {
        ServiceWidgets::setSending(m_ok, m_sending, false);
        // A result of 0 means the request went out; the broker's answer arrives as a separate bank
        // answer, not through this callback.
        if (result != 0)
            m_context.prompter->error(BankTransfer::sendFailedText());
    });
}

} // namespace velmora
