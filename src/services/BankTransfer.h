#pragma once

#include "core/road/RequestRoad.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// The checks and the request of the window "银期转账": money from the bank to the futures
// account, back, or the bank balance.
class BankTransfer
{
public:
    enum Type { BankToFuture = 0, FutureToBank = 1, BankBalance = 2 };

    // What the operator chose; -1 (or an empty text) where nothing is chosen.
    struct Form
    {
        QString accountId;
        QString bankId;
        int type = -1;
        int currency = -1;
        QString amountText;
        QString bankPassword;
        QString fundPassword;
    };

    struct Checked
    {
        QString refusal; // empty: may be sent
        double amount = 0;
    };

    static constexpr double MinimumAmount = 0.0001;

    // "银行账户转期货", "期货账号转银行", "查询银行余额".
    static QStringList typeTexts();
    // "人民币", "美元", "港元" and their codes "RMB", "USD", "HKD".
    static QStringList currencyTexts();
    static QString currencyCode(int index);
    // The name of a currency code; "未知" for any other.
    static QString currencyName(const QString &code);

    // The first failed check, in the window's order, or the amount to send.
    static Checked check(const Form &form,
                         const std::function<bool(const QString &)> &accountExists);
    // The request of the form's type, with the checked amount.
    static BankRequest request(const Form &form, double amount);

    static QString sendFailedText() { return QStringLiteral("请求发送失败!请返回重试"); }
};

} // namespace velmora
