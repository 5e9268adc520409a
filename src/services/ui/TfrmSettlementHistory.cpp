/*
 * Dialog that fetches and exports a past day's settlement statement for an account. Query checks
 * the account and the date text through SettlementHistory and sends the request over the context's
 * control. The statement arrives later through ShowStatement, which replaces the read-only text
 * area. Export proposes a file name built from the account and the date, asks the context's
 * saveFile for a path, and writes whatever the area holds at that moment. An export made before
 * any answer therefore writes the current contents, which may be empty.
 */
#include "services/ui/TfrmSettlementHistory.h"

#include "services/SettlementHistory.h"
#include "services/ui/ServiceWidgets.h"
#include "session/Prompter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmora {

TfrmSettlementHistory::TfrmSettlementHistory(ServiceWindowsContext context, QWidget *parent)
    : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmQrySettlement"));
    setWindowTitle(QStringLiteral("历史结算单查询"));
    resize(820, 560);
    m_account = ServiceWidgets::accountBox(this, m_context.activeAccounts());
    // Starts one day back from today: opened on the 15th, the box shows the 14th.
    m_date = new QDateEdit(QDate::currentDate().addDays(-1), this);
    ServiceWidgets::name(m_date, QStringLiteral("日期"), "dtpDate");
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setMinimumWidth(120);
    QPushButton *query =
        ServiceWidgets::button(this, QStringLiteral("历史结算单查询(&F)"), "btnQuery");
    QPushButton *exportButton =
        ServiceWidgets::button(this, QStringLiteral("导出(&E)"), "btnExport");
    QPushButton *exit = ServiceWidgets::button(this, QStringLiteral("退出(&Q)"), "btnExit");
    m_text = new QPlainTextEdit(this);
    ServiceWidgets::name(m_text, QStringLiteral("结算单"), "memSettlement");
    m_text->setReadOnly(true);
    // No wrapping, permanent scroll bars and a fixed-pitch font keep long statement lines on
    // single rows with their columns aligned.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto *top = new QHBoxLayout;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("账户"), m_account);
    form->addRow(QStringLiteral("日  期"), m_date);
    top->addLayout(form);
    top->addStretch();
    top->addWidget(query);
    top->addWidget(exportButton);
    top->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // Stretch factor 1 gives all spare height to the statement text.
    layout->addWidget(m_text, 1);

    connect(query, &QPushButton::clicked, this, [this] { Query(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { Export(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSettlementHistory::Query()
{
    const QString account = m_account->currentText();
    // The date is turned into text once, so the text that is checked is the same text that is
    // sent.
    const QString day = SettlementHistory::dayText(m_date->date());
    const ServiceNotice refusal = SettlementHistory::check(account, day, m_context.accountExists);
    if (refusal.show != ServiceNotice::Show::Nothing) {
        ServiceWidgets::show(*m_context.prompter, refusal);
        return;
    }
    // A non-zero result means the request was not sent; the text shown stays as it was.
    if (SettlementHistory::send(*m_context.control, account, day) != 0)
        m_context.prompter->error(QStringLiteral("请求发送失败!请返回重试"));
}

void TfrmSettlementHistory::Export()
{
    const QString proposed =
        SettlementHistory::exportFileName(m_account->currentText(), m_date->date());
    const QString path = m_context.saveFile(this, proposed);
    // An empty path writes nothing. The result of writeExport is not looked at.
    if (!path.isEmpty())
        SettlementHistory::writeExport(path, m_text->toPlainText());
}

void TfrmSettlementHistory::ShowStatement(const QString &text)
{
    // Each answer replaces the whole text; nothing is appended.
    m_text->setPlainText(text);
}

} // namespace velmora
