/*
 * Turns transfer serial records into the text cells of the transfer detail list, optionally
 * keeping only one bank's records. columnCaptions and row must list the same eleven columns in the
 * same order, since each cell lands under the caption at its position. row reuses the currency
 * names of BankTransfer and the amount format of BankAnswer, so this list shows the same texts as
 * the transfer window.
 */
#include "services/TransferSerialRows.h"

#include "gateway/GbkText.h"
#include "market/DataDictionary.h"
#include "services/BankAnswer.h"
#include "services/BankTransfer.h"

namespace velmora {

QStringList TransferSerialRows::columnCaptions()
{
    return {QStringLiteral("交易日期"), QStringLiteral("交易时间"), QStringLiteral("银行名称"),
            QStringLiteral("交易代码"), QStringLiteral("银行账号"), QStringLiteral("有效标志"),
            QStringLiteral("币种"),     QStringLiteral("发生金额"), QStringLiteral("期货流水"),
            QStringLiteral("银行流水"), QStringLiteral("证件号码")};
}

QString TransferSerialRows::validityText(int errorId, char availabilityFlag)
{
    // Any non-zero error id wins over the flag, so a failed record shows as invalid whatever its
    // availability flag holds.
    if (errorId != 0)
        return QStringLiteral("无效或失败");
    switch (availabilityFlag) {
    case '0':
        return QStringLiteral("未确认");
    case '1':
        return QStringLiteral("有效");
    case '2':
        return QStringLiteral("冲正");
    default:
        return QStringLiteral("未知");
    }
}

std::optional<QStringList>
TransferSerialRows::row(const CThostFtdcTransferSerialField &record, const QString &chosenBankId,
                        const std::function<QString(const QString &)> &bankName)
{
    // Trimmed before the comparison, since the fixed-width field may carry padding that the chosen
    // id lacks.
    const QString bankId = GbkText::read(record.BankID).trimmed();
    // An empty chosen id keeps every bank's records.
    if (!chosenBankId.isEmpty() && bankId != chosenBankId)
        return std::nullopt;
    // Eleven cells, matching columnCaptions one for one; without a bankName function the bank
    // column is left empty.
    return QStringList{GbkText::read(record.TradingDay),
                       GbkText::read(record.TradeTime),
                       bankName ? bankName(bankId) : QString(),
                       TransferTradeCodeText(GbkText::read(record.TradeCode)),
                       GbkText::read(record.BankAccount),
                       validityText(record.ErrorID, record.AvailabilityFlag),
                       BankTransfer::currencyName(GbkText::read(record.CurrencyID)),
                       BankAnswer::amountText(record.TradeAmount),
                       QString::number(record.FutureSerial),
                       GbkText::read(record.BankSerial),
                       GbkText::read(record.IdentifiedCardNo)};
}

} // namespace velmora
