/*
 * Builds the controls and the layout that the account service dialogs share, and shows their
 * message-box notices. Each control gets an object name and an accessible name taken from its
 * caption. formWithOkClose hands back an OK button with no action, which the dialog connects to
 * its own submit. setSending locks that button and fills the sending line for as long as a request
 * is on its way.
 */
#include "services/ui/ServiceWidgets.h"

#include "session/Prompter.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ServiceWidgets {

void name(QWidget *control, const QString &caption, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    // Removes the '&' accelerator marker, so "确定(&O)" is announced as "确定(O)".
    control->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
}

QPushButton *button(QWidget *parent, const QString &caption, const char *objectName)
{
    auto *b = new QPushButton(caption, parent);
    name(b, caption, objectName);
    // With auto-default off, focusing the button does not make it the button that Enter presses in
    // a dialog.
    b->setAutoDefault(false);
    return b;
}

QComboBox *accountBox(QWidget *parent, const QStringList &accounts)
{
    auto *box = new QComboBox(parent);
    name(box, QStringLiteral("账户"), "cbAccount");
    // QComboBox selects the first added item, so a non-empty list starts with the first account
    // chosen.
    box->addItems(accounts);
    return box;
}

QLineEdit *passwordEdit(QWidget *parent, const QString &caption, const char *objectName,
                        int maxLength)
{
    auto *edit = new QLineEdit(parent);
    name(edit, caption, objectName);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(maxLength);
    return edit;
}

QString sendingText()
{
    return QStringLiteral("正在发送…");
}

QLabel *sendingLine(QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setObjectName(QStringLiteral("lblSending"));
    return line;
}

void setSending(QPushButton *button, QLabel *line, bool sending)
{
    button->setEnabled(!sending);
    // Clearing the text on completion leaves the line blank until the next request.
    line->setText(sending ? sendingText() : QString());
}

QPushButton *formWithOkClose(QDialog *dialog, QLayout *form)
{
    // The OK button is returned unconnected; only Close gets a handler here.
    QPushButton *ok = button(dialog, QStringLiteral("确定(&O)"), "btnOK");
    QPushButton *close = button(dialog, QStringLiteral("关闭(&C)"), "btnClose");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    // The dialog owns the outer layout, which takes in the caller's form layout.
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

void show(Prompter &prompter, const ServiceNotice &notice)
{
    // Event-line and Nothing notices are ignored here.
    if (notice.show == ServiceNotice::Show::Information)
        prompter.information(notice.text, notice.caption);
    else if (notice.show == ServiceNotice::Show::Error)
        prompter.error(notice.text, notice.caption);
}

} // namespace velmora::ServiceWidgets
