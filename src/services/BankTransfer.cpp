/*
 * Validates the bank–futures transfer form and turns it into a BankRequest, and maps between
 * currency combo indices, codes and display names. The window fills a Form, passes it to check
 * together with an account lookup, and calls request only when the returned refusal is empty,
 * using the amount that check parsed. The currency names and kCurrencyCodes are two parallel lists
 * kept in the same order, so an index or a code finds its partner by position.
 */
#include "services/BankTransfer.h"

#include <cmath>

namespace velmora {

namespace {

// Index i here matches item i of currencyTexts and of the window's currency combo box; reordering
// one list without the other mislabels the currency sent.
const char *const kCurrencyCodes[] = {"RMB", "USD", "HKD"};

} // namespace

QStringList BankTransfer::typeTexts()
{
    return {QStringLiteral("银行账户转期货"), QStringLiteral("期货账号转银行"),
            QStringLiteral("查询银行余额")};
}

QStringList BankTransfer::currencyTexts()
{
    return {QStringLiteral("人民币"), QStringLiteral("美元"), QStringLiteral("港元")};
}

QString BankTransfer::currencyCode(int index)
{
    // Covers -1, the "nothing chosen" index, so check refuses it with the currency message.
    if (index < 0 || index >= int(std::size(kCurrencyCodes)))
        return {};
    return QString::fromLatin1(kCurrencyCodes[index]);
}

QString BankTransfer::currencyName(const QString &code)
{
    const QStringList names = currencyTexts();
    // Linear search by position; a code not in the list, including an empty one, falls through to
    // the unknown name.
    for (int i = 0; i < int(std::size(kCurrencyCodes)); ++i) {
        if (code == QLatin1String(kCurrencyCodes[i]))
            return names.at(i);
    }
    return QStringLiteral("未知");
}

BankTransfer::Checked BankTransfer::check(const Form &form,
                                          const std::function<bool(const QString &)> &accountExists)
{
    Checked checked;
    // The checks run in the window's order and stop at the first failure, so only one message
    // reaches the operator.
    if (form.accountId.trimmed().isEmpty()) {
        checked.refusal = QStringLiteral("请选择需要操作的账户");
        return checked;
    }
    // A missing lookup function counts as an unknown account rather than letting the form pass.
    if (!accountExists || !accountExists(form.accountId)) {
        checked.refusal = QStringLiteral("选择账户错误, 此账户不可进行操作");
        return checked;
    }
    if (form.bankId.isEmpty()) {
        checked.refusal = QStringLiteral("必须选择一个银行");
        return checked;
    }
    if (form.type < BankToFuture || form.type > BankBalance) {
        checked.refusal = QStringLiteral("必须选择转账类型");
        return checked;
    }
    if (currencyCode(form.currency).isEmpty()) {
        checked.refusal = QStringLiteral("必须选择币种");
        return checked;
    }
    const QString text = form.amountText.trimmed();
    if (text.isEmpty())
        return checked;
    bool readable = false;
    double amount = text.toDouble(&readable);
    // For example "1..2", which the amount field's validator lets through, does not parse, becomes
    // 0 and is then refused for a transfer.
    if (!readable || !std::isfinite(amount))
        amount = 0; // an unreadable amount counts as 0
    // The balance query skips the minimum, so any amount passes for it; written as a negated >= so
    // anything below 0.0001, such as "0.00005", is refused.
    if (form.type != BankBalance && !(amount >= MinimumAmount)) {
        checked.refusal = QStringLiteral("金额输入有误,请重新确认");
        return checked;
    }
    checked.amount = amount;
    return checked;
}

BankRequest BankTransfer::request(const Form &form, double amount)
{
    using T = BankRequest::Type;
    BankRequest request;
    // Any type other than the two transfers becomes a balance query; check has already limited the
    // type to 0..2.
    request.type = form.type == BankToFuture   ? T::BankToFuture
                   : form.type == FutureToBank ? T::FutureToBank
                                               : T::Balance;
    request.account = form.accountId;
    request.bankId = form.bankId;
    request.amount = amount;
    request.currency = currencyCode(form.currency);
    request.bankPassword = form.bankPassword;
    request.futuresPassword = form.fundPassword;
    return request;
}

} // namespace velmora
