#pragma once

#include "gateway/ThostRecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

// The rows of the list in "银行转账明细查询", one per transfer serial (kind 1170).
class TransferSerialRows
{
public:
    // "交易日期" ... "证件号码".
    static QStringList columnCaptions();
    // "无效或失败" for a failed record, else by the availability flag.
    static QString validityText(int errorId, char availabilityFlag);
    // The cells of one record; nothing when a bank was chosen and the record is another bank's.
    // `bankName` names the account's contracted bank with the record's bank id.
    static std::optional<QStringList> row(const CThostFtdcTransferSerialField &record,
                                          const QString &chosenBankId,
                                          const std::function<QString(const QString &)> &bankName);
};

} // namespace velmora
