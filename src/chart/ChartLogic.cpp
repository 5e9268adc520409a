/*
 * Drives one chart. It follows the chosen instrument's ticks, keeps the displayed bars rebuilt at
 * the current period from the shared recorder's minute bars, and derives overlays for the target
 * account or group: merged pending-order lines, fill markers, average-cost lines and stop lines.
 * setTarget() and setPeriod() rebuild and emit barsChanged(-1). onTick() records every tick but
 * refreshes only the shown instrument, starting from its first changed bar. Clicking a price,
 * dragging a line or cancelling one is snapped to the price tick, checked against the limits, and
 * passed to ChartServices.
 */
#include "chart/ChartLogic.h"

#include <algorithm>

#include "chart/BarRecorder.h"

#include <QDate>
#include <QMap>

#include <cmath>

namespace velmora {

namespace {

bool isBuyRow(const CancelRow &row)
{
    const QString direction = row.direction.trimmed();
    // A row counts as a buy when its direction starts with 买 or is "0"; anything else is drawn as
    // a sell.
    return direction.startsWith(QStringLiteral("买")) || direction == QLatin1String("0");
}

// "HH:MM:SS" as milliseconds after midnight; -1 when unreadable.
int timeOf(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return -1;
    bool ok[3] = {};
    const int hours = parts[0].toInt(&ok[0]);
    const int minutes = parts[1].toInt(&ok[1]);
    const int seconds = parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2] || hours < 0 || hours > 23 || minutes < 0 || minutes > 59 ||
        seconds < 0 || seconds > 59)
        return -1;
    // Example: "09:30:05" gives (9·60+30)·60+5 = 34205 seconds, or 34,205,000 ms.
    return ((hours * 60 + minutes) * 60 + seconds) * 1000;
}

} // namespace

ChartLogic::ChartLogic(ChartServices &services, ChartTickSource &ticks, BarRecorder &recorder,
                       QObject *parent)
    : QObject(parent), m_services(services), m_ticks(ticks), m_recorder(recorder)
{
    m_ticks.attach(*this);
}

QStringList ChartLogic::targetAccounts() const
{
    const QString name = m_target.accountOrGroup.trimmed();
    if (name.isEmpty())
        return {};
    // A group is expanded through the services; an empty name gives no accounts, so every overlay
    // comes out empty.
    return m_target.isGroup ? m_services.groupMembers(name) : QStringList{name};
}

void ChartLogic::setTarget(const Target &target)
{
    if (target == m_target)
        return;
    m_target = target;
    const std::optional<ChartServices::Instrument> info =
        m_services.instrument(target.instrument.trimmed());
    const QString code = info ? info->code : QString();
    // Same instrument: only the overlays depend on the new accounts, so the bars are kept.
    if (code == m_info.code) {
        refreshLines();
        refreshFills();
        refreshAverages();
        emit overlaysChanged();
        return;
    }
    // An unknown instrument leaves an empty code and no builder, so the chart shows no bars.
    m_info = info.value_or(ChartServices::Instrument());
    // These lists belong to the previous instrument and are dropped.
    m_pending.clear();
    m_trades.clear();
    m_positions.clear();
    m_builder = nullptr;
    m_ticks.follow(code);
    if (!code.isEmpty()) {
        m_builder = &m_recorder.bars(code);
        // the market as it is now: its limits at once, and its price when the terminal had
        // not yet recorded it
        if (const std::optional<ChartTick> latest = m_ticks.latest(code))
            m_recorder.record(*latest);
    }
    rebuildBars();
    refreshLines();
    refreshFills();
    refreshAverages();
    emit instrumentChanged(code);
    emit barsChanged(-1);
    emit overlaysChanged();
}

void ChartLogic::setPeriod(BarPeriod period)
{
    if (period == m_bars.period())
        return;
    // Rebuilding with no bars first records the new period, which rebuildBars() then reads from
    // m_bars.
    m_bars.rebuild(period, TradingSessions(), {}, 0);
    rebuildBars();
    refreshFills();
    emit barsChanged(-1);
    emit overlaysChanged();
}

void ChartLogic::rebuildBars()
{
    const BarPeriod period = m_bars.period();
    if (!m_builder) {
        m_bars.rebuild(period, TradingSessions(), {}, 0);
        return;
    }
    std::vector<Bar> earlier;
    // Only the day period shows earlier days, as their stored day bars placed before today's.
    if (period == BarPeriod::Day)
        earlier = m_recorder.earlierDays(m_info.code);
    m_bars.rebuild(period, m_builder->sessions(), m_builder->bars(), m_builder->tradingDay(),
                   std::move(earlier));
}

BarBuilder::Levels ChartLogic::levels() const
{
    return m_builder ? m_builder->levels() : BarBuilder::Levels();
}

void ChartLogic::onTick(const ChartTick &tick)
{
    // Every tick is recorded, whatever its instrument, so the store stays complete; the chart
    // itself reacts only to its own instrument.
    const BarBuilder::Change change = m_recorder.record(tick);
    if (!m_builder || tick.instrument != m_info.code)
        return;
    switch (change.outcome) {
    case BarBuilder::Outcome::Ignored:
        return;
    case BarBuilder::Outcome::Levels:
        emit overlaysChanged();
        return;
    case BarBuilder::Outcome::NewDay:
        rebuildBars();
        refreshFills();
        emit barsChanged(-1);
        emit overlaysChanged();
        return;
    case BarBuilder::Outcome::Updated:
    case BarBuilder::Outcome::Added: {
        const int before = int(m_bars.bars().size());
        // refresh() returns the first displayed bar that changed. Fills are placed again only when
        // the bar count changed and there are fills.
        const int first = m_bars.refresh(m_builder->bars(), change.firstChanged);
        if (int(m_bars.bars().size()) != before && !m_fills.isEmpty())
            refreshFills();
        emit barsChanged(first);
        return;
    }
    }
}

void ChartLogic::setPendingRows(QList<CancelRow> rows)
{
    m_pending = std::move(rows);
    refreshLines();
    emit overlaysChanged();
}

void ChartLogic::setTrades(QList<ChartTrade> trades)
{
    m_trades = std::move(trades);
    refreshFills();
    emit overlaysChanged();
}

void ChartLogic::setPositions(QList<ChartPosition> positions)
{
    m_positions = std::move(positions);
    refreshAverages();
    emit overlaysChanged();
}

void ChartLogic::refreshLines()
{
    m_lines.clear();
    if (m_info.code.isEmpty())
        return;
    const QStringList accounts = targetAccounts();
    // by side and price in ticks: buys below sells at the same price never merge
    QMap<std::pair<bool, qint64>, OrderLine> lines;
    for (const CancelRow &row : std::as_const(m_pending)) {
        if (row.instrument.trimmed() != m_info.code || !accounts.contains(row.account.trimmed()) ||
            row.shownVolume() <= 0)
            continue;
        const bool buy = isBuyRow(row);
        // Example: with a tick of 0.5, prices 100.0 and 99.9999 both round to 200, so their orders
        // merge into one line.
        OrderLine &line = lines[{buy, std::llround(row.price / priceTick())}];
        line.price = snap(row.price);
        line.buy = buy;
        line.lots += row.shownVolume();
        line.orders.append(row);
    }
    for (OrderLine &line : lines) {
        QMap<QString, int> byAccount;
        // A QMap keeps the accounts sorted, giving one "account side lots" row each in the line's
        // tooltip text.
        for (const CancelRow &row : std::as_const(line.orders))
            byAccount[row.account.trimmed()] += row.shownVolume();
        QStringList members;
        for (auto it = byAccount.cbegin(); it != byAccount.cend(); ++it)
            members << QStringLiteral("%1  %2 %3手")
                           .arg(it.key(), line.buy ? QStringLiteral("买") : QStringLiteral("卖"))
                           .arg(it.value());
        line.members = members.join(QLatin1Char('\n'));
        m_lines.append(line);
    }
}

void ChartLogic::refreshFills()
{
    m_fills.clear();
    if (!m_builder)
        return;
    const QStringList accounts = targetAccounts();
    for (const ChartTrade &trade : std::as_const(m_trades)) {
        if (!accounts.contains(trade.account.trimmed()) || trade.volume <= 0)
            continue;
        const int time = timeOf(trade.time);
        const std::optional<int> minute =
            time < 0 ? std::nullopt : m_builder->sessions().minuteOf(time);
        // A trade with an unreadable time, outside the sessions or without a displayed bar gets no
        // marker.
        const int bar = minute ? m_bars.barOfMinute(*minute) : -1;
        if (bar >= 0)
            m_fills.append({bar, trade.price, trade.buy, trade.volume});
    }
}

void ChartLogic::refreshAverages()
{
    m_averages.clear();
    const QStringList accounts = targetAccounts();
    // Longs and shorts get separate volume-weighted averages. Example: 2 lots at 100 and 3 at 105
    // give 515 / 5 = 103.
    for (const bool isLong : {true, false}) {
        double cost = 0;
        int volume = 0;
        for (const ChartPosition &position : std::as_const(m_positions)) {
            if (position.isLong != isLong || position.volume <= 0 ||
                !accounts.contains(position.account.trimmed()) ||
                !ChartTick::hasValue(position.averagePrice))
                continue;
            cost += position.averagePrice * position.volume;
            volume += position.volume;
        }
        if (volume > 0)
            m_averages.append({cost / volume, isLong, volume});
    }
    m_stops.clear();
    for (const ChartPosition &position : std::as_const(m_positions)) {
        if (position.volume <= 0 || !accounts.contains(position.account.trimmed()))
            continue;
        const double prices[] = {position.stopLoss, position.takeProfit, position.trailingStop};
        // kind indexes prices, so the array follows the enum order from StopLoss to TrailingStop.
        for (int kind = StopLine::StopLoss; kind <= StopLine::TrailingStop; ++kind) {
            const double price = prices[kind];
            // The negated comparison also rejects NaN, and zero means no stop is set.
            if (!(price > 0) || !ChartTick::hasValue(price))
                continue;
            // The same stop at the same price from several accounts is drawn once, with a count of
            // the accounts.
            const auto same = std::find_if(m_stops.begin(), m_stops.end(), [&](const StopLine &l) {
                return l.kind == kind && l.isLong == position.isLong && l.price == price;
            });
            if (same != m_stops.end())
                ++same->accounts;
            else
                m_stops.append({price, StopLine::Kind(kind), position.isLong, 1});
        }
    }
}

QString ChartLogic::priceText(double price) const
{
    // A negative decimals value is clamped to 0.
    return QString::number(price, 'f', std::max(0, m_info.decimals));
}

double ChartLogic::snap(double price) const
{
    const double tick = priceTick();
    // Example: with a tick of 0.2, the price 100.27 gives 100.27 / 0.2 = 501.35, which rounds to
    // 501, so the snapped price is 100.2.
    return std::round(price / tick) * tick;
}

bool ChartLogic::isTradable(double price) const
{
    if (!(price > 0))
        return false;
    const BarBuilder::Levels limits = levels();
    // Half a tick of slack keeps a limit price that is off only by floating-point error tradable.
    const double half = priceTick() / 2;
    if (ChartTick::hasValue(limits.upper) && price > limits.upper + half)
        return false;
    if (ChartTick::hasValue(limits.lower) && price < limits.lower - half)
        return false;
    return true;
}

QString ChartLogic::barTime(int bar) const
{
    const std::vector<Bar> &all = m_bars.bars();
    if (bar < 0 || std::size_t(bar) >= all.size())
        return {};
    const int start = all[std::size_t(bar)].start;
    if (m_bars.period() == BarPeriod::Day) {
        // A day bar's start is YYYYMMDD, split here by division into year, month and day.
        const QDate day(start / 10000, start / 100 % 100, start % 100);
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    }
    const int clock = m_builder ? m_builder->sessions().clockMinute(start) : -1;
    if (clock < 0)
        return {};
    return QStringLiteral("%1:%2")
        .arg(clock / 60, 2, 10, QLatin1Char('0'))
        .arg(clock % 60, 2, 10, QLatin1Char('0'));
}

bool ChartLogic::clickPrice(double price)
{
    if (m_info.code.isEmpty())
        return false;
    const double snapped = snap(price);
    if (!isTradable(snapped))
        return false;
    m_services.enterPrice(priceText(snapped));
    return true;
}

bool ChartLogic::moveLine(int line, double price)
{
    if (line < 0 || line >= m_lines.size())
        return false;
    const double snapped = snap(price);
    const OrderLine &moved = m_lines.at(line);
    // Comparing in whole ticks stops a drag that ends on the line's own price from sending a
    // modification.
    if (std::llround(snapped / priceTick()) == std::llround(moved.price / priceTick()) ||
        !(snapped > 0))
        return false;
    // a copy: the question may let new rows arrive and the lines be made again
    const QList<CancelRow> orders = moved.orders;
    m_services.modifyOrders(orders, snapped);
    return true;
}

bool ChartLogic::cancelLine(int line)
{
    if (line < 0 || line >= m_lines.size())
        return false;
    // A copy, for the same reason as in moveLine().
    const QList<CancelRow> orders = m_lines.at(line).orders;
    m_services.cancelOrders(orders);
    return true;
}

} // namespace velmora
