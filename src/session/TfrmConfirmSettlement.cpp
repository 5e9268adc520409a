/*
 * Builds the settlement confirmation dialog from a list of statements. Each statement gets a
 * read-only, unwrapped, fixed-font text page, tabbed under its account id. Below the pages, a
 * confirm button and a quit button are wired to accept() and reject(). An empty list gives a
 * dialog with no pages but both buttons.
 */
#include "session/TfrmConfirmSettlement.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora {

TfrmConfirmSettlement::TfrmConfirmSettlement(const QList<LoginSequence::Statement> &statements,
                                             QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfirmSettlement"));
    setWindowTitle(QStringLiteral("结算结果确认"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // One tab per statement in list order; two statements with the same account id get two tabs
    // with the same title.
    for (const LoginSequence::Statement &statement : statements) {
        auto *text = new QPlainTextEdit(m_pages);
        text->setReadOnly(true);
        // statements are laid out in columns: keep their lines whole
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text->setPlainText(statement.text);
        m_pages->addTab(text, statement.accountId);
    }

    auto *confirmButton = new QPushButton(QStringLiteral("确认(&O)"), this);
    confirmButton->setObjectName(QStringLiteral("btnConfirm"));
    auto *quitButton = new QPushButton(QStringLiteral("退出(&Q)"), this);
    quitButton->setObjectName(QStringLiteral("btnQuit"));
    // As the default button, confirm answers Enter, while Escape reaches QDialog's reject().
    confirmButton->setDefault(true);
    connect(confirmButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(quitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(confirmButton);
    buttons->addWidget(quitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    // Only the starting size; the operator can still resize the window.
    resize(760, 560);
}

} // namespace velmora
