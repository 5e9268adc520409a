/*
 * Tracks chase orders and re-enters their unfilled volume after a wait. RecordChaseOrder files a
 * sent order under a front|session|orderRef key, and OnChaseOrderStatus feeds the order's records
 * through handle. ScanChases cancels entries that have waited long enough. A confirmed cancel of
 * our own leads to reenter, which prices and sends a new order and files it under the new key.
 * Records that arrive before their entry wait in a bounded unclaimed map and are replayed when the
 * entry is filed. One mutex guards entries and services; requests and status output run outside
 * it.
 */
#include "orders/TReOrderManager.h"

#include "core/road/RequestRoad.h"
#include "gateway/ThostRecords.h"
#include "records/RecordText.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The single process-wide manager. instance hands out shared copies, so a holder keeps the object
// alive across Release.
std::mutex g_instanceMutex;
std::shared_ptr<TReOrderManager> g_instance;

// Registered for the host's freed event, so the manager is dropped and detached when the host goes
// away.
void onHostFreed(std::int32_t)
{
    TReOrderManager::Release();
}

void registerHandler(VelmoraAdditionCommandEntry entry, std::int32_t event,
                     VelmoraAdditionHandler handler)
{
    VelmoraAdditionRegisterHandler record{event, handler};
    entry(AdditionRegisterHandler, &record);
}

} // namespace

std::shared_ptr<TReOrderManager> TReOrderManager::instance()
{
    std::lock_guard lock(g_instanceMutex);
    return g_instance;
}

void TReOrderManager::StartReorderManager(VelmoraAdditionCommandEntry entry)
{
    {
        std::lock_guard lock(g_instanceMutex);
        // A second start keeps the first manager and registers nothing.
        if (g_instance)
            return;
        g_instance = std::make_shared<TReOrderManager>();
    }
    // Without an entry the manager exists, but no freed event will release it.
    if (!entry)
        return;
    registerHandler(entry, AdditionEventFreed, &onHostFreed);
}

void TReOrderManager::Release()
{
    std::shared_ptr<TReOrderManager> gone;
    {
        std::lock_guard lock(g_instanceMutex);
        // The manager is taken out under the instance lock and detached after it, so the manager's
        // own mutex is never taken while the instance mutex is held.
        gone = std::move(g_instance);
    }
    if (gone)
        gone->detach();
}

void TReOrderManager::attach(Services services)
{
    std::lock_guard lock(m_mutex);
    m_services = std::move(services);
}

void TReOrderManager::detach()
{
    std::lock_guard lock(m_mutex);
    // Empty services make complete() false, which stops recording, scanning and re-entry. Pending
    // entries and unclaimed records are dropped.
    m_services = Services{};
    m_entries.clear();
    m_unclaimed.clear();
    m_unclaimedOrder.clear();
}

bool TReOrderManager::attached() const
{
    std::lock_guard lock(m_mutex);
    return m_services.complete();
}

QString TReOrderManager::Key(int front, int session, int orderRef)
{
    // For example, front 1, session 42 and reference 17 give "1|42|17".
    return QStringLiteral("%1|%2|%3").arg(front).arg(session).arg(orderRef);
}

std::size_t TReOrderManager::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::optional<TReOrderManager::Entry> TReOrderManager::find(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

void TReOrderManager::RecordChaseOrder(const ChaseTemplate &chase, const QString &account,
                                       int orderRef)
{
    Services services;
    std::optional<Reentry> reentry;
    {
        std::lock_guard lock(m_mutex);
        // Nothing is recorded while detached or when the account yields no front and session, so
        // such an order is never chased.
        if (!m_services.complete())
            return;
        int front = 0;
        int session = 0;
        if (!m_services.session(account, front, session))
            return;
        Entry entry;
        entry.state = Waiting;
        entry.sentAtMs = m_services.nowMs();
        entry.reorder = chase.reorder;
        entry.limitChase = chase.limitChase;
        entry.account = account;
        entry.instrument = chase.instrument;
        entry.direction = chase.direction;
        entry.offset = chase.offset;
        entry.hedge = chase.hedge;
        entry.volume = chase.volume;
        entry.waitSeconds = chase.waitSeconds;
        entry.maxChaseTicks = chase.maxChaseTicks;
        entry.overTicks = chase.overTicks;
        entry.priceSource = chase.priceSource;
        entry.orderRef = orderRef;
        entry.firstPrice = chase.firstPrice;
        entry.capToPosition = chase.capToPosition;
        const QString key = Key(front, session, orderRef);
        // Any entry already under the key is replaced. If the order's record came first, it is
        // waiting in m_unclaimed and is handled now, which may already produce a re-entry.
        const auto it = m_entries.insert_or_assign(key, std::move(entry)).first;
        if (const auto seen = m_unclaimed.find(key); seen != m_unclaimed.end()) {
            const std::shared_ptr<CThostFtdcOrderField> order = seen->second;
            m_unclaimed.erase(seen);
            reentry = handle(it, *order);
        }
        // The services are copied under the lock so reenter can run after the lock is released.
        if (reentry)
            services = m_services;
    }
    if (reentry)
        reenter(services, std::move(*reentry));
}

void TReOrderManager::ScanChases()
{
    struct Due
    {
        QString key;
        QString account;
        QString number;
        QString exchange;
    };
    std::vector<Due> due;
    RequestRoad *road = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_services.complete())
            return;
        road = m_services.road;
        const std::int64_t now = m_services.nowMs();
        for (auto &[key, entry] : m_entries) {
            if (entry.state != Waiting)
                continue;
            // Elapsed time counts in whole seconds. With waitSeconds 3, 2999 ms keeps waiting and
            // 3000 ms is due.
            if ((now - entry.sentAtMs) / 1000 < entry.waitSeconds)
                continue;
            // Without its number the order cannot be cancelled yet: next scan.
            if (entry.account.isEmpty() || entry.orderNumber.isEmpty() || entry.exchange.isEmpty())
                continue;
            // Marked before the request: its confirmation may come before the call returns.
            entry.state = CancelSent;
            due.push_back({key, entry.account, entry.orderNumber, entry.exchange});
        }
    }
    // Cancels are sent without the lock held, since a record for the same entry may take the lock
    // during the call.
    for (const Due &cancel : due) {
        const int result = road->cancel({cancel.account, cancel.number, cancel.exchange, QString()},
                                        {RequestOrigin::ChaseCancel});
        if (result >= 0)
            continue;
        // Not taken: the next scan tries again.
        std::lock_guard lock(m_mutex);
        // Only an entry still in CancelSent is rolled back; one removed or re-keyed in the
        // meantime is left alone.
        if (const auto it = m_entries.find(cancel.key);
            it != m_entries.end() && it->second.state == CancelSent)
            it->second.state = Waiting;
    }
}

void TReOrderManager::OnChaseOrderStatus(const QString &account, const CThostFtdcOrderField &order)
{
    // The key alone finds the entry; the account is the store's, kept for the hook's shape.
    (void)account;
    bool ok = false;
    // A reference that is not an integer cannot form a key, so the record is ignored.
    const int orderRef = RecordText::trimmed(order.OrderRef).toInt(&ok);
    if (!ok)
        return;
    const QString key = Key(order.FrontID, order.SessionID, orderRef);
    Services services;
    std::optional<Reentry> reentry;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            // A record with no entry yet is kept, the latest per key. The key joins the age queue
            // only on first insert, and the oldest keys are dropped once more than UnclaimedLimit
            // are held.
            if (m_unclaimed.insert_or_assign(key, std::make_shared<CThostFtdcOrderField>(order))
                    .second)
                m_unclaimedOrder.push_back(key);
            while (m_unclaimedOrder.size() > UnclaimedLimit) {
                m_unclaimed.erase(m_unclaimedOrder.front());
                m_unclaimedOrder.pop_front();
            }
            return;
        }
        reentry = handle(it, order);
        if (reentry)
            services = m_services;
    }
    if (reentry)
        reenter(services, std::move(*reentry));
}

std::optional<TReOrderManager::Reentry> TReOrderManager::handle(Entries::iterator it,
                                                                const CThostFtdcOrderField &order)
{
    Entry &entry = it->second;
    const char status = order.OrderStatus;
    switch (status) {
    // Statuses '1' to '4' keep the chase alive. They refresh the remaining volume, plus the order
    // number and exchange that ScanChases needs to cancel.
    case '1':
    case '2':
    case '3':
    case '4':
        entry.volume = order.VolumeTotal;
        entry.orderNumber = RecordText::trimmed(order.OrderSysID);
        entry.exchange = RecordText::trimmed(order.ExchangeID);
        return std::nullopt;
    // Status 'a' leaves the entry unchanged.
    case 'a':
        return std::nullopt;
    case '5':
        // Only a cancel this manager sent leads to re-entry. The entry is removed first, because
        // the new order gets its own key.
        if (entry.state == CancelSent) {
            Entry taken = std::move(entry);
            m_entries.erase(it);
            if (!taken.reorder || !m_services.complete())
                return std::nullopt;
            // The cancelled record says what never traded; a fill reported between our cancel
            // and its confirmation is already counted there.
            int unfilled = std::min(taken.volume, order.VolumeTotalOriginal - order.VolumeTraded);
            if (order.VolumeTotal >= 0)
                unfilled = std::min(unfilled, int(order.VolumeTotal));
            // Example: original 10, traded 4, entry volume 6, VolumeTotal 5. min(6, 6) is 6, then
            // min(6, 5) gives 5 to re-enter.
            return Reentry{std::move(taken), unfilled};
        }
        [[fallthrough]];
    default:
        // Filled, rejected or cancelled by someone else: the chase is over.
        m_entries.erase(it);
        return std::nullopt;
    }
}

void TReOrderManager::end(const Services &services, const Entry &entry, const QString &why)
{
    services.status(QStringLiteral("账户 ") + entry.account + QStringLiteral(": 追单结束,") +
                    entry.instrument + QLatin1Char(' ') + why);
}

void TReOrderManager::reenter(const Services &services, Reentry reentry)
{
    Entry &entry = reentry.entry;
    const int unfilled = reentry.unfilled;
    // A zero or negative remainder, or a price source other than 0 or 1, ends the chase without a
    // status line.
    if (unfilled <= 0)
        return;
    if (entry.priceSource != 0 && entry.priceSource != 1)
        return;
    const double market =
        services.marketPrice(entry.instrument, entry.priceSource == 0 ? '0' : '1');
    // The negated test also catches NaN, and a price at or above 1.7e308 counts as no quote.
    if (!(market >= 1e-7) || market >= 1.7e308) {
        end(services, entry, QStringLiteral("无法取得行情价格"));
        return;
    }
    const double tick = services.priceTick(entry.instrument);
    if (!(tick > 0.0)) {
        end(services, entry, QStringLiteral("无法取得合约最小变动价位"));
        return;
    }
    const bool buy = entry.direction == QLatin1String("0");
    // overTicks is added for a buy and subtracted for a sell. Market 3500, tick 1 and overTicks 2
    // give 3502 for a buy and 3498 for a sell.
    const double price = buy ? market + entry.overTicks * tick : market - entry.overTicks * tick;
    // Whole ticks: a price a hair below the next tick still counts as that tick.
    const double distance = (buy ? price - entry.firstPrice : entry.firstPrice - price) / tick;
    // Example: first price 3500, tick 1. A buy at 3502.9999999 counts 3 ticks, and 3502.5 counts
    // 2. A move in the trader's favour gives a negative count, which never exceeds the limit.
    const long long ticks = std::llround(std::trunc(distance + 1e-6));
    if (entry.limitChase && ticks > entry.maxChaseTicks) {
        end(services, entry, QStringLiteral("超出追单范围"));
        return;
    }
    if (!services.priceIsRight(entry.instrument, price)) {
        end(services, entry, QStringLiteral("价格超出涨跌停板"));
        return;
    }
    OrderRequest order;
    order.account = entry.account;
    order.instrument = entry.instrument;
    order.direction = entry.direction.isEmpty() ? ' ' : entry.direction.at(0).toLatin1();
    order.offset = entry.offset;
    order.hedge = entry.hedge;
    order.volume = unfilled;
    order.price = price;
    QString refusal;
    RequestTag tag{RequestOrigin::ChaseReentry};
    tag.capToPosition = entry.capToPosition;
    int sent = unfilled;
    // With capToPosition the road may rewrite sent, and that value becomes the entry's volume.
    // Otherwise the volume stays the unfilled count.
    const int orderRef =
        services.road->insert(order, tag, &refusal, entry.capToPosition ? &sent : nullptr);
    if (orderRef == RequestRoad::NothingFreeResult) {
        end(services, entry, QString::fromUtf8(RequestRoad::NothingFreeText));
        return;
    }
    // A refusal is reported as not sent, with the road's reason, rather than through end. The
    // entry is already gone either way.
    if (orderRef == RequestRoad::RefusedResult) {
        services.status(QStringLiteral("账户 ") + entry.account + QStringLiteral(": 追单未发出,") +
                        refusal);
        return;
    }
    if (orderRef < 0) {
        end(services, entry, QStringLiteral("重新下单失败"));
        return;
    }
    int front = 0;
    int session = 0;
    if (!services.session(entry.account, front, session)) {
        end(services, entry, QStringLiteral("账户未登录"));
        return;
    }
    // The entry is reset for its new order. The cleared number and exchange keep ScanChases from
    // cancelling it until its records arrive.
    entry.state = Waiting;
    entry.sentAtMs = services.nowMs();
    entry.orderRef = orderRef;
    entry.volume = sent;
    entry.orderNumber.clear();
    entry.exchange.clear();
    const QString key = Key(front, session, orderRef);
    std::optional<Reentry> next;
    Services current;
    {
        std::lock_guard lock(m_mutex);
        if (!m_services.complete())
            return; // detached meanwhile: the chase ends with the window
        const auto it = m_entries.insert_or_assign(key, std::move(entry)).first;
        // Its first records may have come while it was being sent.
        if (const auto seen = m_unclaimed.find(key); seen != m_unclaimed.end()) {
            const std::shared_ptr<CThostFtdcOrderField> record = seen->second;
            m_unclaimed.erase(seen);
            // A waiting record may end or re-enter the new order at once. In that case reenter
            // calls itself for the following order.
            next = handle(it, *record);
        }
        if (next)
            current = m_services;
    }
    if (next)
        reenter(current, std::move(*next));
}

} // namespace velmora
