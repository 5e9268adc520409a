#pragma once

#include "gateway/ThostRecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace velmora {

class Prompter;
class TThostControl;

// What the account services' windows need from the running terminal.
struct ServiceWindowsContext
{
    TThostControl *control = nullptr;
    Prompter *prompter = nullptr;
    // The ids of the active accounts, in list order.
    std::function<QStringList()> activeAccounts;
    std::function<bool(const QString &accountId)> accountExists;
    // The banks an account has signed with (collected at login).
    std::function<std::vector<CThostFtdcContractBankField>(const QString &accountId)> contractBanks;
    // The save question of an export: proposed file name in, chosen path out (empty: none).
    std::function<QString(QWidget *parent, const QString &proposed)> saveFile;

    bool complete() const
    {
        return control && prompter && activeAccounts && accountExists && contractBanks && saveFile;
    }
};

} // namespace velmora
