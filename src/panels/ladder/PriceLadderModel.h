#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

// One instrument's market as the ladder shows it, in whole ticks of the instrument (price /
// tick, rounded). A volume of 0 is an empty level.
struct LadderQuote
{
    struct Level
    {
        qint64 ticks = 0;
        int volume = 0;
        bool operator==(const Level &) const = default;
    };
    static constexpr int Depth = 5;

    bool hasLast = false;
    qint64 last = 0;
    // The day's limits; without them every price is open.
    bool hasLimits = false;
    qint64 upper = 0;
    qint64 lower = 0;
    std::array<Level, Depth> bids{};
    std::array<Level, Depth> asks{};

    bool operator==(const LadderQuote &) const = default;
};

// The operator's own working orders at one price: lots still open, summed over accounts.
struct LadderOwnLots
{
    int buy = 0;
    int sell = 0;
    bool operator==(const LadderOwnLots &) const = default;
};

// The price ladder: one row per tick of a band of prices, the highest on top; columns own buy
// orders, bid volume, price, ask volume, own sell orders. A new quote or a new set of own orders
// signals only the rows whose cells or marks changed.
class PriceLadderModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { OwnBuy = 0, BidVolume, Price, AskVolume, OwnSell, ColumnCount };
    enum Role {
        PriceRole = Qt::UserRole + 1, // double: the row's price
        MarkRole,                     // int: Marks of the row
        VolumeRole,                   // int: the cell's lots (own or market), 0 for none
    };
    enum Mark {
        LastMark = 1,
        UpperLimitMark = 2,
        LowerLimitMark = 4,
        OutsideLimitsMark = 8, // not clickable
        BestBidMark = 16,
        BestAskMark = 32,
    };

    explicit PriceLadderModel(QObject *parent = nullptr);

    // A new instrument: its tick (at least a positive step), its price decimals; the quote and
    // own orders are forgotten and the band is empty until centred.
    void setInstrument(double tick, int decimals);
    double tick() const { return m_tick; }
    // The band of 2 * halfRows + 1 rows centred on a price in ticks.
    void setBand(qint64 centreTicks, int halfRows);
    bool hasBand() const { return !m_rows.empty(); }

    void applyQuote(const LadderQuote &quote);
    const LadderQuote &quote() const { return m_quote; }
    void setOwnLots(const QHash<qint64, LadderOwnLots> &lots);

    qint64 ticksOf(double price) const;
    // Rounded to the instrument's decimals.
    double priceOfTicks(qint64 ticks) const;
    qint64 ticksAt(int row) const { return m_top - row; }
    double priceAt(int row) const { return priceOfTicks(ticksAt(row)); }
    // -1 outside the band.
    int rowOfTicks(qint64 ticks) const;
    bool isOutsideLimits(int row) const;
    LadderOwnLots ownLotsAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Cells
    {
        int bid = 0;
        int ask = 0;
        LadderOwnLots own;
        int marks = 0;
        bool operator==(const Cells &) const = default;
    };

    Cells cellsOf(qint64 ticks) const;
    void rebuildRows();
    // Recomputes the listed rows and signals the runs of those that changed.
    void refreshRows(std::vector<int> &rows);
    void addRow(std::vector<int> &rows, qint64 ticks) const;

    double m_tick = 1.0;
    int m_decimals = 0;
    qint64 m_top = 0;
    std::vector<Cells> m_rows;
    LadderQuote m_quote;
    QHash<qint64, LadderOwnLots> m_own;
};

} // namespace velmora
