/*
 * Checks and sends a query for one past day's settlement statement, and exports the statement text
 * to a file. The window runs check, formats the chosen date with dayText, and calls send when the
 * notice is Nothing. The proposed export name comes from exportFileName and is written by
 * writeExport.
 */
#include "services/SettlementHistory.h"

#include "config/AtomicFile.h"
#include "gateway/TThostControl.h"

namespace velmora {

ServiceNotice SettlementHistory::check(const QString &accountId, const QString &day,
                                       const std::function<bool(const QString &)> &accountExists)
{
    if (accountId.trimmed().isEmpty())
        return ServiceNotice::information(QStringLiteral("请选择要查询的账户"));
    if (!accountExists || !accountExists(accountId))
        return ServiceNotice::error(QStringLiteral("你所输入的账户不存在,请返回重新输入!"));
    // Catches the empty text that dayText gives for an invalid date.
    if (day.trimmed().isEmpty())
        return ServiceNotice::error(QStringLiteral("日期输入错误,请返回重新填写."));
    return {};
}

QString SettlementHistory::dayText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

int SettlementHistory::send(TThostControl &control, const QString &accountId, const QString &day)
{
    return control.ReqQrySettlementInfo(accountId, day);
}

QString SettlementHistory::exportFileName(const QString &accountId, const QDate &date)
{
    // The file name uses dashes while the query's day text has none.
    return accountId + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
}

bool SettlementHistory::writeExport(const QString &path, const QString &text)
{
    if (path.isEmpty())
        return false;
    QString lines = text;
    // Collapsing CRLF to LF first keeps existing CRLF pairs from becoming CR CR LF below; for
    // example "a\r\nb\nc" ends up as "a\r\nb\r\nc\r\n".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Empty text stays empty, giving an empty file with no line break.
    if (!lines.isEmpty() && !lines.endsWith(QStringLiteral("\r\n")))
        lines += QStringLiteral("\r\n");
    // Written as UTF-8; the result of AtomicFile::write is the caller's answer.
    return AtomicFile::write(path, lines.toUtf8());
}

} // namespace velmora
