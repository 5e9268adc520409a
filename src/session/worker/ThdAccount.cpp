/*
 * The session worker thread. It waits until the main window has shown and drains the instrument
 * queue once. It then loops in rounds, taking a batch from each delivery queue and handing the
 * records to DeliveryConsumers. Some records are consumed on the worker thread; others run inside
 * a grid's update bracket on the GUI thread through GuiHandOver. Each record's envelope is
 * released after its consumer. Per-queue batch limits adapt to a GUI time budget measured on each
 * hand-over. Shared's stop source interrupts pauses and GUI hand-overs that have not started yet;
 * setting it also wakes wait().
 */
#include "session/worker/ThdAccount.h"

#include "gateway/DeliveryQueues.h"
#include "gateway/SessionFlags.h"
#include "session/worker/GuiHandOver.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <utility>

namespace velmora {

namespace {

// Failures inside a consumer, a release or a bracket are dropped: the next item goes on.
template<class Work>
void guarded(Work &&work)
{
    // Everything is swallowed, so one failing consumer or release never ends the thread.
    try {
        work();
    } catch (...) {
    }
}

} // namespace

// The thread's pauses and its end. The stop source also abandons a hand-over to the GUI thread
// that has not started yet.
struct ThdAccount::Shared
{
    std::mutex mutex;
    std::condition_variable wakeUp;
    std::stop_source terminate;
    bool woken = false;
    // finished starts true, so isRunning is false before start.
    bool finished = true;
};

ThdAccount::ThdAccount(DeliveryQueues &queues, SessionFlags &flags, DeliveryConsumers &consumers,
                       FreeMessage freeMessage, QObject *guiContext, Options options)
    : m_queues(queues), m_flags(flags), m_consumers(consumers),
      m_freeMessage(std::move(freeMessage)), m_guiContext(guiContext), m_options(options),
      m_shared(std::make_shared<Shared>())
{
    // Any mark set before construction is discarded.
    for (auto &changed : m_flags.exchangeStatusChanged)
        changed.store('0');
    // With a budget a queue starts small: its first hand-over measures what records cost.
    const bool budgeted = m_options.guiStepBudget.count() > 0 && m_options.maxBatch > 0;
    // Example: with minBatch 20 and maxBatch 500, a budgeted queue starts at 20; without a budget
    // it starts at 500. A minBatch above maxBatch is clipped to maxBatch.
    for (auto &limit : m_batchLimits)
        limit.store(budgeted ? std::min(m_options.minBatch, m_options.maxBatch)
                             : m_options.maxBatch);
}

ThdAccount::ThdAccount(DeliveryQueues &queues, SessionFlags &flags, DeliveryConsumers &consumers,
                       FreeMessage freeMessage, QObject *guiContext)
    : ThdAccount(queues, flags, consumers, std::move(freeMessage), guiContext, Options())
{}

ThdAccount::~ThdAccount()
{
    // The join has no timeout, and it also waits for a GUI hand-over whose work has already
    // started.
    requestTermination();
    if (m_thread.joinable())
        m_thread.join();
}

void ThdAccount::start()
{
    // A start while the thread object is still joinable does nothing. The stop source is never
    // reset, so a thread started after termination was requested returns from run at once.
    if (m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        // finished is cleared before the thread exists, so an isRunning or wait right after start
        // sees it running.
        m_shared->finished = false;
    }
    m_thread = std::thread([this] {
        guarded([this] { run(); });
        // Ended and finished are set even when run throws, since guarded catches the exception.
        m_state.store(State::Ended);
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->finished = true;
        }
        m_shared->wakeUp.notify_all();
    });
}

void ThdAccount::requestTermination()
{
    {
        std::lock_guard lock(m_shared->mutex);
        // request_stop is set under the mutex, so a pause or wait that has just checked its
        // predicate cannot miss the notify.
        m_shared->terminate.request_stop();
    }
    m_shared->wakeUp.notify_all();
}

bool ThdAccount::wait(std::chrono::milliseconds timeout)
{
    if (!m_thread.joinable())
        return true;
    // Waiting for itself would never end, so it returns false at once.
    if (m_thread.get_id() == std::this_thread::get_id())
        return false;
    std::unique_lock lock(m_shared->mutex);
    // On timeout the thread stays joinable, so a later wait or the destructor can still join it.
    if (!m_shared->wakeUp.wait_for(lock, timeout, [this] { return m_shared->finished; }))
        return false;
    lock.unlock();
    m_thread.join();
    return true;
}

bool ThdAccount::terminationRequested() const
{
    return m_shared->terminate.stop_requested();
}

bool ThdAccount::stop(std::chrono::milliseconds timeout)
{
    requestTermination();
    return wait(timeout);
}

bool ThdAccount::isRunning() const
{
    std::lock_guard lock(m_shared->mutex);
    return !m_shared->finished;
}

void ThdAccount::wake()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->woken = true;
    }
    m_shared->wakeUp.notify_all();
}

bool ThdAccount::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->wakeUp.wait_for(
        lock, duration, [this] { return m_shared->terminate.stop_requested() || m_shared->woken; });
    // woken is consumed: one wake cuts one pause short, and a wake made before a pause makes that
    // pause return at once.
    m_shared->woken = false;
    return m_shared->terminate.stop_requested();
}

void ThdAccount::run()
{
    m_state.store(State::WaitingForMainWindow);
    // The window-shown flag is polled every mainWindowPoll; wake() cuts a poll short.
    while (!m_flags.mainWindowShown.load()) {
        if (pause(m_options.mainWindowPoll))
            return;
    }
    if (terminationRequested())
        return;
    m_state.store(State::Draining);

    drainInBracket(DeliveryQueues::Instruments, GridSelector::InstrumentList,
                   &DeliveryConsumers::takeInstrument);
    if (terminationRequested())
        return;
    // The picker is filled after the whole instrument list, on the GUI thread, outside any
    // bracket.
    runOnGui([this] { guarded([this] { m_consumers.fillInstrumentPicker(); }); });

    // One round: each step is skipped once termination is asked.
    const std::vector<std::function<void()>> steps = {
        [this] {
            drainInBracket(DeliveryQueues::Funds, GridSelector::Funds,
                           &DeliveryConsumers::takeFunds);
        },
        [this] { ordersStep(); },
        [this] {
            drainInBracket(DeliveryQueues::ParkedOrders, GridSelector::ConditionalOrders,
                           &DeliveryConsumers::takeParkedOrder);
        },
        [this] { tradesStep(); },
        [this] {
            drainInBracket(DeliveryQueues::TradeSummaries, GridSelector::TradeSummary,
                           &DeliveryConsumers::takeTradeSummary);
        },
        [this] {
            drainInBracket(DeliveryQueues::CombinationDetails, GridSelector::CombinationPositions,
                           &DeliveryConsumers::takeCombinationDetail);
        },
        [this] {
            drainInBracket(DeliveryQueues::PositionDetails, GridSelector::PositionDetails,
                           &DeliveryConsumers::takePositionDetail);
        },
        [this] {
            drainInBracket(DeliveryQueues::PositionSummaries, GridSelector::PositionSummary,
                           &DeliveryConsumers::takePositionSummary);
        },
        [this] {
            drainInBracket(DeliveryQueues::TransferSerials, GridSelector::BankTransferDetail,
                           &DeliveryConsumers::takeTransferSerial);
        },
        [this] { failedCancelsStep(); },
        [this] { exchangeStatusStep(); },
    };

    while (!terminationRequested()) {
        for (const auto &step : steps) {
            if (terminationRequested())
                return;
            step();
        }
        // Records left over by a capped round are taken at once, not after a pause.
        if (std::exchange(m_leftOver, false)) {
            if (terminationRequested())
                return;
        } else if (pause(m_options.roundPause)) {
            return;
        }
        // The plugin tick runs on the worker thread once per round.
        if (m_pluginTick)
            guarded(m_pluginTick);
    }
}

bool ThdAccount::takeBatch(int queue, bool whole)
{
    // The batch is a member reused by every step, so it is emptied first.
    m_batch.clear();
    try {
        const std::size_t limit = whole ? 0 : batchLimit(queue);
        m_queues.takeUpTo(queue, m_batch, limit);
        // A limit of 0 (whole) never counts as capped. Example: with a limit of 50, if 50 records
        // are taken and the queue still holds more, the left-over mark is set.
        if (limit != 0 && m_batch.size() == limit && m_queues.size(queue) > 0)
            m_leftOver = true;
    } catch (...) {
        // What was taken before the failure stays in the batch and is processed.
    }
    return !m_batch.empty();
}

void ThdAccount::consumeBatch(Take take, Finish afterEach)
{
    std::size_t done = 0;
    // Termination stops the loop between records.
    for (; done < m_batch.size() && !terminationRequested(); ++done) {
        const DeliveryItem item = m_batch[done];
        guarded([&] { (m_consumers.*take)(item); });
        // Each record goes through its consumer, then its envelope release, then afterEach. The
        // release comes first, so afterEach cannot rely on the envelope.
        if (m_freeMessage)
            guarded([&] { m_freeMessage(item.envelope); });
        if (afterEach)
            guarded([&] { (m_consumers.*afterEach)(); });
    }
    // Items not reached at termination stay unprocessed and unreleased: the library is being
    // destroyed and must not be called any more.
    m_batch.erase(m_batch.begin(), m_batch.begin() + std::ptrdiff_t(done));
}

// The whole bracket, and each take in it, runs in one GUI hand-over. The instrument queue is taken
// whole and never sets the left-over mark.
void ThdAccount::drainInBracket(int queue, GridSelector grid, Take take)
{
    // The instrument list is complete before the picker is filled.
    if (!takeBatch(queue, queue == DeliveryQueues::Instruments))
        return;
    const std::size_t records = m_batch.size();
    Clock::duration held{};
    // held stays zero if the hand-over is abandoned before it starts.
    runOnGui(
        [&] {
            guarded([&] { m_consumers.beginUpdate(grid); });
            consumeBatch(take, nullptr);
            guarded([&] { m_consumers.endUpdate(grid); });
        },
        &held);
    fitBatch(queue, records, held);
}

void ThdAccount::bracket(GridSelector grid, Finish work)
{
    guarded([&] { m_consumers.beginUpdate(grid); });
    guarded([&] { (m_consumers.*work)(); });
    guarded([&] { m_consumers.endUpdate(grid); });
}

void ThdAccount::ordersStep()
{
    if (!takeBatch(DeliveryQueues::Orders))
        return; // an empty queue refreshes nothing
    const std::size_t records = m_batch.size();
    // Orders are taken on the worker thread. Only the three refreshes run on the GUI thread,
    // bracketed in the order Orders, PendingOrders, ConditionalOrders.
    consumeBatch(&DeliveryConsumers::takeOrder, &DeliveryConsumers::finishOrderRecord);
    // At termination the refreshes and finishOrderBatch are skipped.
    if (terminationRequested())
        return;
    Clock::duration held{};
    runOnGui(
        [this] {
            bracket(GridSelector::Orders, &DeliveryConsumers::refreshOrdersGrid);
            bracket(GridSelector::PendingOrders, &DeliveryConsumers::refreshPendingOrdersGrid);
            bracket(GridSelector::ConditionalOrders,
                    &DeliveryConsumers::refreshConditionalOrdersGrid);
        },
        &held);
    // held covers only the refreshes, so this queue's limit follows refresh cost per record, not
    // take cost.
    fitBatch(DeliveryQueues::Orders, records, held);
    guarded([this] { m_consumers.finishOrderBatch(); });
}

void ThdAccount::tradesStep()
{
    if (!takeBatch(DeliveryQueues::Trades))
        return;
    const std::size_t records = m_batch.size();
    consumeBatch(&DeliveryConsumers::takeTrade, &DeliveryConsumers::finishTradeRecord);
    if (terminationRequested())
        return;
    Clock::duration held{};
    runOnGui([this] { bracket(GridSelector::TradeDetails, &DeliveryConsumers::refreshTradesGrid); },
             &held);
    fitBatch(DeliveryQueues::Trades, records, held);
}

void ThdAccount::failedCancelsStep()
{
    if (!takeBatch(DeliveryQueues::FailedCancels))
        return;
    // There is no GUI step and no fitBatch here, so this queue's limit keeps its starting value.
    consumeBatch(&DeliveryConsumers::takeFailedCancel, &DeliveryConsumers::finishOrderRecord);
}

void ThdAccount::exchangeStatusStep()
{
    // Taken down before the reaction: a status arriving meanwhile sets its mark again and is
    // handled in the next round instead of being lost.
    bool changed = false;
    for (auto &mark : m_flags.exchangeStatusChanged)
        changed = mark.exchange('0') == '1' || changed;
    if (changed) {
        guarded([this] { m_consumers.reactToExchangeStatus(); });
        runOnGui([this] {
            bracket(GridSelector::ConditionalOrders,
                    &DeliveryConsumers::refreshConditionalOrdersGrid);
        });
    }
    if (terminationRequested())
        return;
    // exchange(false) takes and clears the flag in one step; a flag set again meanwhile is handled
    // next round.
    if (m_flags.reconnectPending.exchange(false)) {
        guarded([this] { m_consumers.resetAfterLostConnection(); });
        runOnGui([this] {
            bracket(GridSelector::ConditionalOrders,
                    &DeliveryConsumers::expireUntriggeredLocalOrders);
        });
    }
}

std::size_t ThdAccount::batchLimit(int queue) const
{
    // An unknown queue number uses maxBatch.
    if (queue < 0 || queue >= DeliveryQueues::kCount)
        return m_options.maxBatch;
    return m_batchLimits[size_t(queue)].load();
}

void ThdAccount::fitBatch(int queue, std::size_t records, Clock::duration held)
{
    const auto budget = std::chrono::duration_cast<Clock::duration>(m_options.guiStepBudget);
    // Without a budget, with maxBatch 0 or with no records, the limit is left unchanged.
    if (budget <= Clock::duration::zero() || m_options.maxBatch == 0 || records == 0 || queue < 0 ||
        queue >= DeliveryQueues::kCount)
        return;
    // As many records as the budget holds at this batch's cost per record, but at most twice
    // this batch: a few cheap records say little about a flood of costlier ones.
    const double perRecord = double(std::max<Clock::rep>(held.count(), 1)) / double(records);
    const double fits = double(budget.count()) / perRecord;
    const double wanted = std::min({fits, 2.0 * double(records), double(m_options.maxBatch)});
    const std::size_t floor = std::min(m_options.minBatch, m_options.maxBatch);
    // The cast truncates, and the floor min(minBatch, maxBatch) keeps at least a small batch.
    m_batchLimits[size_t(queue)].store(std::max(floor, std::size_t(wanted)));
}

bool ThdAccount::runOnGui(const std::function<void()> &work, Clock::duration *heldFor)
{
    // Runs on the GUI thread. It times the work, keeps the longest hold and counts the GUI calls.
    const auto timed = [this, &work, heldFor] {
        const auto started = Clock::now();
        guarded(work);
        const Clock::rep held = (Clock::now() - started).count();
        if (heldFor)
            *heldFor = Clock::duration(held);
        Clock::rep longest = m_longestGuiHold.load();
        // On failure compare_exchange_weak reloads longest. The loop ends once this hold is stored
        // or a longer one is already there.
        while (held > longest && !m_longestGuiHold.compare_exchange_weak(longest, held)) {
        }
        m_guiCalls.fetch_add(1);
    };
    // The termination token abandons a hand-over still in the queue. A started one is always
    // waited for, since the work uses this frame's references.
    return GuiHandOver::run(m_guiContext, timed, m_shared->terminate.get_token());
}

} // namespace velmora
