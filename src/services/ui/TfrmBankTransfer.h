#pragma once

#include "services/BankTransfer.h"
#include "services/ui/ServiceWindowsContext.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

// "银期转账": money between an account's contracted bank and the futures account, and the bank
// balance. The answers come back through the terminal (ServicesWiring), not to this window.
class TfrmBankTransfer : public QDialog
{
public:
    TfrmBankTransfer(ServiceWindowsContext context, QWidget *parent = nullptr);

    // The form as filled in now.
    BankTransfer::Form form() const;
    // "确定(&O)": checks, sends off the GUI thread (the button waits, the window says it is
    // sending), and clears both passwords whatever happened.
    void Submit();

private:
    void fillBanks();
    void clearPasswords();

    ServiceWindowsContext m_context;
    QComboBox *m_account;
    QComboBox *m_bank;
    QLineEdit *m_fundPassword;
    QLineEdit *m_bankPassword;
    QComboBox *m_type;
    QComboBox *m_currency;
    QLineEdit *m_amount;
    QPushButton *m_ok;
    QLabel *m_sending;
    QStringList m_bankIds; // in list order
};

} // namespace velmora
