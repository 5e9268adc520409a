/*
 * Checks an account before its margin-monitoring key is queried, sends that query, and builds the
 * centre's login address from the key record that comes back. The caller runs check first; a
 * notice with Show::Nothing means the query may go to send. When the key record arrives, text and
 * url turn it into the address.
 */
#include "services/MarginMonitorUrl.h"

#include "gateway/GbkText.h"
#include "gateway/TThostControl.h"

namespace velmora {

namespace {

QString encoded(const QString &value)
{
    // QUrl::toPercentEncoding leaves the unreserved characters (letters, digits, '-', '.', '_',
    // '~') unchanged and escapes the rest from their UTF-8 bytes.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

ServiceNotice MarginMonitorUrl::check(const QString &accountId,
                                      const std::function<bool(const QString &)> &accountExists)
{
    if (accountId.trimmed().isEmpty())
        return ServiceNotice::information(QStringLiteral("请选择要查询的账户"));
    if (!accountExists || !accountExists(accountId))
        return ServiceNotice::error(QStringLiteral("当前输入的账户不存在,请返回确认!"));
    // A default notice has Show::Nothing, which callers read as "go ahead".
    return {};
}

int MarginMonitorUrl::send(TThostControl &control, const QString &accountId)
{
    // Returns the control's own result code unchanged.
    return control.ReqQryCFMMCTradingAccountKey(accountId);
}

QString MarginMonitorUrl::text(const QString &base,
                               const CThostFtdcCFMMCTradingAccountKeyField &key)
{
    QString company = GbkText::read(key.ParticipantID);
    // For example a participant id "0001_A" gives the company id "0001"; an id without '_' is used
    // whole.
    const qsizetype underscore = company.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
        company.truncate(underscore);
    return base + QStringLiteral("?companyID=") + encoded(company) + QStringLiteral("&userid=") +
           encoded(GbkText::read(key.AccountID)) + QStringLiteral("&keyid=") +
           QString::number(key.KeyID) + QStringLiteral("&passwd=") +
           encoded(GbkText::read(key.CurrentKey));
}

QUrl MarginMonitorUrl::url(const QString &base, const CThostFtdcCFMMCTradingAccountKeyField &key)
{
    // Tolerant parsing accepts the assembled text as it stands.
    return QUrl(text(base, key), QUrl::TolerantMode);
}

} // namespace velmora
