/*
 * Dialog that lists an account's bank transfer records, for one contracted bank or for all. The
 * bank box is rebuilt from the context's contract banks whenever the account changes: "所有" sits at
 * index 0, and m_bankIds holds the ids of the other entries in the same order. Query checks the
 * choice, empties the table, remembers the queried account and bank id, and sends the request.
 * Each answer message then reaches TakeSerial, which turns a record into a row through
 * TransferSerialRows and appends it. Table painting is switched off from the first row until the
 * message flagged last.
 */
#include "services/ui/TfrmTransferDetail.h"

#include "core/road/ServiceRequests.h"
#include "gateway/GbkText.h"
#include "services/TransferSerialRows.h"
#include "services/ui/ServiceWidgets.h"
#include "session/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace velmora {

TfrmTransferDetail::TfrmTransferDetail(ServiceWindowsContext context, QWidget *parent)
    : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmBankDetailQuery"));
    setWindowTitle(QStringLiteral("银行转账明细查询"));
    resize(900, 420);
    m_account = ServiceWidgets::accountBox(this, m_context.activeAccounts());
    m_bank = new QComboBox(this);
    ServiceWidgets::name(m_bank, QStringLiteral("选择银行"), "cbBank");
    m_query = ServiceWidgets::button(this, QStringLiteral("查询(&Q)"), "btnQuery");
    m_sending = ServiceWidgets::sendingLine(this);
    QPushButton *exit = ServiceWidgets::button(this, QStringLiteral("退出(&C)"), "btnExit");
    const QStringList captions = TransferSerialRows::columnCaptions();
    // One column for each caption; the rows are filled later from TransferSerialRows::row.
    m_list = new QTableWidget(0, int(captions.size()), this);
    m_list->setObjectName(QStringLiteral("lvDetail"));
    m_list->setAccessibleName(QStringLiteral("银行转账明细"));
    m_list->setHorizontalHeaderLabels(captions);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();

    auto *top = new QHBoxLayout;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("账户"), m_account);
    form->addRow(QStringLiteral("选择银行"), m_bank);
    top->addLayout(form);
    top->addStretch();
    top->addWidget(m_sending);
    top->addWidget(m_query);
    top->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);

    connect(m_account, &QComboBox::currentIndexChanged, this, [this] { fillBanks(); });
    connect(m_query, &QPushButton::clicked, this, [this] { Query(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // The account box was filled before the connection above existed, so the bank list is built
    // once by hand here.
    fillBanks();
}

void TfrmTransferDetail::fillBanks()
{
    m_bank->clear();
    m_bankIds.clear();
    // "所有" is always at index 0, which shifts every id by one: box index 2 maps to m_bankIds[1].
    m_bank->addItem(QStringLiteral("所有"));
    const QString account = m_account->currentText();
    // With no account selected, only "所有" is offered.
    if (!account.isEmpty()) {
        for (const CThostFtdcContractBankField &bank : m_context.contractBanks(account)) {
            m_bankIds.append(GbkText::read(bank.BankID).trimmed());
            m_bank->addItem(GbkText::read(bank.BankName).trimmed());
        }
    }
    m_bank->setCurrentIndex(0);
}

QString TfrmTransferDetail::bankName(const QString &bankId) const
{
    // Names are looked up among the banks of the account last queried, not the one selected now,
    // so rows that keep arriving after the box changes are still named correctly. Before the first
    // query, every lookup gives an empty name.
    if (m_queryAccount.isEmpty())
        return {};
    for (const CThostFtdcContractBankField &bank : m_context.contractBanks(m_queryAccount)) {
        if (GbkText::read(bank.BankID).trimmed() == bankId)
            return GbkText::read(bank.BankName).trimmed();
    }
    return {};
}

void TfrmTransferDetail::Query()
{
    const QString account = m_account->currentText();
    // An account made only of spaces counts as none.
    if (account.trimmed().isEmpty()) {
        m_context.prompter->error(QStringLiteral("请选择需要查询的账户"));
        return;
    }
    if (!m_context.accountExists(account)) {
        m_context.prompter->error(QStringLiteral("选择账户错误, 此账户不可进行操作"));
        return;
    }
    const int bankIndex = m_bank->currentIndex();
    // -1 means no entry of the bank box is selected.
    if (bankIndex < 0) {
        m_context.prompter->error(QStringLiteral("必须选择一个银行"));
        return;
    }
    // Old rows are removed before sending, so one answer's rows are never mixed with another's.
    m_list->setRowCount(0);
    m_queryAccount = account;
    // Index 0 ("所有") sends an empty bank id. value() gives an empty string for an index past
    // m_bankIds instead of failing.
    m_queryBankId = bankIndex == 0 ? QString() : m_bankIds.value(bankIndex - 1);
    ServiceWidgets::setSending(m_query, m_sending, true);
    // The callback reports only whether the request went out; the records themselves arrive
    // through TakeSerial.
    m_context.requests->queryTransferSerial(account, m_queryBankId, this, [this](int result) {
        ServiceWidgets::setSending(m_query, m_sending, false);
        if (result != 0)
            m_context.prompter->error(QStringLiteral("查询银行转账明细失败!"));
    });
}

void TfrmTransferDetail::TakeSerial(const std::optional<CThostFtdcTransferSerialField> &record,
                                    bool isLast)
{
    // An empty answer carries no record but can still carry isLast, and the block below still
    // handles it.
    if (record) {
        const auto row = TransferSerialRows::row(
            *record, m_queryBankId, [this](const QString &id) { return bankName(id); });
        // When row gives nothing, the record is skipped, but the isLast handling below still runs.
        if (row) {
            // Painting is switched off once, at the first row of an answer, and stays off across
            // messages, so a long answer is drawn in one go.
            if (!m_updating) {
                m_updating = true;
                m_list->setUpdatesEnabled(false);
            }
            const int at = m_list->rowCount();
            m_list->insertRow(at);
            for (int column = 0; column < row->size(); ++column)
                m_list->setItem(at, column, new QTableWidgetItem(row->at(column)));
        }
    }
    // Only an update this answer started is ended here. A last message after no rows at all leaves
    // the table untouched, and the columns keep their size.
    if (isLast && m_updating) {
        m_updating = false;
        m_list->resizeColumnsToContents();
        m_list->setUpdatesEnabled(true);
    }
}

} // namespace velmora
