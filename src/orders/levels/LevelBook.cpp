/*
 * Keeps armed stop-loss, trailing-stop and take-profit rows grouped by instrument code in m_slots.
 * Each slot also remembers the fields of its last tick. arm stores a row and the disarm functions
 * remove rows. onTick feeds each row of the tick's instrument through step, removing a row when
 * one of its legs fires. m_rowCount follows every insert and erase, and a slot whose rows run out
 * is erased, so only instruments with rows have slots.
 */
#include "orders/levels/LevelBook.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

bool isLong(const PositionKey &position)
{
    // Direction '0' is long; every other code is treated as short.
    return position.direction == '0';
}

} // namespace

QString legText(Leg leg)
{
    switch (leg) {
    case Leg::StopLoss:
        return QStringLiteral("止损");
    case Leg::TrailingStop:
        return QStringLiteral("浮动止损");
    case Leg::TakeProfit:
        return QStringLiteral("止盈");
    }
    return {};
}

bool TickView::usable(double price)
{
    // the library's 1.7e308 stands for no price
    return std::isfinite(price) && price > 0.0 && price < 1e300;
}

LevelBook::LevelBook(const LevelSettings &settings, PriceTicks ticks)
    : m_settings(settings), m_ticks(std::move(ticks))
{}

void LevelBook::setSettings(const LevelSettings &settings)
{
    // Only the consecutive-hit counters are reset; the trailing best and the rows themselves are
    // kept.
    m_settings = settings;
    for (auto &[code, slot] : m_slots) {
        for (Armed &armed : slot.rows)
            armed.lossCount = armed.trailCount = armed.profitCount = 0;
    }
}

LevelBook::Slot *LevelBook::slotOf(std::string_view instrument)
{
    const auto found = m_slots.find(instrument);
    return found == m_slots.end() ? nullptr : &found->second;
}

const LevelBook::Slot *LevelBook::slotOf(std::string_view instrument) const
{
    const auto found = m_slots.find(instrument);
    return found == m_slots.end() ? nullptr : &found->second;
}

double LevelBook::watched(const Armed &armed, const LevelSide &side, const TickView &tick) const
{
    // Watch::Last uses the last price for both directions.
    if (side.watch == LevelSide::Watch::Last)
        return tick.last;
    // a long is closed by a sell at the bid, a short by a buy at the ask
    return isLong(armed.row.position) ? tick.bid : tick.ask;
}

ArmResult LevelBook::arm(const LevelRow &row, const TickView *current)
{
    // Arming an id that is already armed replaces it; a row with no volume or no instrument leaves
    // that id disarmed.
    disarm(row.id);
    ArmResult result;
    if (row.volume <= 0 || row.position.instrument.isEmpty())
        return result;
    const double given = m_ticks ? m_ticks(row.position.instrument) : 0.0;
    // With no tick function, or a non-positive tick, the tick is 1.0; eps, one millionth of the
    // tick, is the tolerance of every comparison.
    const double tick = given > 0.0 ? given : 1.0;
    Armed armed;
    armed.row = row;
    armed.tick = tick;
    // Example: 5 trail points at tick 0.2 give a distance of 1.0.
    armed.distance = row.trailPoints > 0 ? row.trailPoints * tick : 0.0;
    const bool buyer = isLong(row.position);
    const double eps = tick * 1e-6;
    // Legs already met at arm time are cleared and reported in alreadyMet instead of being armed.
    // Example: a long with lossPrice 100 and a watched bid of 99.8 has its stop loss met.
    if (current) {
        const double loss = watched(armed, m_settings.loss, *current);
        const double profit = watched(armed, m_settings.profit, *current);
        if (armed.row.lossPrice > 0.0 && TickView::usable(loss) &&
            (buyer ? loss <= armed.row.lossPrice + eps : loss >= armed.row.lossPrice - eps)) {
            armed.row.lossPrice = 0.0;
            result.alreadyMet.push_back(Leg::StopLoss);
        }
        if (armed.row.profitPrice > 0.0 && TickView::usable(profit) &&
            (buyer ? profit >= armed.row.profitPrice - eps
                   : profit <= armed.row.profitPrice + eps)) {
            armed.row.profitPrice = 0.0;
            result.alreadyMet.push_back(Leg::TakeProfit);
        }
        // The trailing reference starts from the current watched loss price; without a current
        // tick, step seeds it on the first tick.
        if (armed.distance > 0.0 && TickView::usable(loss))
            armed.best = loss;
    }
    // If every leg was met or none was given, nothing is stored and armed stays false.
    if (armed.row.lossPrice <= 0.0 && armed.row.profitPrice <= 0.0 && armed.distance <= 0.0)
        return result;
    const std::string code = row.position.instrument.toStdString();
    m_slots[code].rows.push_back(std::move(armed));
    ++m_rowCount;
    result.armed = true;
    return result;
}

bool LevelBook::disarm(std::uint64_t rowId)
{
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        auto &rows = it->second.rows;
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [rowId](const Armed &a) { return a.row.id == rowId; });
        if (found == rows.end())
            continue;
        rows.erase(found);
        --m_rowCount;
        // The slot is erased with its last row, so onTick stops at the find for that instrument.
        if (rows.empty())
            m_slots.erase(it);
        return true;
    }
    return false;
}

std::vector<std::uint64_t> LevelBook::disarmPosition(const PositionKey &position)
{
    std::vector<std::uint64_t> ids;
    Slot *slot = slotOf(position.instrument.toStdString());
    if (!slot)
        return ids;
    auto &rows = slot->rows;
    for (auto it = rows.begin(); it != rows.end();) {
        if (it->row.position == position) {
            ids.push_back(it->row.id);
            it = rows.erase(it);
            --m_rowCount;
        } else {
            ++it;
        }
    }
    // The slot is looked up again by code because the pointer's entry is being erased.
    if (rows.empty())
        m_slots.erase(position.instrument.toStdString());
    return ids;
}

std::vector<std::pair<std::uint64_t, PositionKey>>
LevelBook::disarmWhere(const std::function<bool(const PositionKey &)> &matches)
{
    std::vector<std::pair<std::uint64_t, PositionKey>> gone;
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        auto &rows = it->second.rows;
        for (auto row = rows.begin(); row != rows.end();) {
            if (matches(row->row.position)) {
                gone.emplace_back(row->row.id, row->row.position);
                row = rows.erase(row);
                --m_rowCount;
            } else {
                ++row;
            }
        }
        // Erasing the emptied slot returns the next iterator, so the walk continues without
        // skipping a slot.
        it = rows.empty() ? m_slots.erase(it) : std::next(it);
    }
    return gone;
}

void LevelBook::clear()
{
    m_slots.clear();
    m_rowCount = 0;
}

bool LevelBook::repeated(Slot &slot, const TickView &tick) const
{
    // A tick equal to the previous one in all six fields is skipped, so it advances no hit
    // counter; any difference is stored for the next comparison.
    const bool same = slot.updateMillisec == tick.updateMillisec && slot.volume == tick.volume &&
                      slot.last == tick.last && slot.bid == tick.bid && slot.ask == tick.ask &&
                      std::string_view(slot.updateTime) == tick.updateTime;
    if (same)
        return true;
    slot.updateTime.assign(tick.updateTime);
    slot.updateMillisec = tick.updateMillisec;
    slot.volume = tick.volume;
    slot.last = tick.last;
    slot.bid = tick.bid;
    slot.ask = tick.ask;
    return false;
}

bool LevelBook::step(Armed &armed, const TickView &tick, Firing &firing) const
{
    const LevelRow &row = armed.row;
    const bool buyer = isLong(row.position);
    const double loss = watched(armed, m_settings.loss, tick);
    const double profit = watched(armed, m_settings.profit, tick);
    const double eps = armed.tick * 1e-6;
    // A ticksInRow below 1 counts as 1, so a single hit fires.
    const int lossTicks = std::max(1, m_settings.loss.ticksInRow);
    const int profitTicks = std::max(1, m_settings.profit.ticksInRow);
    bool fires = false;
    // Only the first leg to fire in a step is recorded, in the order stop loss, trailing stop,
    // take profit. Later legs still update their counters in the same step.
    const auto fire = [&](Leg leg, double level, double price, int count) {
        if (fires)
            return;
        fires = true;
        firing.rowId = row.id;
        firing.position = row.position;
        firing.leg = leg;
        firing.volume = row.volume;
        firing.levelPrice = level;
        firing.watched = price;
        firing.best = armed.best;
        firing.ticks = count;
    };
    if (TickView::usable(loss)) {
        if (row.lossPrice > 0.0) {
            const bool hit = buyer ? loss <= row.lossPrice + eps : loss >= row.lossPrice - eps;
            armed.lossCount = hit ? armed.lossCount + 1 : 0;
            if (armed.lossCount >= lossTicks)
                fire(Leg::StopLoss, row.lossPrice, loss, armed.lossCount);
        }
        if (armed.distance > 0.0) {
            // A best of 0 means no reference price yet.
            if (armed.best <= 0.0) {
                armed.best = loss; // the first price: where the stop starts from
            } else if (buyer ? loss > armed.best + eps : loss < armed.best - eps) {
                armed.best = loss;
                armed.trailCount = 0;
            } else {
                const double trigger =
                    buyer ? armed.best - armed.distance : armed.best + armed.distance;
                const bool hit = buyer ? loss <= trigger + eps : loss >= trigger - eps;
                armed.trailCount = hit ? armed.trailCount + 1 : 0;
                if (armed.trailCount >= lossTicks)
                    fire(Leg::TrailingStop, trigger, loss, armed.trailCount);
            }
        }
    }
    if (row.profitPrice > 0.0 && TickView::usable(profit)) {
        const bool hit = buyer ? profit >= row.profitPrice - eps : profit <= row.profitPrice + eps;
        armed.profitCount = hit ? armed.profitCount + 1 : 0;
        if (armed.profitCount >= profitTicks)
            fire(Leg::TakeProfit, row.profitPrice, profit, armed.profitCount);
    }
    return fires;
}

void LevelBook::onTick(const TickView &tick, std::vector<Firing> &fired)
{
    // Ticks outside trading are ignored entirely and do not update the slot's stored tick.
    if (!tick.trading)
        return;
    const auto found = m_slots.find(tick.instrument);
    if (found == m_slots.end())
        return;
    Slot &slot = found->second;
    if (repeated(slot, tick))
        return;
    auto &rows = slot.rows;
    // Index-based, because a fired row is erased and the same index then holds the next row.
    for (std::size_t i = 0; i < rows.size();) {
        Firing firing;
        if (step(rows[i], tick, firing)) {
            fired.push_back(std::move(firing));
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            --m_rowCount;
        } else {
            ++i;
        }
    }
    if (rows.empty())
        m_slots.erase(found);
}

bool LevelBook::isArmed(std::uint64_t rowId) const
{
    for (const auto &[code, slot] : m_slots) {
        for (const Armed &armed : slot.rows) {
            if (armed.row.id == rowId)
                return true;
        }
    }
    return false;
}

std::vector<LevelRow> LevelBook::rowsOf(const PositionKey &position) const
{
    std::vector<LevelRow> rows;
    if (const Slot *slot = slotOf(position.instrument.toStdString())) {
        for (const Armed &armed : slot->rows) {
            if (armed.row.position == position)
                rows.push_back(armed.row);
        }
    }
    return rows;
}

double LevelBook::trailingTrigger(std::uint64_t rowId) const
{
    for (const auto &[code, slot] : m_slots) {
        for (const Armed &armed : slot.rows) {
            if (armed.row.id != rowId)
                continue;
            // A row with no trailing distance, or with no best yet, reports 0, as does an id that
            // is not armed.
            if (armed.distance <= 0.0 || armed.best <= 0.0)
                return 0.0;
            return isLong(armed.row.position) ? armed.best - armed.distance
                                              : armed.best + armed.distance;
        }
    }
    return 0.0;
}

} // namespace velmora
