#pragma once

#include "services/ServiceNotice.h"

#include <QDate>
#include <QString>

#include <functional>

namespace velmora {

class TThostControl;

// A past day's settlement statement ("历史结算单查询"): the query's checks, the statement text of
// an answer and the export to a text file.
class SettlementHistory
{
public:
    // The first failed check as its message box; Nothing when the query may go.
    static ServiceNotice check(const QString &accountId, const QString &day,
                               const std::function<bool(const QString &)> &accountExists);
    // "YYYYMMDD"; empty for an invalid date.
    static QString dayText(const QDate &date);
    // 0 when sent.
    static int send(TThostControl &control, const QString &accountId, const QString &day);
    // Account id + "YYYY-MM-DD" + ".txt".
    static QString exportFileName(const QString &accountId, const QDate &date);
    // The text area's lines into the file, replaced whole; false on failure.
    static bool writeExport(const QString &path, const QString &text);
};

} // namespace velmora
