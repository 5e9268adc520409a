#pragma once

#include "gateway/ThostRecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace velmora {

class Prompter;
class ServiceRequests;
class TThostControl;

// What the account services' windows need from the running terminal.
struct ServiceWindowsContext
{
    // The queries answered at once (settlement history, margin-monitor key).
    TThostControl *control = nullptr;
    // Transfers, password changes and the transfer detail: sent off the GUI thread.
    ServiceRequests *requests = nullptr;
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
        return control && requests && prompter && activeAccounts && accountExists &&
               contractBanks && saveFile;
    }
};

} // namespace velmora
