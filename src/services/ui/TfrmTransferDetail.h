#pragma once

#include "gateway/ThostRecords.h"
#include "services/ui/ServiceWindowsContext.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace velmora {

// "银行转账明细查询": the day's transfers of an account, of one bank or all.
class TfrmTransferDetail : public QDialog
{
public:
    TfrmTransferDetail(ServiceWindowsContext context, QWidget *parent = nullptr);

    // "查询(&Q)".
    void Query();
    // One answer message (kind 1170) on the GUI thread: the record, or none for an empty
    // answer; the message flagged last closes the list's update.
    void TakeSerial(const std::optional<CThostFtdcTransferSerialField> &record, bool isLast);

    QTableWidget *list() const { return m_list; }

private:
    void fillBanks();
    QString bankName(const QString &bankId) const;

    ServiceWindowsContext m_context;
    QComboBox *m_account;
    QComboBox *m_bank;
    QTableWidget *m_list;
    QPushButton *m_query;
    QLabel *m_sending;
    QStringList m_bankIds; // after "所有"
    QString m_queryBankId;
    QString m_queryAccount;
    bool m_updating = false;
};

} // namespace velmora
