#pragma once

#include "services/PasswordChange.h"
#include "services/ui/ServiceWindowsContext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

// "密码修改": an account's trading or fund password, changed at the broker. The answer comes
// back through the terminal, which hands it to ShowAnswer while the window exists.
class TfrmPassword : public QDialog
{
public:
    TfrmPassword(PasswordChange::Kind kind, ServiceWindowsContext context,
                 QWidget *parent = nullptr);

    PasswordChange::Kind kind() const { return m_kind; }
    // "确定(&O)".
    void Submit();
    // The broker's answer as a box (closing the window on success); the fields are cleared and
    // the old password takes the focus.
    void ShowAnswer(const ServiceNotice &notice);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clearFields();

    PasswordChange::Kind m_kind;
    ServiceWindowsContext m_context;
    QComboBox *m_account;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
    QPushButton *m_ok;
    QLabel *m_sending;
};

} // namespace velmora
