#pragma once

#include "orders/levels/LevelBook.h"
#include "orders/levels/LevelSettings.h"

#include "core/TickIntake.h"
#include "core/road/CloseLedger.h"
#include "gateway/ThostRecords.h"
#include "orders/ChaseTemplate.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace velmora {

class EventSink;
class MarketBook;
class RequestRoad;
class TEleInstrument;

// Whether an exchange trades continuously now (an auction print fires nothing).
class ExchangeHours
{
public:
    virtual ~ExchangeHours() = default;
    virtual bool trading(const QString &exchange) const = 0;
};

// Hands a level's close to the re-order manager: cancelled when not filled in time and, as the
// side's settings say, entered again.
class ChaseRecorder
{
public:
    virtual ~ChaseRecorder() = default;
    virtual void recordChase(const ChaseTemplate &chase, const QString &account, int orderRef) = 0;
};

// Told of rows that ended: fired, refused for good, or withdrawn with their position.
class LevelOutcomes
{
public:
    virtual ~LevelOutcomes() = default;
    virtual void rowsEnded(const std::vector<std::uint64_t> &rowIds) = 0;
};

// The levels that act: the armed rows see every tick; a row that fires sends one closing limit
// order for its volume along the request road, capped to what the position still holds beyond
// the closes in flight, at the side's price base and ticks within the day's limits; close-today
// and close apart where the exchange requires it. A close the limits or the library refused is
// tried once more after a second. Every arming, firing and refusal goes to the event line and
// the log.
//
// Ticks come on the core tick thread, arming from the GUI thread: one lock guards the armed
// rows; it is never held across a request, an event line or an outcome.
class LevelEngine : public TickConsumer
{
public:
    static constexpr std::int64_t RetryAfterMs = 1000;
    using Clock = std::function<std::int64_t()>; // milliseconds

    LevelEngine(RequestRoad &road, EventSink &events, const MarketBook &market,
                const TEleInstrument &instruments, const ExchangeHours &hours,
                LevelOutcomes &outcomes, ChaseRecorder &chases, Clock clock);

    // Off → on does not arm by itself: the caller arms what it keeps. On → off disarms all.
    void setSettings(const LevelSettings &settings);
    LevelSettings settings() const;
    bool active() const { return settings().active; }

    // Arms a row against the instrument's latest tick (nothing while off); says so on the
    // event line, also for a level the price already met.
    bool arm(const LevelRow &row);
    void disarm(std::uint64_t rowId);
    // The rows of a position, with the reason on the event line ("清仓", "反手", "持仓已平").
    std::vector<std::uint64_t> withdraw(const PositionKey &position, const QString &reason);

    void onTick(const CThostFtdcDepthMarketDataField &record) override;
    // The levels of positions a clear or backhand closes step aside (also before every tick).
    void takeWithdrawals();

    std::size_t armedRows() const;
    // The trailing stop's trigger price of an armed row; 0 when none.
    double trailingTrigger(std::uint64_t rowId) const;

private:
    struct Merged
    {
        Firing firing;
        std::vector<std::uint64_t> ids;
    };
    struct Retry
    {
        Merged merged;
        std::int64_t due = 0;
    };

    struct Withdrawn
    {
        PositionKey position;
        QString reason;
    };

    TickView viewOf(const CThostFtdcDepthMarketDataField &record) const;
    // Under the lock: the rows of withdrawn positions and their retries leave.
    void withdrawLocked(const std::vector<CloseLedger::Withdrawal> &withdrawals,
                        std::vector<Withdrawn> &said, std::vector<std::uint64_t> &ids);
    void tellWithdrawn(const std::vector<Withdrawn> &said, const std::vector<std::uint64_t> &ids);
    void close(const Merged &merged, const TickView &tick, bool retry,
               const LevelSettings &settings);
    QString positionText(const PositionKey &position) const;
    QString price(const QString &instrument, double value) const;

    RequestRoad &m_road;
    EventSink &m_events;
    const MarketBook &m_market;
    const TEleInstrument &m_instruments;
    const ExchangeHours &m_hours;
    LevelOutcomes &m_outcomes;
    ChaseRecorder &m_chases;
    Clock m_clock;
    mutable std::mutex m_lock; // the book, the retries
    LevelBook m_book;
    std::vector<Retry> m_retries;
    std::vector<Firing> m_fired; // reused per tick
};

} // namespace velmora
