#pragma once

#include "chart/BarBuilder.h"
#include "chart/ChartServices.h"
#include "chart/PeriodBars.h"

#include <QObject>

namespace velmora {

class BarRecorder;

// A trade of the trades grid as the chart reads it.
struct ChartTrade
{
    QString account;
    QString time; // "HH:MM:SS"
    double price = 0;
    bool buy = true;
    int volume = 0;
};

// A row of the position summary as the chart reads it.
struct ChartPosition
{
    QString account;
    bool isLong = true;
    int volume = 0;
    double averagePrice = 0;
    // the position's armed levels as the summary shows them; 0: none
    double stopLoss = 0;
    double takeProfit = 0;
    double trailingStop = 0;
};

// What the chart shows and does: it follows the order panel's instrument and account or group,
// records every tick it is given, shows the bars of the chosen period with the day's limits and
// previous settlement, the target's own working orders as lines (one per price and side, the
// lots summed over a group), its fills as marks and its positions' average prices. A click
// enters a price into the order panel, a moved line modifies its orders, a cancelled line
// cancels them. GUI thread.
class ChartLogic : public QObject, public ChartTickSink
{
    Q_OBJECT

public:
    struct Target
    {
        QString instrument; // as typed
        QString accountOrGroup;
        bool isGroup = false;
        bool operator==(const Target &) const = default;
    };

    struct OrderLine
    {
        double price = 0;
        bool buy = true;
        int lots = 0;
        QList<CancelRow> orders;
        QString members; // one line per account: "l5001  买 1手"
    };

    struct FillMark
    {
        int bar = 0;
        double price = 0;
        bool buy = true;
        int volume = 0;
    };

    struct AverageLine
    {
        double price = 0;
        bool isLong = true;
        int volume = 0;
    };

    // An armed stop-loss, take-profit or trailing stop of the target's positions: one line per
    // kind, side and price, with the number of accounts whose level it is.
    struct StopLine
    {
        enum Kind { StopLoss, TakeProfit, TrailingStop };
        double price = 0;
        Kind kind = StopLoss;
        bool isLong = true;
        int accounts = 0;
    };

    ChartLogic(ChartServices &services, ChartTickSource &ticks, BarRecorder &recorder,
               QObject *parent = nullptr);

    void setTarget(const Target &target);
    const Target &target() const { return m_target; }
    // The instrument shown (the store's code); empty for none.
    QString instrument() const { return m_info.code; }
    QStringList targetAccounts() const;

    void setPeriod(BarPeriod period);
    BarPeriod period() const { return m_bars.period(); }

    void onTick(const ChartTick &tick) override;
    // The pending grid's, the trades grid's and the position summary's rows of the instrument.
    void setPendingRows(QList<CancelRow> rows);
    void setTrades(QList<ChartTrade> trades);
    void setPositions(QList<ChartPosition> positions);

    const std::vector<Bar> &bars() const { return m_bars.bars(); }
    BarBuilder::Levels levels() const;
    const QList<OrderLine> &orderLines() const { return m_lines; }
    const QList<FillMark> &fills() const { return m_fills; }
    const QList<AverageLine> &averages() const { return m_averages; }
    const QList<StopLine> &stopLines() const { return m_stops; }

    double priceTick() const { return m_info.tick > 0 ? m_info.tick : 1.0; }
    QString priceText(double price) const;
    // The nearest price on the tick grid.
    double snap(double price) const;
    // A price the exchange takes today (inside the limits when they are known).
    bool isTradable(double price) const;
    // "HH:MM" of a minute period's bar, "YYYY-MM-DD" of a day bar.
    QString barTime(int bar) const;

    // A click at a price: enters it into the order panel. False when nothing was entered (no
    // instrument, a price beyond the limits).
    bool clickPrice(double price);
    // An order line moved to a price: its orders are modified. False when nothing was asked.
    bool moveLine(int line, double price);
    bool cancelLine(int line);

signals:
    // firstChanged: the position of the first changed bar; -1 when every bar may have changed.
    void barsChanged(int firstChanged);
    void overlaysChanged();
    void instrumentChanged(const QString &code);

private:
    void rebuildBars();
    void refreshLines();
    void refreshFills();
    void refreshAverages();

    ChartServices &m_services;
    ChartTickSource &m_ticks;
    BarRecorder &m_recorder;
    Target m_target;
    ChartServices::Instrument m_info;
    const BarBuilder *m_builder = nullptr;
    PeriodBars m_bars;
    QList<CancelRow> m_pending;
    QList<ChartTrade> m_trades;
    QList<ChartPosition> m_positions;
    QList<OrderLine> m_lines;
    QList<FillMark> m_fills;
    QList<AverageLine> m_averages;
    QList<StopLine> m_stops;
};

} // namespace velmora
