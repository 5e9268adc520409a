/*
 * Builds one deterministic trading day of gold through the real ChartLogic, BarRecorder and
 * BarStore, so a chart can be drawn or measured on it. The constructor walks the night session and
 * then the day session, feeding a tick every 30 seconds into `logic`, and only then sets orders,
 * fills and positions priced off the last close. The members must stay in their declared order:
 * C++ builds them that way, and `store` needs `home`, `recorder` needs `sessions` and `store`, and
 * `logic` needs `services`, `ticks` and `recorder`. `nextTick` continues the walk inside the day's
 * last minute once the constructor is done.
 */
#pragma once

// A whole trading day of one instrument behind a chart, for the benchmark and the screenshot:
// gold (night session to 02:30, 555 one-minute bars) walked by a tick every 30 seconds, a
// group's working orders at `orderLines` prices around the close, fills and both positions.
#include "chart/BarRecorder.h"
#include "chart/BarStore.h"
#include "chart/ChartLogic.h"

#include <QTemporaryDir>

#include <algorithm>
#include <random>

namespace velmora::test {

class ChartDay
{
public:
    static constexpr int TradingDay = 20250107;

    class Services : public ChartServices
    {
    public:
        std::optional<Instrument> instrument(const QString &typed) const override
        {
            if (typed != QStringLiteral("au2506"))
                return std::nullopt;
            return Instrument{typed, QStringLiteral("SHFE"), QStringLiteral("au"), 0.02, 2};
        }
        QStringList groupMembers(const QString &group) const override
        {
            return group == QStringLiteral("G") ? QStringList{"a1", "a2", "a3"} : QStringList{};
        }
        void enterPrice(const QString &) override {}
        void modifyOrders(const QList<CancelRow> &, double) override {}
        void cancelOrders(const QList<CancelRow> &) override {}
    };

    class Ticks : public ChartTickSource
    {
    public:
        void attach(ChartTickSink &) override {}
        void follow(const QString &) override {}
        std::optional<ChartTick> latest(const QString &) const override { return std::nullopt; }
    };

    class Sessions : public BarRecorder::SessionLookup
    {
    public:
        TradingSessions sessionsOf(const QString &code) const override
        {
            return TradingSessions::forProduct(QStringLiteral("SHFE"), code.left(2));
        }
    };

    explicit ChartDay(int orderLines = 50)
        : store(home.filePath(QStringLiteral("bars.db"))), recorder(sessions, store),
          logic(services, ticks, recorder)
    {
        logic.setTarget({QStringLiteral("au2506"), QStringLiteral("G"), true});
        // The night runs from 21:00 to 02:30 of the next calendar day and is written as seconds
        // past 24 hours; `tickAt` folds it back, so 26*3600 becomes 02:00. The night comes first
        // because it opens the trading day.
        walk(21 * 3600, 26 * 3600 + 30 * 60);
        walk(9 * 3600, 15 * 3600);
        const double close = logic.bars().back().close;
        QList<CancelRow> pending;
        for (int i = 0; i < orderLines; ++i) {
            const bool buy = i % 2 == 0;
            CancelRow row;
            row.account = QStringLiteral("a%1").arg(1 + i % 3);
            row.orderNumber = QString::number(1000 + i);
            row.instrument = QStringLiteral("au2506");
            row.direction = buy ? QStringLiteral("买") : QStringLiteral("卖");
            row.status = QStringLiteral("未成交");
            row.volume = row.remaining = 1 + i % 4;
            // Buys sit below the close and sells above it, in pairs that step out two ticks at a
            // time from three ticks away: i=0 is close-0.06, i=1 is close+0.06, i=2 is close-0.10
            // and i=3 is close+0.10.
            row.price = close + (buy ? -1 : 1) * (3 + i / 2 * 2) * 0.02;
            pending.append(row);
        }
        logic.setPendingRows(pending);
        QList<ChartTrade> trades;
        for (int i = 0; i < 30; ++i) {
            // With i up to 29 the minute reaches 13+29*17 = 506, which stays inside the day's bars
            // indexed just below.
            const int minute = 13 + i * 17; // across the night and the day
            const int clock =
                TradingSessions::forProduct(QStringLiteral("SHFE"), QStringLiteral("au"))
                    .clockMinute(minute);
            const double price = logic.bars()[std::size_t(minute)].close;
            trades.append({QStringLiteral("a%1").arg(1 + i % 3),
                           QStringLiteral("%1:%2:10")
                               .arg(clock / 60, 2, 10, QLatin1Char('0'))
                               .arg(clock % 60, 2, 10, QLatin1Char('0')),
                           price, i % 3 != 0, 1 + i % 2});
        }
        logic.setTrades(trades);
        // with armed levels: a stop shared by two accounts, a take-profit, a trailing stop
        logic.setPositions({{"a1", true, 4, close - 0.6, close - 2.0, close + 2.0, 0},
                            {"a2", true, 2, close - 0.2, close - 2.0, 0, close - 1.0},
                            {"a3", false, 3, close + 0.5}});
    }

    // The next tick of the day's last minute: the price moves within three ticks of the day's
    // close, a lot trades now and then.
    ChartTick nextTick()
    {
        // The first call pins the band to where the walk left the price, so the later ticks wander
        // only within ±0.06 of it.
        if (m_base == 0)
            m_base = m_price;
        m_price = std::clamp(m_price + double(int(m_random() % 3) - 1) * 0.02, m_base - 0.06,
                             m_base + 0.06);
        m_volume += m_random() % 2;
        // 14:59:59 is the last second before the close, so every tick falls into the day's final
        // bar.
        return tickAt(14 * 3600 + 59 * 60 + 59, m_price, m_volume);
    }

    QTemporaryDir home;
    Services services;
    Ticks ticks;
    Sessions sessions;
    BarStore store;
    BarRecorder recorder;
    ChartLogic logic;

private:
    ChartTick tickAt(int second, double price, qint64 volume) const
    {
        ChartTick tick;
        tick.instrument = QStringLiteral("au2506");
        tick.tradingDay = TradingDay;
        tick.timeMs = (second % 86400) * 1000;
        // Only the emitted price is snapped to the 0.02 grid; m_price itself keeps drifting
        // unrounded.
        tick.last = std::round(price / 0.02) * 0.02;
        tick.volume = volume;
        tick.upper = 652.00;
        tick.lower = 566.00;
        tick.preSettlement = 609.00;
        return tick;
    }

    void walk(int from, int to)
    {
        const TradingSessions gold = sessions.sessionsOf(QStringLiteral("au2506"));
        for (int second = from; second < to; second += 30) {
            // Seconds in the breaks between sessions give no minute and produce no tick.
            if (!gold.minuteOf((second % 86400) * 1000))
                continue; // the breaks trade nothing
            // A random step of -4 to +4 ticks plus a pull of 0.2% of the distance to 609; at 619
            // the pull is -0.02, which keeps the day near the pre-settlement price.
            m_price += double(int(m_random() % 9) - 4) * 0.02 + (609.0 - m_price) * 0.002;
            // Volume is cumulative, as in a real tick, and grows by 0 to 39 each step.
            m_volume += m_random() % 40;
            logic.onTick(tickAt(second, m_price, m_volume));
        }
    }

    // The fixed seed makes every ChartDay the same day, so benchmark runs and screenshots can be
    // compared.
    std::mt19937 m_random{20250107};
    double m_price = 609.0;
    double m_base = 0;
    qint64 m_volume = 0;
};

} // namespace velmora::test
