/*
 * Reads a bank transfer or bank balance answer out of a delivery into a BankAnswer, then decides
 * how to show it. read picks the record type by kind and stores only the fields notice() needs.
 * notice gives an error box, an information box when the window is visible, an event line when
 * only the main window is shown, or an empty notice.
 */
#include "services/BankAnswer.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/GbkText.h"

#include <QLocale>

namespace velmora {

BankAnswer BankAnswer::read(std::uint16_t kind, const DeliveryItem &delivery)
{
    BankAnswer answer;
    answer.kind = kind;
    answer.accountId = delivery.account();
    // The envelope's error text is kept for every kind; the error kinds and the balance query show
    // it.
    answer.errorText = EnvelopeReader::errorText(delivery.envelope);
    if (kind == KindBankToFuture || kind == KindFutureToBank) {
        if (const auto *record =
                EnvelopeReader::record<CThostFtdcRspTransferField>(delivery.envelope)) {
            answer.hasRecord = true;
            answer.recordErrorId = record->ErrorID;
            answer.recordErrorMsg = GbkText::read(record->ErrorMsg);
            const QString account = GbkText::read(record->AccountID).trimmed();
            // The account from the record replaces the delivery's account only when it is not
            // blank after trimming.
            if (!account.isEmpty())
                answer.accountId = account;
        }
    } else if (kind == KindBankBalance) {
        if (const auto *record =
                EnvelopeReader::record<CThostFtdcNotifyQueryAccountField>(delivery.envelope)) {
            answer.hasRecord = true;
            answer.recordErrorId = record->ErrorID;
            answer.recordErrorMsg = GbkText::read(record->ErrorMsg);
            answer.usable = record->BankUseAmount;
            answer.fetchable = record->BankFetchAmount;
        }
    }
    return answer;
}

QString BankAnswer::amountText(double value)
{
    // Shortest form that reads back to the same value, without padding zeros: 1234.50 shows as
    // 1234.5.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

ServiceNotice BankAnswer::notice(bool windowVisible, bool mainWindowShown) const
{
    QString text;
    QString caption;
    bool errorBox = false;
    bool failed = true;
    switch (kind) {
    case KindBankToFutureError:
    case KindFutureToBankError:
        // An error kind with blank text shows nothing.
        if (errorText.trimmed().isEmpty())
            return {};
        text = errorText;
        caption = kind == KindBankToFutureError ? QStringLiteral("银行转期货错误")
                                                : QStringLiteral("期货转银行错误");
        break;
    case KindBankToFuture:
    case KindFutureToBank: {
        const bool toFutures = kind == KindBankToFuture;
        const QString failure =
            toFutures ? QStringLiteral("银行转期货错误") : QStringLiteral("期货转银行错误");
        // No record: the error box is used only for bank to futures; an error id in the record
        // uses it only for futures to bank; the other cases follow the visibility rules below.
        if (!hasRecord) {
            text = QStringLiteral("错误原因未知");
            caption = failure;
            errorBox = toFutures;
        } else if (recordErrorId != 0) {
            text = recordErrorMsg;
            caption = failure;
            errorBox = !toFutures;
        } else {
            text = QStringLiteral("恭喜你,转账成功,账户:") + accountId;
            caption =
                toFutures ? QStringLiteral("银行转期货成功") : QStringLiteral("期货转银行成功");
            failed = false;
        }
        break;
    }
    case KindBankBalance:
        if (!errorText.trimmed().isEmpty()) {
            text = errorText;
            caption = QStringLiteral("余额查询错误");
        } else if (!hasRecord) {
            text = QStringLiteral("余额查询错误, 原因未知");
            caption = QStringLiteral("余额查询错误");
        } else {
            // the balance is for the window only
            if (!windowVisible)
                return {};
            text = QStringLiteral("银行可用余额") + amountText(usable) + QStringLiteral("\r\n") +
                   QStringLiteral("银行可取余额") + amountText(fetchable);
            caption = QStringLiteral("你的银行余额");
            failed = false;
        }
        break;
    // Other kinds show nothing.
    default:
        return {};
    }
    // The error box is shown even with the window hidden; otherwise an information box when
    // visible, an event line marked failed or not when only the main window is shown, else
    // nothing.
    if (errorBox)
        return ServiceNotice::error(text, caption);
    if (windowVisible)
        return ServiceNotice::information(text, caption);
    if (mainWindowShown)
        return ServiceNotice::eventLine(text, failed);
    return {};
}

} // namespace velmora
