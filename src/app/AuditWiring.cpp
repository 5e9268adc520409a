#include "app/AuditWiring.h"

#include "app/ShutdownSequence.h"
#include "gateway/TThostControl.h"
#include "records/RecordsConsumers.h"
#include "risk/AuditFeed.h"
#include "risk/AuditTrail.h"

namespace velmora {

namespace {

// The feed with the trail it writes to: kept alive by every source that holds it, so a late
// record on a library thread never reaches a freed trail.
struct AuditParts
{
    explicit AuditParts(const QString &logDir) : trail(logDir), feed(trail) {}

    AuditTrail trail;
    AuditFeed feed;
};

} // namespace

std::shared_ptr<AuditTrail> AuditWiring::attach(const QString &logDir, TThostControl &control,
                                                RecordsConsumers &consumers,
                                                ShutdownSequence &shutdown)
{
    auto parts = std::make_shared<AuditParts>(logDir);
    control.setRequestObserver(
        [parts](const OutgoingRequest &request) { parts->feed.request(request); });
    consumers.setRecordObservers(
        [parts](const QString &account, const CThostFtdcOrderField &order) {
            parts->feed.order(account, order);
        },
        [parts](const QString &account, const CThostFtdcTradeField &trade) {
            parts->feed.trade(account, trade);
        });
    parts->trail.start();
    shutdown.addToStep(ShutdownSequence::FreeObjects, [parts] { parts->trail.stop(); });
    return std::shared_ptr<AuditTrail>(parts, &parts->trail);
}

bool AuditWiring::isWired(const AuditTrail *trail, const TThostControl &control,
                          const RecordsConsumers &consumers)
{
    return trail && trail->running() && control.hasRequestObserver() &&
           consumers.hasRecordObservers();
}

} // namespace velmora
