#pragma once

#include "gateway/DeliveryItem.h"
#include "gateway/DeliveryQueues.h"
#include "session/worker/DeliveryConsumers.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QObject;

namespace velmora {

struct SessionFlags;

// The session worker: the one thread that moves the library's deliveries from the delivery
// queues into the stores (DeliveryConsumers).
//
// 1. Waits until the main window has shown (SessionFlags::mainWindowShown).
// 2. Once: the instruments (queue 12) and the instrument picker.
// 3. Until asked to stop, rounds of: funds, orders, parked orders, trades, trade summaries,
//    combinations, position details, position summaries, bank transfer details, failed
//    cancels, exchange status and reconnection; a pause (10 ms); the plug-in tick.
//
// Each step takes its queue (up to the queue's batch size) and applies it as one batch, so a
// grid changes once per batch. The brackets (and every consumer call inside one) run on the GUI
// thread: the worker posts them to `guiContext` and waits until they have run. The wait ends
// early when termination is asked before the GUI thread has started the bracket, so a GUI
// thread that is itself waiting for the worker never deadlocks with it.
//
// A queue's batch size follows what its last hand-over cost the GUI thread: sized so that one
// hand-over stays within Options::guiStepBudget (between minBatch and maxBatch records; the
// first batch of a queue is minBatch, and a batch is at most twice the one before). Records
// beyond it stay queued, in order, for the next round, which follows at once; so a flood
// reaches the grids in short steps with the GUI thread free for painting and input between
// them, however costly its records are to apply.
class ThdAccount
{
public:
    // Releases one envelope (TThostControl::FreeMessageData).
    using FreeMessage = std::function<void(MessageEnvelope *envelope)>;
    using Clock = std::chrono::steady_clock;

    enum class State { NotStarted, WaitingForMainWindow, Draining, Ended };

    struct Options
    {
        std::chrono::milliseconds mainWindowPoll{300};
        std::chrono::milliseconds roundPause{10};
        // At most this many records of one queue per round (0: no limit), so that a flood
        // (the day's orders replayed at login) reaches the grids in short GUI-thread steps.
        std::size_t maxBatch = 1000;
        // The time one hand-over should hold the GUI thread (0: no budget, batches of
        // maxBatch). A batch is never made smaller than minBatch records, so that fixed costs
        // of a step cannot starve the queue.
        std::chrono::microseconds guiStepBudget{8000};
        std::size_t minBatch = 250;
    };

    // Every reference must outlive the worker. `guiContext` is any object living in the GUI
    // thread (the main window, or the application object).
    ThdAccount(DeliveryQueues &queues, SessionFlags &flags, DeliveryConsumers &consumers,
               FreeMessage freeMessage, QObject *guiContext, Options options);
    ThdAccount(DeliveryQueues &queues, SessionFlags &flags, DeliveryConsumers &consumers,
               FreeMessage freeMessage, QObject *guiContext);
    // Asks the thread to stop and waits for it.
    ~ThdAccount();

    ThdAccount(const ThdAccount &) = delete;
    ThdAccount &operator=(const ThdAccount &) = delete;

    // Plug-in event 40 with argument 0, called on the worker thread once per round. Set
    // before start().
    void setPluginTick(std::function<void()> tick) { m_pluginTick = std::move(tick); }

    void start();
    // Any thread, also from inside a consumer: the thread ends after the current record; the
    // rest of the batch and of the queues is left unprocessed (and unreleased).
    void requestTermination();
    bool terminationRequested() const;
    // True when the thread has ended within `timeout` (or never started).
    bool wait(std::chrono::milliseconds timeout);
    // requestTermination() and wait(): the shutdown's "five times 100 ms".
    bool stop(std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
    bool isRunning() const;
    State state() const { return m_state.load(); }
    // Ends the wait for the main window or the pause between rounds at once.
    void wake();

    // The login error mode kept for the login reply.
    int loginErrorMode() const { return m_loginErrorMode.load(); }
    void setLoginErrorMode(int mode) { m_loginErrorMode.store(mode); }

    // Longest time one bracket held the GUI thread, and the number of brackets run: for the
    // benchmark and for diagnostics.
    Clock::duration longestGuiHold() const { return Clock::duration(m_longestGuiHold.load()); }
    std::uint64_t guiCalls() const { return m_guiCalls.load(); }
    // The number of records the next batch of a queue may take.
    std::size_t batchLimit(int queue) const;

private:
    struct Shared;
    using Take = void (DeliveryConsumers::*)(const DeliveryItem &);
    using Finish = void (DeliveryConsumers::*)();

    void run();
    // Waits up to `duration`; true when termination was asked.
    bool pause(std::chrono::milliseconds duration);
    // Takes at most Options::maxBatch records (`whole`: every record) into the batch.
    bool takeBatch(int queue, bool whole = false);
    // Consumes the batch in order until it is empty or termination is asked.
    void consumeBatch(Take take, Finish afterEach);
    void drainInBracket(int queue, GridSelector grid, Take take);
    void bracket(GridSelector grid, Finish work);
    // Runs `work` on the GUI thread and waits; false when it was abandoned at termination.
    // `held` receives how long the work held the GUI thread.
    bool runOnGui(const std::function<void()> &work, Clock::duration *held = nullptr);
    // Sizes the queue's next batch from the last hand-over of `records` that held `held`.
    void fitBatch(int queue, std::size_t records, Clock::duration held);
    void ordersStep();
    void tradesStep();
    void failedCancelsStep();
    void exchangeStatusStep();

    DeliveryQueues &m_queues;
    SessionFlags &m_flags;
    DeliveryConsumers &m_consumers;
    FreeMessage m_freeMessage;
    QObject *m_guiContext;
    Options m_options;
    std::function<void()> m_pluginTick;
    std::shared_ptr<Shared> m_shared;
    std::vector<DeliveryItem> m_batch; // the private batch list (queue 0)
    std::array<std::atomic<std::size_t>, DeliveryQueues::kCount> m_batchLimits{};
    bool m_leftOver = false; // a queue kept records for the next round
    std::thread m_thread;
    std::atomic<State> m_state{State::NotStarted};
    std::atomic<int> m_loginErrorMode{0};
    std::atomic<Clock::rep> m_longestGuiHold{0};
    std::atomic<std::uint64_t> m_guiCalls{0};
};

} // namespace velmora
