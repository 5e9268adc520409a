#pragma once

#include "services/ServiceNotice.h"

#include <QString>

class QComboBox;
class QDialog;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace velmora {

class Prompter;

// The pieces the account services' windows share.
namespace ServiceWidgets {

// A push button with its caption (accelerator kept) as text and accessible name.
QPushButton *button(QWidget *parent, const QString &caption, const char *name);
// A list of the active accounts.
QComboBox *accountBox(QWidget *parent, const QStringList &accounts);
// A masked password field of at most `maxLength` characters.
QLineEdit *passwordEdit(QWidget *parent, const QString &caption, const char *name, int maxLength);
// Names a control after its caption.
void name(QWidget *control, const QString &caption, const char *name);
// Lays a dialog out as `form` above "确定(&O)" and "关闭(&C)" (which rejects the dialog);
// returns the OK button.
QPushButton *formWithOkClose(QDialog *dialog, QLayout *form);
// Shows a message box notice (event lines are the caller's).
void show(Prompter &prompter, const ServiceNotice &notice);
// The line that says a request is on its way (empty until one is).
QLabel *sendingLine(QWidget *parent);
// While a request is on its way its button waits and the line says so.
void setSending(QPushButton *button, QLabel *line, bool sending);
QString sendingText();

} // namespace ServiceWidgets

} // namespace velmora
