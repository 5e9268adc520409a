#pragma once

#include "gateway/OutgoingRequest.h"
#include "risk/AuditTrail.h"

#include <QHash>

#include <functional>
#include <mutex>

namespace velmora {

struct CThostFtdcOrderField;
struct CThostFtdcTradeField;

// Turns what the terminal sends and receives into audit lines: every request TThostControl
// hands to the library, every change of an order's status (a record that repeats the status,
// traded volume and exchange number already seen is not a change) and every trade. Called on
// whichever thread sees the record; it only formats and queues.
class AuditFeed
{
public:
    using Now = std::function<QDateTime()>;

    // The default clock is QDateTime::currentDateTime.
    explicit AuditFeed(AuditTrail &trail, Now now = {});

    void request(const OutgoingRequest &request);
    void order(const QString &account, const CThostFtdcOrderField &order);
    void trade(const QString &account, const CThostFtdcTradeField &trade);

    AuditTrail &trail() { return m_trail; }

    static QString kindText(OutgoingRequest::Kind kind);
    static QString resultText(const OutgoingRequest &request);

private:
    AuditTrail &m_trail;
    Now m_now;
    std::mutex m_lock;
    QHash<QString, QString> m_lastStatus; // per order key: status|traded|exchange number
};

} // namespace velmora
