/*
 * Turns market records into closing orders for armed level rows. On each tick, onTick first takes
 * pending withdrawals from the close ledger. Under m_lock it removes the matching rows and their
 * retries, collects the retries that are due, and steps the LevelBook when it watches the
 * instrument. Firings that share a position, leg and level are merged into one close. After the
 * lock is released, it reports withdrawals and outcomes, then sends each due retry and each merged
 * firing through close. close splits the volume across offsets, hands accepted orders to the chase
 * recorder, and queues one retry when nothing was sent after a refusal.
 */
#include "orders/levels/LevelEngine.h"

#include "core/MarketBook.h"
#include "core/road/CloseLedger.h"
#include "core/road/EventSink.h"
#include "core/road/RequestRoad.h"
#include "market/TEleInstrument.h"
#include "orders/levels/ClosePrice.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// The return after the switch is reached only for a value outside the three enumerators, which
// then maps to the stop-loss origin.
RequestOrigin originOf(Leg leg)
{
    switch (leg) {
    case Leg::StopLoss:
        return RequestOrigin::StopLoss;
    case Leg::TrailingStop:
        return RequestOrigin::TrailingStop;
    case Leg::TakeProfit:
        return RequestOrigin::TakeProfit;
    }
    return RequestOrigin::StopLoss;
}

// A record's char field may fill its whole array with no terminating zero, so strnlen stops at the
// array end. For example, a 31-byte field holding "ab12" and a zero gives a 4-character view. The
// view points into the record and is only valid while the record lives.
std::string_view fieldText(const char *field, std::size_t size)
{
    return {field, strnlen(field, size)};
}

} // namespace

// The book starts from default-constructed LevelSettings. Its price-tick callback captures the
// instrument table by reference, so the table must outlive the engine.
LevelEngine::LevelEngine(RequestRoad &road, EventSink &events, const MarketBook &market,
                         const TEleInstrument &instruments, const ExchangeHours &hours,
                         LevelOutcomes &outcomes, ChaseRecorder &chases, Clock clock)
    : m_road(road), m_events(events), m_market(market), m_instruments(instruments), m_hours(hours),
      m_outcomes(outcomes), m_chases(chases), m_clock(std::move(clock)),
      m_book(LevelSettings{},
             [&instruments](const QString &code) { return instruments.PriceTick(code); })
{}

// When the instrument table gives no text, for example for an instrument it does not know, the
// price is printed with 12 significant digits.
QString LevelEngine::price(const QString &instrument, double value) const
{
    const QString text = m_instruments.FormatInstrumentPrice(instrument, value);
    return text.isEmpty() ? QString::number(value, 'g', 12) : text;
}

QString LevelEngine::positionText(const PositionKey &position) const
{
    // Direction '0' is shown as buy; any other character is shown as sell.
    return QStringLiteral("账户[%1] 合约[%2] %3")
        .arg(position.account, position.instrument,
             position.direction == '0' ? QStringLiteral("买") : QStringLiteral("卖"));
}

LevelSettings LevelEngine::settings() const
{
    std::lock_guard guard(m_lock);
    return m_book.settings();
}

void LevelEngine::setSettings(const LevelSettings &settings)
{
    bool stopped = false;
    {
        std::lock_guard guard(m_lock);
        // Only the on-to-off transition empties the book and the retries; off-to-on, on-to-on and
        // off-to-off keep them. The event line waits until the lock is released.
        if (m_book.settings().active && !settings.active) {
            m_book.clear();
            m_retries.clear();
            stopped = true;
        }
        m_book.setSettings(settings);
    }
    if (stopped)
        m_events.show(QStringLiteral("止损止盈已停止"), false, true);
}

bool LevelEngine::arm(const LevelRow &row)
{
    // The market book is read outside the lock. current's string views point into latest, which
    // stays alive through the m_book.arm call below.
    CThostFtdcDepthMarketDataField latest{};
    const std::string code = row.position.instrument.toStdString();
    const bool known = m_market.latest(code, latest);
    TickView current;
    if (known)
        current = viewOf(latest);
    ArmResult result;
    LevelRow armed;
    {
        std::lock_guard guard(m_lock);
        // While off, the call returns false before any event line, so nothing is told.
        if (!m_book.settings().active)
            return false;
        result = m_book.arm(row, known ? &current : nullptr);
        if (result.armed)
            armed = m_book.rowsOf(row.position).back();
    }
    const QString position = positionText(row.position);
    for (const Leg leg : result.alreadyMet) {
        // An already-met leg shows lossPrice when it is a stop-loss and profitPrice otherwise.
        const double level = leg == Leg::StopLoss ? row.lossPrice : row.profitPrice;
        m_events.show(QStringLiteral("止损止盈未生效: %1: %2价[%3]已达到")
                          .arg(position, legText(leg), price(row.position.instrument, level)),
                      true, true);
    }
    if (!result.armed)
        return false;
    QStringList legs;
    if (armed.lossPrice > 0.0)
        legs << QStringLiteral("止损[%1]").arg(price(row.position.instrument, armed.lossPrice));
    if (armed.trailPoints > 0)
        legs << QStringLiteral("浮动止损[%1点]").arg(armed.trailPoints);
    if (armed.profitPrice > 0.0)
        legs << QStringLiteral("止盈[%1]").arg(price(row.position.instrument, armed.profitPrice));
    m_events.show(QStringLiteral("止损止盈生效: %1 数量[%2] %3")
                      .arg(position)
                      .arg(row.volume)
                      .arg(legs.join(QLatin1Char(' '))),
                  false, true);
    return true;
}

void LevelEngine::disarm(std::uint64_t rowId)
{
    std::lock_guard guard(m_lock);
    m_book.disarm(rowId);
}

std::vector<std::uint64_t> LevelEngine::withdraw(const PositionKey &position, const QString &reason)
{
    std::vector<std::uint64_t> ids;
    {
        std::lock_guard guard(m_lock);
        ids = m_book.disarmPosition(position);
    }
    // A position with no armed rows produces no event line.
    if (!ids.empty())
        m_events.show(QStringLiteral("止损止盈撤销: %1: %2").arg(positionText(position), reason),
                      false, true);
    return ids;
}

std::size_t LevelEngine::armedRows() const
{
    std::lock_guard guard(m_lock);
    return m_book.armedRows();
}

double LevelEngine::trailingTrigger(std::uint64_t rowId) const
{
    std::lock_guard guard(m_lock);
    return m_book.trailingTrigger(rowId);
}

TickView LevelEngine::viewOf(const CThostFtdcDepthMarketDataField &record) const
{
    // trading keeps its default of true here; onTick sets it from the exchange hours only for
    // instruments the book watches.
    TickView view;
    view.instrument = fieldText(record.InstrumentID, sizeof(record.InstrumentID));
    view.last = record.LastPrice;
    view.bid = record.BidPrice1;
    view.ask = record.AskPrice1;
    view.upper = record.UpperLimitPrice;
    view.lower = record.LowerLimitPrice;
    view.updateTime = fieldText(record.UpdateTime, sizeof(record.UpdateTime));
    view.updateMillisec = record.UpdateMillisec;
    view.volume = record.Volume;
    return view;
}

void LevelEngine::withdrawLocked(const std::vector<CloseLedger::Withdrawal> &withdrawals,
                                 std::vector<Withdrawn> &said, std::vector<std::uint64_t> &ids)
{
    // An empty account list, an empty instrument or a zero direction matches anything. For
    // example, a withdrawal naming only instrument X removes every row on X for all accounts and
    // both directions.
    for (const CloseLedger::Withdrawal &w : withdrawals) {
        const auto gone = m_book.disarmWhere([&w](const PositionKey &p) {
            return (w.accounts.isEmpty() || w.accounts.contains(p.account)) &&
                   (w.instrument.isEmpty() || w.instrument == p.instrument) &&
                   (w.direction == 0 || w.direction == p.direction);
        });
        for (const auto &row : gone) {
            ids.push_back(row.first);
            const PositionKey &position = row.second;
            // said keeps one entry per position, with the reason of the first withdrawal that
            // removed it.
            const bool told = std::any_of(said.begin(), said.end(), [&](const Withdrawn &x) {
                return x.position == position;
            });
            if (!told)
                said.push_back({position, w.reason});
        }
    }
    // Retries whose position appears in said are dropped, and their row ids join ids so the
    // outcomes hear that those rows ended.
    std::erase_if(m_retries, [&](const Retry &retry) {
        const bool gone = std::any_of(said.begin(), said.end(), [&](const Withdrawn &x) {
            return x.position == retry.merged.firing.position;
        });
        if (gone)
            ids.insert(ids.end(), retry.merged.ids.begin(), retry.merged.ids.end());
        return gone;
    });
}

// Called outside the lock, as the event line and outcomes must be.
void LevelEngine::tellWithdrawn(const std::vector<Withdrawn> &said,
                                const std::vector<std::uint64_t> &ids)
{
    for (const Withdrawn &w : said)
        m_events.show(
            QStringLiteral("止损止盈撤销: %1: %2").arg(positionText(w.position), w.reason), false,
            true);
    if (!ids.empty())
        m_outcomes.rowsEnded(ids);
}

void LevelEngine::takeWithdrawals()
{
    const std::vector<CloseLedger::Withdrawal> withdrawals = m_road.closes().takeWithdrawals();
    std::vector<Withdrawn> said;
    std::vector<std::uint64_t> ids;
    {
        std::lock_guard guard(m_lock);
        withdrawLocked(withdrawals, said, ids);
    }
    tellWithdrawn(said, ids);
}

void LevelEngine::onTick(const CThostFtdcDepthMarketDataField &record)
{
    std::vector<CloseLedger::Withdrawal> withdrawals;
    // The ledger is checked and drained before taking m_lock, so the ledger is not called while
    // the lock is held.
    if (m_road.closes().hasWithdrawals())
        withdrawals = m_road.closes().takeWithdrawals();
    TickView view = viewOf(record);
    std::vector<Withdrawn> said;
    std::vector<std::uint64_t> withdrawn;
    std::vector<Retry> due;
    std::vector<Merged> merged;
    LevelSettings settings;
    {
        std::lock_guard guard(m_lock);
        if (!withdrawals.empty())
            withdrawLocked(withdrawals, said, withdrawn);
        if (!m_retries.empty()) {
            const std::int64_t now = m_clock();
            for (auto it = m_retries.begin(); it != m_retries.end();) {
                // Due retries are moved out of m_retries so they can be sent after the lock is
                // released.
                if (it->due <= now) {
                    due.push_back(std::move(*it));
                    it = m_retries.erase(it);
                } else {
                    ++it;
                }
            }
        }
        if (m_book.watches(view.instrument)) {
            const QString code =
                QString::fromLatin1(view.instrument.data(), qsizetype(view.instrument.size()));
            // The view's trading flag comes from the instrument's exchange hours before the book
            // steps its rows.
            view.trading = m_hours.trading(m_instruments.ExchangeOf(code));
            m_fired.clear();
            m_book.onTick(view, m_fired);
            // Rows of one position firing on one leg and level close in one order: the
            // duplicate guard would take the second of two equal closes for a repeat.
            for (const Firing &firing : m_fired) {
                auto same = std::find_if(merged.begin(), merged.end(), [&](const Merged &m) {
                    return m.firing.position == firing.position && m.firing.leg == firing.leg &&
                           m.firing.levelPrice == firing.levelPrice;
                });
                if (same == merged.end()) {
                    merged.push_back({firing, {firing.rowId}});
                } else {
                    same->firing.volume += firing.volume;
                    same->ids.push_back(firing.rowId);
                }
            }
        }
        // The settings are copied only when something will be closed, giving close one consistent
        // snapshot outside the lock.
        if (!due.empty() || !merged.empty())
            settings = m_book.settings();
    }
    tellWithdrawn(said, withdrawn);
    for (const Retry &retry : due) {
        CThostFtdcDepthMarketDataField latest{};
        const std::string code = retry.merged.firing.position.instrument.toStdString();
        TickView now;
        // A retry is priced from the instrument's latest market record, not from this tick. When
        // the market book has none, the view's prices stay at 0.
        if (m_market.latest(code, latest))
            now = viewOf(latest);
        close(retry.merged, now, true, settings);
    }
    for (const Merged &m : merged)
        close(m, view, false, settings);
}

void LevelEngine::close(const Merged &merged, const TickView &tick, bool retry,
                        const LevelSettings &settings)
{
    const Firing &f = merged.firing;
    const PositionKey &position = f.position;
    // A long position ('0') is closed by selling. The take-profit leg uses the profit side's
    // settings; stop-loss and trailing-stop legs use the loss side's.
    const bool sell = position.direction == '0';
    const LevelSide &side = f.leg == Leg::TakeProfit ? settings.profit : settings.loss;
    const QString &code = position.instrument;
    const double orderPrice =
        closePrice(side, sell, f.levelPrice, tick, m_instruments.PriceTick(code));
    const QString leg = legText(f.leg);
    const QString head = QStringLiteral("账户[%1] 合约[%2]").arg(position.account, code);

    int sent = 0;
    QString refusal;
    bool refused = false;
    // A non-positive order price counts as a refusal without any request being sent.
    if (orderPrice <= 0.0) {
        refused = true;
        refusal = QStringLiteral("无可用价格");
    } else {
        const std::uint64_t submission = m_road.newSubmission();
        const bool apart = closesApart(m_instruments.ExchangeOf(code));
        // yesterday's lots first, as the library's own offset choice does
        const QList<char> offsets = apart ? QList<char>{'1', '3'} : QList<char>{'1'};
        for (const char offset : offsets) {
            if (sent >= f.volume)
                break;
            OrderRequest order;
            order.kind = OrderRequest::Kind::Limit;
            order.account = position.account;
            order.instrument = code;
            order.offset = QString(QLatin1Char(offset));
            order.hedge = QString(QLatin1Char(position.hedge));
            order.direction = sell ? '1' : '0';
            order.priceType = '0';
            order.volume = f.volume - sent;
            order.price = orderPrice;
            RequestTag tag;
            tag.origin = originOf(f.leg);
            tag.submission = submission;
            tag.capToPosition = true;
            int got = 0;
            QString why;
            const int result = m_road.insert(order, tag, &why, &got);
            // Nothing free under this offset is not a refusal; the next offset is tried.
            if (result == RequestRoad::NothingFreeResult)
                continue;
            // A negative result ends the loop for all offsets and is kept as the refusal text, or
            // "报单失败[code]" when no reason was given.
            if (result < 0) {
                refused = true;
                refusal = why.isEmpty() ? QStringLiteral("报单失败[%1]").arg(result) : why;
                break;
            }
            sent += got;
            // A chase is recorded only for a positive result, which is passed as the order
            // reference, and only when the side's cancelAfterSeconds is not negative.
            if (side.cancelAfterSeconds >= 0 && result > 0) {
                ChaseTemplate chase;
                chase.reorder = side.reenter;
                // A negative reentryLimitTicks means the chase has no tick limit, and
                // maxChaseTicks becomes 0.
                chase.limitChase = side.reentryLimitTicks >= 0;
                chase.maxChaseTicks = std::max(0, side.reentryLimitTicks);
                chase.accountOrGroup = position.account;
                chase.instrument = code;
                chase.direction = QString(QLatin1Char(order.direction));
                chase.offset = order.offset;
                chase.hedge = order.hedge;
                chase.volume = got;
                // 0 seconds: the next scan, a second on
                chase.waitSeconds = std::max(1, side.cancelAfterSeconds);
                chase.overTicks = side.baseTicks;
                chase.priceSource = sell ? 0 : 1; // re-entered at the counter price
                chase.firstPrice = orderPrice;
                chase.capToPosition = true;
                m_chases.recordChase(chase, position.account, result);
            }
            QString line =
                QStringLiteral("%1触发: %2 买卖[%3] 开平[%4] 数量[%5] 价格[%6] (%7[%8] "
                               "连续%9笔)")
                    .arg(leg, head, sell ? QStringLiteral("卖出") : QStringLiteral("买入"),
                         offset == '3' ? QStringLiteral("平今") : QStringLiteral("平仓"))
                    .arg(got)
                    .arg(price(code, orderPrice),
                         side.watch == LevelSide::Watch::Last
                             ? QStringLiteral("最新价")
                             : (sell ? QStringLiteral("买价") : QStringLiteral("卖价")),
                         price(code, f.watched))
                    .arg(f.ticks);
            if (f.leg == Leg::TrailingStop)
                line += QStringLiteral(" %1[%2]").arg(sell ? QStringLiteral("最高价")
                                                           : QStringLiteral("最低价"),
                                                      price(code, f.best));
            m_events.show(line, false, true);
        }
    }
    // Only a first attempt is queued, and only when nothing was sent after a refusal. The queued
    // close runs with retry true, so a second failure is final. The early return keeps the rows
    // from being reported as ended.
    if (sent == 0 && refused && !retry) {
        m_events.show(QStringLiteral("%1未发出: %2: %3, 1秒后重试").arg(leg, head, refusal), true,
                      true);
        std::lock_guard guard(m_lock);
        m_retries.push_back({merged, m_clock() + RetryAfterMs});
        return;
    }
    // With sent at 0 and no refusal, every offset had nothing free, so the road's fixed text is
    // shown.
    if (sent == 0) {
        m_events.show(QStringLiteral("%1未发出: %2: %3")
                          .arg(leg, head,
                               refused ? refusal : QString::fromUtf8(RequestRoad::NothingFreeText)),
                      true, true);
    } else if (sent < f.volume) {
        // Fewer lots went out than fired because the position holds less than the rows' volume.
        m_events.show(QStringLiteral("%1: %2 持仓已减少,只平%3手").arg(leg, head).arg(sent), false,
                      true);
    }
    // The merged rows end whether they were fully sent, partly sent or refused for good.
    m_outcomes.rowsEnded(merged.ids);
}

} // namespace velmora
