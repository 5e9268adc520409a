#pragma once

#include "services/OperatorPassword.h"

#include <QDialog>

class QLineEdit;

namespace velmora {

class Prompter;

// "修改操作员密码": the operator password of this terminal.
class TfrmOperatorPassword : public QDialog
{
public:
    TfrmOperatorPassword(OperatorPassword password, Prompter &prompter, QWidget *parent = nullptr);

    // "确定(&O)".
    void Submit();

private:
    OperatorPassword m_password;
    Prompter &m_prompter;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};

} // namespace velmora
