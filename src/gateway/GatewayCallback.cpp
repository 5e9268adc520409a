/*
 * Receives every library delivery through one C entry point, which forwards it to whichever
 * GatewayCallback is installed, and routes it by kind. dispatch() first takes an arrival number,
 * and order, trade and refused-cancel records also reach the taps under the clock's lock. It then
 * queues the envelope for the session worker, or hands it to a hook and releases it, or uses it
 * without release for market data and the market-side connection events. Hooks live in an
 * immutable shared set that writers replace whole under a lock; a delivery keeps the set it loaded
 * for its whole run. Hook calls are wrapped, so a failure never reaches the library.
 */
#include "gateway/GatewayCallback.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/GbkText.h"

namespace velmora {
namespace {

// Read by the entry point on library threads. While it is null, deliveries are dropped without
// being released.
std::atomic<GatewayCallback *> g_installed{nullptr};

// Runs one step of a delivery; a failure is dropped so the delivery goes on.
template<class Step>
void guarded(Step &&step) noexcept
{
    try {
        step();
    } catch (...) {
    }
}

// An unset hook means nothing is posted.
void post(const DeliveryHooks &hooks, std::uint16_t message, const QString &accountId)
{
    if (hooks.postToMainWindow)
        hooks.postToMainWindow(message, accountId);
}

// 1140 and 1141 report the same start-up steps as 1138 and 1139.
std::uint16_t stepKindOf(std::uint16_t kind)
{
    if (kind == KindParkedOrderPush)
        return KindParkedOrder;
    if (kind == KindParkedOrderActionPush)
        return KindParkedOrderAction;
    return kind;
}

} // namespace

extern "C" {
// Loads the installed pointer afresh on each call, so install() and uninstall() take effect for
// the next delivery.
static void velmoraGatewayEntryPoint(std::uint16_t kind, void *message, const char *accountId)
{
    if (GatewayCallback *target = g_installed.load())
        target->deliver(kind, message, accountId);
}
}

// The hooks start as an empty set rather than null, so dispatch() can always dereference what it
// loads.
GatewayCallback::GatewayCallback(TThostControl &control, SessionFlags &flags,
                                 DeliveryQueues &queues, ArrivalClock &arrivals, DeliveryTaps &taps)
    : m_control(control), m_flags(flags), m_queues(queues), m_arrivals(arrivals), m_taps(taps),
      m_hooks(std::make_shared<const DeliveryHooks>())
{}

// The default taps ignore every delivery.
void DeliveryTaps::order(std::uint64_t, const QString &, const CThostFtdcOrderField &) {}
void DeliveryTaps::trade(std::uint64_t, const QString &, const CThostFtdcTradeField &) {}
void DeliveryTaps::cancelRefused(std::uint64_t, const QString &, const CThostFtdcOrderActionField &,
                                 const QString &)
{}

// Most kinds take a lock-free number from next(). Only orders, trades and refused cancels are
// stamped under the clock's lock, so the taps see those in number order. A missing record (a
// negative ErrorID) still uses up a number but skips the tap.
std::uint64_t GatewayCallback::arrive(std::uint16_t kind, const DeliveryItem &item)
{
    if (kind != KindOrder && kind != KindTrade && kind != KindOrderActionError)
        return m_arrivals.next();
    const MessageEnvelope *envelope = item.envelope;
    // The account text is converted before the lock is taken, so the locked work only copies and
    // calls the taps.
    const QString account = item.account();
    return m_arrivals.stamp([&](std::uint64_t arrival) {
        guarded([&] {
            if (kind == KindOrder) {
                if (const auto *order = EnvelopeReader::record<CThostFtdcOrderField>(envelope))
                    m_taps.order(arrival, account, *order);
            } else if (kind == KindTrade) {
                if (const auto *trade = EnvelopeReader::record<CThostFtdcTradeField>(envelope))
                    m_taps.trade(arrival, account, *trade);
            } else if (const auto *action =
                           EnvelopeReader::record<CThostFtdcOrderActionField>(envelope)) {
                // A refused cancel's reason is the library's trimmed error text. If that is empty,
                // the record's trimmed status message is used instead.
                const QString error = EnvelopeReader::errorText(envelope).trimmed();
                m_taps.cancelRefused(arrival, account, *action,
                                     error.isEmpty() ? GbkText::read(action->StatusMsg).trimmed()
                                                     : error);
            }
        });
    });
}

GatewayCallback::~GatewayCallback()
{
    // Uninstalls, but only if this object is still the installed one.
    uninstall();
}

void GatewayCallback::setHooks(DeliveryHooks hooks)
{
    // The lock orders writers only. Readers load the atomic pointer without taking it.
    std::lock_guard guard(m_hooksWriteLock);
    m_hooks.store(std::make_shared<const DeliveryHooks>(std::move(hooks)));
}

void GatewayCallback::updateHooks(const std::function<void(DeliveryHooks &)> &change)
{
    // The copy, change and store all happen under the write lock, so two concurrent updates cannot
    // lose each other's change. Readers see either the old set or the new one, never a
    // half-changed set.
    std::lock_guard guard(m_hooksWriteLock);
    DeliveryHooks hooks = *m_hooks.load();
    change(hooks);
    m_hooks.store(std::make_shared<const DeliveryHooks>(std::move(hooks)));
}

std::shared_ptr<const DeliveryHooks> GatewayCallback::hooks() const
{
    return m_hooks.load();
}

void GatewayCallback::install()
{
    g_installed.store(this);
}

void GatewayCallback::uninstall()
{
    GatewayCallback *self = this;
    // The compare-exchange clears the pointer only while it still points here, so destroying an
    // older callback never unhooks a newer one.
    g_installed.compare_exchange_strong(self, nullptr);
}

TraderApiCallback GatewayCallback::entryPoint()
{
    return &velmoraGatewayEntryPoint;
}

void GatewayCallback::release(void *message)
{
    m_control.FreeMessageData(message);
}

void GatewayCallback::enqueue(int queue, const DeliveryItem &item)
{
    try {
        // append throws for a queue number outside 0..14, such as -1 from queueOf.
        m_queues.append(queue, item);
    } catch (...) {
        // Could not keep it: release rather than leak.
        release(item.envelope);
    }
}

void GatewayCallback::deliver(std::uint16_t kind, void *message, const char *accountId) noexcept
{
    // Once quitting, the delivery returns before dispatch, and nothing is queued or released.
    if (m_flags.quitting.load())
        return;
    guarded([&] { dispatch(kind, message, accountId); });
}

void GatewayCallback::dispatch(std::uint16_t kind, void *message, const char *accountId)
{
    // The shared pointer is held for the whole dispatch, so a setHooks call running at the same
    // time cannot free the set in use.
    const std::shared_ptr<const DeliveryHooks> hooksInForce = m_hooks.load();
    const DeliveryHooks &hooks = *hooksInForce;
    auto *envelope = static_cast<MessageEnvelope *>(message);
    DeliveryItem item{envelope, accountId};
    // Market data takes no arrival number, so its `arrival` stays 0.
    if (kind != KindMarketData)
        item.arrival = arrive(kind, item);
    // Read once, so every branch of this delivery sees the same start-up state.
    const bool startingUp = !m_flags.startupDone.load();

    auto hand = [&](const std::function<void(const DeliveryItem &)> &hook) {
        if (hook)
            guarded([&] { hook(item); });
    };
    auto progress = [&](std::uint16_t stepKind) {
        if (hooks.progressStep)
            guarded([&] { hooks.progressStep(stepKind, item.account()); });
    };

    switch (kind) {
    // Posts the market-reconnected message, marks market data as up, then runs the online test.
    // The envelope is not released.
    case KindMarketLoggedIn:
        guarded([&] { post(hooks, KindMarketReconnected, {}); });
        m_flags.marketDataUp.store(true);
        if (hooks.testOnline)
            guarded([&] { hooks.testOnline(); });
        return;

    case KindInstrument:
        // After start-up, instruments are released at once and neither handed over nor queued.
        if (!startingUp) {
            release(message);
            return;
        }
        // Hand over before queuing: once queued, the worker may release it at any time.
        if (hooks.instrumentArrived) {
            guarded([&] {
                if (const auto *record =
                        EnvelopeReader::record<CThostFtdcInstrumentField>(envelope))
                    hooks.instrumentArrived(*record, item.account());
            });
        }
        enqueue(DeliveryQueues::Instruments, item);
        return;

    case KindPositionSummary:
        // Hand over before queuing: once queued, the worker may release it at any time.
        if (hooks.positionSummary) {
            guarded([&] {
                if (const auto *position = EnvelopeReader::record<PositionSummaryField>(envelope))
                    hooks.positionSummary(item.account(), *position);
            });
        }
        // Queued whether or not a positionSummary hook is set.
        enqueue(DeliveryQueues::queueOf(kind), item);
        return;

    case KindOrder:
    case KindTrade:
    case KindTradeSummary:
    case KindOrderActionError:
    case KindTransferSerial:
        // These kinds are queued untouched. From here on the session worker owns and releases the
        // envelope.
        enqueue(DeliveryQueues::queueOf(kind), item);
        return;

    case KindSettlementConfirm:
        hand(hooks.settlementConfirmed);
        release(message);
        return;
    case KindSettlementInfo:
        // The same kind goes to the statement hook during start-up and to the history hook
        // afterwards.
        hand(startingUp ? hooks.settlementStatement : hooks.settlementHistory);
        release(message);
        return;
    case KindUserLogin:
        hand(hooks.userLogin);
        release(message);
        return;

    case KindPositionDetail:
    case KindTradingAccount:
    case KindCombinationDetail:
    case KindParkedOrder:
    case KindParkedOrderPush:
    case KindParkedOrderAction:
    case KindParkedOrderActionPush:
        // A progress step is reported only for the last message of each reply during start-up.
        // Pushes are reported under their reply's kind.
        if (startingUp && EnvelopeReader::isLast(envelope))
            progress(stepKindOf(kind));
        if (kind == KindParkedOrderAction || kind == KindParkedOrderActionPush)
            release(message); // nothing reads parked cancels after their progress step
        else
            enqueue(DeliveryQueues::queueOf(kind), item);
        return;

    case KindContractBank:
        if (startingUp) {
            if (EnvelopeReader::isLast(envelope))
                progress(KindContractBank);
            if (hooks.contractBank) {
                guarded([&] {
                    if (const auto *bank =
                            EnvelopeReader::record<CThostFtdcContractBankField>(envelope))
                        hooks.contractBank(item.account(), *bank);
                });
            }
        }
        release(message);
        return;

    case KindStartupStep:
        if (startingUp)
            progress(KindStartupStep);
        release(message);
        return;

    case KindNotice:
        // exchange(true) claims the notice atomically, so only the first notice reaches the hook.
        // Later notices are only released.
        if (!m_flags.noticeTaken.exchange(true) && hooks.notice) {
            guarded([&] {
                hooks.notice(
                    GbkText::readText(static_cast<const char *>(EnvelopeReader::record(envelope))));
            });
        }
        release(message);
        return;

    case KindInvestor:
        if (startingUp && hooks.investorName) {
            guarded([&] {
                if (const auto *investor =
                        EnvelopeReader::record<CThostFtdcInvestorField>(envelope))
                    hooks.investorName(item.account(), GbkText::read(investor->InvestorName));
            });
        }
        release(message);
        return;

    case KindTradeDisconnected: {
        // A reconnect is marked as pending for any account. The post, the login state and the
        // online flag change only for an account the list knows.
        m_flags.reconnectPending.store(true);
        bool known = false;
        QString account;
        if (hooks.isAccountKnown) {
            guarded([&] {
                // The account is read inside the guarded step, so a failure there leaves `known`
                // false.
                account = item.account();
                known = hooks.isAccountKnown(account);
            });
        }
        if (known) {
            guarded([&] { post(hooks, KindTradeDisconnected, account); });
            if (hooks.setAccountLoginState)
                guarded([&] { hooks.setAccountLoginState(account, 1); });
            m_flags.online.store(false);
        }
        release(message);
        return;
    }

    case KindTradeReconnected:
        guarded([&] { post(hooks, KindTradeReconnected, item.account()); });
        release(message);
        return;

    case KindUserPasswordUpdate:
        // Without a main window, the answer is released with no hook call and no post.
        if (m_flags.mainWindowExists.load()) {
            if (hooks.passwordAnswer)
                guarded([&] { hooks.passwordAnswer(kind, EnvelopeReader::errorText(envelope)); });
            guarded([&] { post(hooks, kTradingPasswordAnswerMessage, {}); });
        }
        release(message);
        return;
    case KindFundPasswordUpdate:
        if (m_flags.mainWindowExists.load()) {
            if (hooks.passwordAnswer) {
                guarded([&] {
                    hooks.passwordAnswer(kind, GbkText::readText(static_cast<const char *>(
                                                   EnvelopeReader::record(envelope))));
                });
            }
            guarded([&] { post(hooks, kFundPasswordAnswerMessage, {}); });
        }
        release(message);
        return;

    case KindCfmmcKey:
        hand(hooks.marginMonitorKey);
        release(message);
        return;
    case KindExchangeStatus:
        hand(hooks.exchangeStatus);
        release(message);
        return;

    case KindBankToFutureError:
    case KindBankToFuture:
    case KindFutureToBankError:
    case KindFutureToBank:
    case KindBankBalance:
        if (hooks.bankAnswer)
            guarded([&] { hooks.bankAnswer(kind, item); });
        release(message);
        return;

    case KindMarketData:
        // The record itself, owned by the library: never released.
        if (message != nullptr && hooks.marketData) {
            guarded([&] {
                hooks.marketData(static_cast<const CThostFtdcDepthMarketDataField *>(message),
                                 item.account());
            });
        }
        return;

    case KindMarketDisconnected:
        // Both flags are cleared before the disconnect is posted. The library's record is not
        // released.
        m_flags.marketDataUp.store(false);
        m_flags.online.store(false);
        guarded([&] { post(hooks, KindMarketDisconnected, {}); });
        return;

    // Only posts a message, and the envelope is not released.
    case KindMarketReconnected:
        guarded([&] { post(hooks, KindMarketReconnected, {}); });
        return;

    case KindIgnored: // ignored, but it still carries an envelope of the library
    default:
        // Every kind not handled above is released without further use.
        release(message);
        return;
    }
}

} // namespace velmora
