#pragma once

#include "gateway/ThostRecords.h"
#include "services/ServiceNotice.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace velmora {

class TThostControl;

// The margin-monitoring centre's login address for an account, built from its key (kind 1162).
// The address carries the account's current key: it is opened, never logged.
class MarginMonitorUrl
{
public:
    // The query's checks as their message box; Nothing when the key may be asked for.
    static ServiceNotice check(const QString &accountId,
                               const std::function<bool(const QString &)> &accountExists);
    static int send(TThostControl &control, const QString &accountId);

    // base + "?companyID=" + participant id up to its first "_" + "&userid=" + account +
    // "&keyid=" + key id + "&passwd=" + current key. The values are percent-encoded where a
    // character would change the address's meaning (letters and digits stay as they are).
    static QString text(const QString &base, const CThostFtdcCFMMCTradingAccountKeyField &key);
    static QUrl url(const QString &base, const CThostFtdcCFMMCTradingAccountKeyField &key);
};

} // namespace velmora
