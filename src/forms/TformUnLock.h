#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace velmora {

class Prompter;

// "解锁系统": asks for the operator password while the terminal is locked. The typed text
// goes to the check and is cleared from the box and from memory right after; it is never
// kept, shown or logged. Closes with Accepted only when the check accepts it.
class TformUnLock : public QDialog
{
    Q_OBJECT

public:
    using PasswordCheck = std::function<bool(const QString &password)>;

    static constexpr const char *WrongPasswordText = "密码错误,解锁系统失败,请返回重新输入";
    static constexpr const char *WrongPasswordTitle = "密码错误";

    // `prompter` may be null (no box; the box stays cleared and focused).
    TformUnLock(PasswordCheck check, Prompter *prompter, QWidget *parent = nullptr);

    QLineEdit *passwordBox() const { return m_password; }
    // The unlock button: checks the typed password.
    void tryUnlock();

signals:
    void wrongPassword();

private:
    PasswordCheck m_check;
    Prompter *m_prompter = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_unlock = nullptr;
};

} // namespace velmora
