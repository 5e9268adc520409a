/*
 * Turns the order panel's target and the market-data records into the ladder model's state, and
 * turns cell clicks into orders or cancels. setTarget resolves the typed instrument to a code. A
 * new code resets the model to that instrument's tick and decimals and replays the latest record,
 * so the first tick centres the band and later ticks only follow the last price. setPendingRows,
 * or a change of target account, rebuilds the per-price sums of own orders handed to the model.
 * Inside the ladder, prices are kept as integer tick counts of the current instrument, and click
 * converts them back for the order.
 */
#include "panels/ladder/PriceLadderLogic.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

bool isPrice(double value)
{
    // Rejects zero, negative and non-finite values and anything at or above half of DBL_MAX, so
    // such a last price, limit or level is left out of the quote.
    return std::isfinite(value) && value > 0.0 && value < DBL_MAX / 2;
}

bool isBuy(const CancelRow &row)
{
    const QString direction = row.direction.trimmed();
    // A direction is a buy when its trimmed text starts with 买 or is the code "0"; everything else
    // counts as a sell.
    return direction.startsWith(QStringLiteral("买")) || direction == QLatin1String("0");
}

} // namespace

PriceLadderLogic::PriceLadderLogic(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_model(this)
{}

QStringList PriceLadderLogic::targetAccounts() const
{
    const QString name = m_target.accountOrGroup.trimmed();
    // With no account or group named there are no accounts, so no own orders are shown.
    if (name.isEmpty())
        return {};
    if (!m_target.isGroup)
        return {name};
    // A group with no members service, or one the service does not know, yields an empty list
    // rather than failing.
    if (!m_services.groupMembers)
        return {};
    return m_services.groupMembers(name).value_or(QStringList{});
}

void PriceLadderLogic::setTarget(const Target &target)
{
    // A target equal in every field returns at once; one that differs only in volume, offset or
    // hedge is just stored below and used by the next click.
    if (target == m_target)
        return;
    const bool accountsMoved =
        target.accountOrGroup != m_target.accountOrGroup || target.isGroup != m_target.isGroup;
    m_target = target;
    QString code = m_services.instrumentCode
                       ? m_services.instrumentCode(target.instrument.trimmed())
                       : QString();
    if (code != m_code) {
        m_code = code;
        m_codeBytes = code.toLatin1();
        // Without the tick or decimals services, or for an unknown instrument, 0 is passed and the
        // model falls back to a tick of 1 and 0 decimals.
        const double tick =
            m_services.priceTick && !code.isEmpty() ? m_services.priceTick(code) : 0;
        const int decimals =
            m_services.priceDecimals && !code.isEmpty() ? m_services.priceDecimals(code) : 0;
        m_model.setInstrument(tick, decimals);
        // The model now has no rows; the flag makes the next tick build a band around the market
        // instead of following.
        m_needsCentre = !code.isEmpty();
        emit instrumentChanged(code);
        // Replaying the latest record fills the ladder at once instead of waiting for the next
        // tick, and since m_needsCentre is set it also centres.
        if (m_services.lastRecord && !code.isEmpty()) {
            if (const auto record = m_services.lastRecord(code))
                applyTick(*record);
        }
        // Own orders are summed again because their tick counts depend on the new tick size.
        refreshOwnOrders();
    } else if (accountsMoved) {
        refreshOwnOrders();
    }
}

LadderQuote PriceLadderLogic::quoteOf(const CThostFtdcDepthMarketDataField &record) const
{
    LadderQuote quote;
    if (isPrice(record.LastPrice)) {
        quote.hasLast = true;
        quote.last = m_model.ticksOf(record.LastPrice);
    }
    // Limits are used only when both are valid prices and not inverted; otherwise no row is marked
    // outside them.
    if (isPrice(record.UpperLimitPrice) && isPrice(record.LowerLimitPrice) &&
        record.LowerLimitPrice <= record.UpperLimitPrice) {
        quote.hasLimits = true;
        quote.upper = m_model.ticksOf(record.UpperLimitPrice);
        quote.lower = m_model.ticksOf(record.LowerLimitPrice);
    }
    const double bids[] = {record.BidPrice1, record.BidPrice2, record.BidPrice3, record.BidPrice4,
                           record.BidPrice5};
    const int bidVolumes[] = {record.BidVolume1, record.BidVolume2, record.BidVolume3,
                              record.BidVolume4, record.BidVolume5};
    const double asks[] = {record.AskPrice1, record.AskPrice2, record.AskPrice3, record.AskPrice4,
                           record.AskPrice5};
    const int askVolumes[] = {record.AskVolume1, record.AskVolume2, record.AskVolume3,
                              record.AskVolume4, record.AskVolume5};
    for (int level = 0; level < LadderQuote::Depth; ++level) {
        // A level needs a valid price and a positive volume; any other level keeps its default
        // value in the quote.
        if (isPrice(bids[level]) && bidVolumes[level] > 0)
            quote.bids[std::size_t(level)] = {m_model.ticksOf(bids[level]), bidVolumes[level]};
        if (isPrice(asks[level]) && askVolumes[level] > 0)
            quote.asks[std::size_t(level)] = {m_model.ticksOf(asks[level]), askVolumes[level]};
    }
    return quote;
}

void PriceLadderLogic::applyTick(const CThostFtdcDepthMarketDataField &record)
{
    // Bounding strncmp by the field size compares correctly even when the identifier fills the
    // whole field with no terminator; with no instrument shown every record is ignored.
    if (m_codeBytes.isEmpty() ||
        std::strncmp(record.InstrumentID, m_codeBytes.constData(), sizeof record.InstrumentID) != 0)
        return;
    m_model.applyQuote(quoteOf(record));
    // The first record after a new instrument builds the band; later ones recentre only when the
    // last price leaves sight.
    if (m_needsCentre)
        centre();
    else
        follow();
}

void PriceLadderLogic::setVisibleRows(int first, int last)
{
    m_firstVisible = first;
    m_lastVisible = last;
}

void PriceLadderLogic::follow()
{
    const LadderQuote &quote = m_model.quote();
    // The band never moves while the pointer is over it, so a click lands on the price that was
    // aimed at.
    if (m_pointerOver || !quote.hasLast)
        return;
    const int row = m_model.rowOfTicks(quote.last);
    // A visible range of -1 (unknown, as right after a new band) counts any row inside the band as
    // in sight.
    const bool inSight =
        row >= 0 && (m_firstVisible < 0 || (row >= m_firstVisible && row <= m_lastVisible));
    if (!inSight)
        centre();
}

void PriceLadderLogic::centre()
{
    if (m_code.isEmpty())
        return;
    const LadderQuote &quote = m_model.quote();
    const LadderQuote::Level &bid = quote.bids[0];
    const LadderQuote::Level &ask = quote.asks[0];
    qint64 centre = 0;
    // Before the first trade the middle of the best prices is used, e.g. bid 35000 and ask 35003
    // ticks give 35001 by integer division; with no market at all it returns with m_needsCentre
    // still set, so the next tick tries again.
    if (quote.hasLast)
        centre = quote.last;
    else if (bid.volume > 0 && ask.volume > 0)
        centre = (bid.ticks + ask.ticks) / 2;
    else if (bid.volume > 0)
        centre = bid.ticks;
    else if (ask.volume > 0)
        centre = ask.ticks;
    else
        return;
    // A new band when the centre is out of it or within a fifth of its edges.
    const int row = m_model.rowOfTicks(centre);
    // With HalfRows 100 the band has 201 rows and the margin is 20, so a centre at row 19 or row
    // 181 builds a new band while rows 20 to 180 keep the current one; an empty model gives row
    // -1, which always rebuilds.
    const int margin = HalfRows / 5;
    if (row < margin || row >= m_model.rowCount() - margin) {
        m_model.setBand(centre, HalfRows);
        // The old visible rows no longer hold the same prices in the new band.
        m_firstVisible = m_lastVisible = -1;
    }
    m_needsCentre = false;
    // After a rebuild the centre is at row HalfRows, that is 100.
    emit centreRequested(m_model.rowOfTicks(centre));
}

bool PriceLadderLogic::isOwn(const CancelRow &row, const QStringList &accounts) const
{
    // Rows of other instruments, of accounts outside the target, or with no volume left shown are
    // not the target's own.
    return row.instrument.trimmed() == m_code && accounts.contains(row.account.trimmed()) &&
           row.shownVolume() > 0;
}

void PriceLadderLogic::setPendingRows(QList<CancelRow> rows)
{
    m_pending = std::move(rows);
    refreshOwnOrders();
}

void PriceLadderLogic::refreshOwnOrders()
{
    m_own.clear();
    QHash<qint64, LadderOwnLots> lots;
    // With no instrument the sums stay empty, which still clears the model's old own cells.
    if (!m_code.isEmpty()) {
        const QStringList accounts = targetAccounts();
        for (const CancelRow &row : std::as_const(m_pending)) {
            if (!isOwn(row, accounts))
                continue;
            m_own.append(row);
            // Orders at one price add up per side, e.g. buys of 2 and 3 lots at the same price
            // show 5 in that row.
            LadderOwnLots &at = lots[m_model.ticksOf(row.price)];
            (isBuy(row) ? at.buy : at.sell) += row.shownVolume();
        }
    }
    m_model.setOwnLots(lots);
}

PriceLadderLogic::Click PriceLadderLogic::click(int row, int column)
{
    Click done;
    // Empty or out-of-range rows, and rows outside the day's limits, return ClickKind::Nothing.
    if (m_code.isEmpty() || row < 0 || row >= m_model.rowCount() || m_model.isOutsideLimits(row))
        return done;
    const qint64 ticks = m_model.ticksAt(row);
    switch (column) {
    case PriceLadderModel::BidVolume:
    case PriceLadderModel::AskVolume: {
        OrderIntent &intent = done.intent;
        intent.accountOrGroup = m_target.accountOrGroup.trimmed();
        intent.isGroup = m_target.isGroup;
        intent.instrument = m_code;
        intent.direction =
            column == PriceLadderModel::BidVolume ? QStringLiteral("0") : QStringLiteral("1");
        intent.offset = m_target.offset;
        intent.hedge = m_target.hedge;
        intent.priceMode = OrderIntent::SpecifiedPrice;
        intent.price = m_model.priceOfTicks(ticks);
        intent.volume = m_target.volume;
        intent.confirmMode = m_services.confirmMode ? m_services.confirmMode() : -1;
        intent.origin = RequestOrigin::Ladder;
        done.kind = ClickKind::Order;
        // The click is still reported as an order when no submit service is set.
        if (m_services.submit)
            m_services.submit(intent);
        return done;
    }
    case PriceLadderModel::OwnBuy:
    case PriceLadderModel::OwnSell: {
        const bool buy = column == PriceLadderModel::OwnBuy;
        // The cancel takes every own order of that side whose price rounds to the row's tick
        // count.
        for (const CancelRow &order : std::as_const(m_own))
            if (isBuy(order) == buy && m_model.ticksOf(order.price) == ticks)
                done.orders.append(order);
        // An empty own cell returns ClickKind::Nothing without calling the cancel service.
        if (done.orders.isEmpty())
            return done;
        done.kind = ClickKind::Cancel;
        if (m_services.cancel)
            m_services.cancel(done.orders);
        return done;
    }
    default:
        return done;
    }
}

} // namespace velmora
