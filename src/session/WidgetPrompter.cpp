/*
 * Shows WidgetPrompter's prompts as modal Qt dialogs parented to m_owner. The four plain prompts
 * go through ask(), a QMessageBox with Chinese button captions. The two confirmations go through
 * confirm(), a built dialog that hosts a caller-made text control above a "下次不提示" checkbox and two
 * buttons. Each call blocks in exec() until the operator answers, and an empty caption falls back
 * to a fixed default.
 */
#include "session/WidgetPrompter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

QString orDefault(const QString &caption, const char *fallback)
{
    // Only an empty caption is replaced; any other caption is shown unchanged.
    return caption.isEmpty() ? QString::fromUtf8(fallback) : caption;
}

QMessageBox::StandardButton ask(QWidget *owner, QMessageBox::Icon icon, const QString &caption,
                                const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    // The box lives on the stack and exec() runs a nested event loop, so the call returns only
    // after the box closes.
    QMessageBox box(icon, caption, text, buttons, owner);
    box.setDefaultButton(defaultButton);
    // the terminal speaks Chinese whatever the Qt translations installed
    const std::pair<QMessageBox::StandardButton, const char *> captions[] = {
        {QMessageBox::Ok, "确定"},
        {QMessageBox::Cancel, "取消"},
        {QMessageBox::Yes, "是(&Y)"},
        {QMessageBox::No, "否(&N)"},
    };
    for (const auto &[button, label] : captions) {
        // button() gives null for buttons the box was not built with, so only the buttons present
        // are relabelled.
        if (QAbstractButton *shown = box.button(button))
            shown->setText(QString::fromUtf8(label));
    }
    // exec() reports the standard button pressed as an int, which is cast back for comparison by
    // the callers.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The two confirmation dialogs differ only in their text control and button captions.
Prompter::Answer confirm(QWidget *owner, const QString &caption, QWidget *textControl,
                         const QString &okText, const QString &cancelText)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    // Reparenting gives the stack dialog ownership, so the control the caller made with new is
    // deleted when confirm() returns, and callers must not keep it.
    textControl->setParent(&dialog);
    layout->addWidget(textControl, 1);
    auto *dontAsk = new QCheckBox(QStringLiteral("下次不提示"), &dialog);
    auto *ok = new QPushButton(okText, &dialog);
    auto *cancel = new QPushButton(cancelText, &dialog);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(dontAsk);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    ok->setDefault(true);
    ok->setFocus();
    // The checkbox is read after exec() but before the dialog and its children are destroyed.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The checkbox state is returned even when the operator cancels.
    return {accepted, dontAsk->isChecked()};
}

} // namespace

void WidgetPrompter::information(const QString &text, const QString &caption)
{
    ask(m_owner, QMessageBox::Information, orDefault(caption, InformationCaption), text,
        QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetPrompter::error(const QString &text, const QString &caption)
{
    ask(m_owner, QMessageBox::Critical, orDefault(caption, ErrorCaption), text, QMessageBox::Ok,
        QMessageBox::Ok);
}

bool WidgetPrompter::okCancel(const QString &text, const QString &caption)
{
    // Any answer other than OK, such as Cancel or closing the box, gives false.
    return ask(m_owner, QMessageBox::Question, orDefault(caption, InformationCaption), text,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

bool WidgetPrompter::yesNo(const QString &text, const QString &caption)
{
    return ask(m_owner, QMessageBox::Question, orDefault(caption, InformationCaption), text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

Prompter::Answer WidgetPrompter::orderList(const QString &text, const QString &caption)
{
    // No parent here: confirm() takes ownership by reparenting.
    auto *memo = new QPlainTextEdit;
    memo->setPlainText(text);
    memo->setReadOnly(true);
    memo->setMinimumSize(560, 220); // one order a line
    return confirm(m_owner, orDefault(caption, "系统信息"), memo, QStringLiteral("确定"),
                   QStringLiteral("取消"));
}

Prompter::Answer WidgetPrompter::cancelDialog(const QString &text)
{
    // No parent here either; confirm() adopts and deletes the label.
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumSize(300, 60);
    return confirm(m_owner, QStringLiteral("系统提示"), label, QStringLiteral("确定(&O)"),
                   QStringLiteral("取消(&C)"));
}

} // namespace velmora
