#pragma once

#include "chart/ChartTick.h"
#include "orders/cancel/CancelRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// What the chart needs of the running terminal.
class ChartServices
{
public:
    struct Instrument
    {
        QString code; // the instrument store's code
        QString exchange;
        QString product;
        double tick = 0;
        int decimals = 0;
    };

    virtual ~ChartServices() = default;
    // The instrument store's facts of a typed instrument; none for an unknown one.
    virtual std::optional<Instrument> instrument(const QString &typed) const = 0;
    // The members of an account group; empty for an unknown group.
    virtual QStringList groupMembers(const QString &group) const = 0;
    // A clicked price into the order panel, as a specified price.
    virtual void enterPrice(const QString &priceText) = 0;
    // The orders of a line moved to another price: the grid's modify, with its question.
    virtual void modifyOrders(const QList<CancelRow> &orders, double price) = 0;
    // The orders of a line cancelled: the cancel job, with its question.
    virtual void cancelOrders(const QList<CancelRow> &orders) = 0;
};

// Takes the ticks the chart records.
class ChartTickSink
{
public:
    virtual ~ChartTickSink() = default;
    virtual void onTick(const ChartTick &tick) = 0;
};

// Where the chart's ticks come from: every tick the terminal receives, handed to the sink on the
// GUI thread, and the subscription that keeps the chart's own instrument coming.
class ChartTickSource
{
public:
    virtual ~ChartTickSource() = default;
    virtual void attach(ChartTickSink &sink) = 0;
    // The instrument the chart shows (empty: none); the previous one may be let go.
    virtual void follow(const QString &code) = 0;
    virtual std::optional<ChartTick> latest(const QString &code) const = 0;
};

} // namespace velmora
