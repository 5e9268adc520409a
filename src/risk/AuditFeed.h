#pragma once

#include "gateway/OutgoingRequest.h"
#include "risk/AuditTrail.h"

#include <QHash>

#include <optional>

namespace velmora {

struct CThostFtdcOrderActionField;
struct CThostFtdcOrderField;
struct CThostFtdcTradeField;

// Turns what the terminal sent and received into audit lines: a request with its result, a
// change of an order's status (a record that repeats the status, traded volume and exchange
// number already seen is not a change), a trade, a refused cancel. Used by the audit trail's
// writer alone, so it keeps its memory of the statuses seen without a lock.
class AuditFeed
{
public:
    AuditLine request(const OutgoingRequest &request, const QDateTime &time) const;
    // Nothing when the record changes nothing the trail has written of this order.
    std::optional<AuditLine> order(const QString &account, const CThostFtdcOrderField &order,
                                   const QDateTime &time);
    AuditLine trade(const QString &account, const CThostFtdcTradeField &trade,
                    const QDateTime &time) const;
    AuditLine cancelRefused(const QString &account, const CThostFtdcOrderActionField &action,
                            const QString &reason, const QDateTime &time) const;

    static QString kindText(OutgoingRequest::Kind kind);
    static QString resultText(const OutgoingRequest &request);

private:
    QHash<QString, QString> m_lastStatus; // per order key: status|traded|exchange number
};

} // namespace velmora
