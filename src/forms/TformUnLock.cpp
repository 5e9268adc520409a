/*
 * Builds an always-on-top, application-modal password dialog centred on the primary screen. Its
 * default unlock button runs tryUnlock, which either accepts the dialog or reports the failure and
 * waits for another try.
 */
#include "forms/TformUnLock.h"

#include "session/Prompter.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velmora {

TformUnLock::TformUnLock(PasswordCheck check, Prompter *prompter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint),
      m_check(std::move(check)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("formUnLock"));
    setWindowTitle(QStringLiteral("解锁系统"));
    setWindowModality(Qt::ApplicationModal);
    resize(340, 92);

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("请输入操作员密码解锁:"), this);
    label->setObjectName(QStringLiteral("lblUnlock"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setAccessibleName(QStringLiteral("操作员密码"));
    m_password->setEchoMode(QLineEdit::Password);
    label->setBuddy(m_password);
    m_unlock = new QPushButton(QStringLiteral("解锁(&U)"), this);
    m_unlock->setObjectName(QStringLiteral("btnUnlock"));
    m_unlock->setAccessibleName(QStringLiteral("解锁"));
    m_unlock->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addWidget(m_password, 1);
    row->addWidget(m_unlock);
    layout->addWidget(label);
    layout->addLayout(row);

    // Return in the box reaches the default button.
    connect(m_unlock, &QPushButton::clicked, this, &TformUnLock::tryUnlock);

    // Without a primary screen the window keeps Qt's own position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    m_password->setFocus();
}

void TformUnLock::tryUnlock()
{
    QString typed = m_password->text();
    // The box is cleared before the check runs, so the text leaves it whichever way the check
    // ends.
    m_password->clear();
    // An empty check accepts nothing.
    const bool accepted = m_check && m_check(typed);
    // The local copy's characters are overwritten with zeros before it is released.
    typed.fill(QChar(u'\0'));
    typed.clear();
    if (accepted) {
        accept();
        return;
    }
    // The signal is sent before the message box, which may be modal, and also when no prompter is
    // set.
    emit wrongPassword();
    if (m_prompter)
        m_prompter->information(QString::fromUtf8(WrongPasswordText),
                                QString::fromUtf8(WrongPasswordTitle));
    m_password->setFocus();
}

} // namespace velmora
