/*
 * Keeps the books of one account: order lookup by exchange id or by front, session and ref;
 * position holdings split into yesterday and today; opening and closing of position details;
 * commission and margin formulas; mark-to-market summaries; the funds record; and end-of-day
 * settlement. Position details hold all position volume: open appends one, close drains them
 * oldest first, and holding, positionSummary and funds recompute their figures from the details
 * and the working orders on each call. funds and positionSummary mark copies of details, so stored
 * details keep only booked figures. settle rolls balances forward and empties the day's order,
 * trade, parked and transfer lists.
 */
#include "AccountState.h"

#include "TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora::sim {

namespace {

// Compares whatever TextCodec::get reads from the field's full width with the text, so a match is
// equality with that text rather than a prefix test.
bool sameText(const char *field, std::size_t width, std::string_view text)
{
    return TextCodec::get(field, width) == text;
}

// Takes the width from the array type so record fields can be passed directly; for a char[31]
// field N is 31.
template<std::size_t N>
bool sameText(const char (&field)[N], std::string_view text)
{
    return sameText(field, N, text);
}

// open() stamps OpenDate with the trading day, so a detail counts as today's until the trading day
// passed in moves on.
bool isToday(const CThostFtdcInvestorPositionDetailField &d, const std::string &tradingDay)
{
    return TextCodec::get(d.OpenDate) == tradingDay;
}

// Direction '0' takes the long margin ratio elsewhere in this file, so profit is (price -
// reference) for '0' and its negation for any other value.
double signOf(char direction)
{
    return direction == '0' ? 1.0 : -1.0;
}

// The test !(last > 0) also rejects NaN, so a missing quote, a non-positive or NaN last price, or
// one at kNoValue all give the fallback.
double lastPriceOf(const Valuation &v, std::string_view instrument, double fallback)
{
    const auto quote = v.market.quote(instrument);
    if (!quote || !(quote->last > 0) || quote->last >= kNoValue)
        return fallback;
    return quote->last;
}

} // namespace

// A blank id returns null at once, so it never matches orders whose system id is also blank; an
// empty exchange skips the exchange check, and the first match in insertion order wins.
OrderEntry *AccountState::findOrder(std::string_view sysId, std::string_view exchange)
{
    const std::string wanted = TextCodec::trimmed(sysId);
    if (wanted.empty())
        return nullptr;
    for (auto &order : orders) {
        if (TextCodec::trimmed(TextCodec::get(order->rec.OrderSysID)) != wanted)
            continue;
        if (!exchange.empty() && !sameText(order->rec.ExchangeID, exchange))
            continue;
        return order.get();
    }
    return nullptr;
}

// Linear scan; the first order whose front, session and ref all match is returned, null when none
// does.
OrderEntry *AccountState::findOrderByRef(int front, int session, std::string_view orderRef)
{
    for (auto &order : orders) {
        if (order->rec.FrontID == front && order->rec.SessionID == session &&
            sameText(order->rec.OrderRef, orderRef))
            return order.get();
    }
    return nullptr;
}

Holding AccountState::holding(std::string_view instrument, char direction, char hedge,
                              const std::string &tradingDay, bool shfe) const
{
    // First pass counts detail volume by open date; second pass lets working closing orders claim
    // it.
    Holding h;
    for (const auto &d : details) {
        if (d.Volume <= 0 || d.Direction != direction || d.HedgeFlag != hedge ||
            !sameText(d.InstrumentID, instrument))
            continue;
        (isToday(d, tradingDay) ? h.today : h.yesterday) += d.Volume;
    }
    int frozen = 0;
    for (const auto &order : orders) {
        const auto &r = order->rec;
        // positionDirection is the opposite of the order's own direction, so a closing order of
        // direction '1' claims against the '0' position.
        if (!order->working() || !order->closing() || order->positionDirection() != direction ||
            r.CombHedgeFlag[0] != hedge || !sameText(r.InstrumentID, instrument))
            continue;
        // Here each part is frozen separately: offset '3' claims today's volume and any other
        // closing offset claims yesterday's.
        if (shfe) {
            (r.CombOffsetFlag[0] == '3' ? h.frozenToday : h.frozenYesterday) += r.VolumeTotal;
        } else {
            frozen += r.VolumeTotal;
        }
    }
    // Elsewhere frozen volume is taken from yesterday first: yesterday 3, today 5 and 4 lots
    // frozen give frozenYesterday 3 and frozenToday 1; Holding's closable helpers clamp any excess
    // at zero.
    if (!shfe) {
        h.frozenYesterday = std::min(h.yesterday, frozen);
        h.frozenToday = frozen - h.frozenYesterday;
    }
    return h;
}

std::vector<AccountState::PositionKey> AccountState::positionKeys(bool withClosedToday) const
{
    std::vector<PositionKey> keys;
    for (const auto &d : details) {
        // With withClosedToday a detail closed to zero volume that still has close volume keeps
        // its key, so its close profit can be reported; keys appear in first-seen order without
        // duplicates.
        if (d.Volume <= 0 && !(withClosedToday && d.CloseVolume > 0))
            continue;
        PositionKey key{TextCodec::get(d.InstrumentID), d.Direction, d.HedgeFlag};
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(std::move(key));
    }
    return keys;
}

std::size_t AccountState::open(const CThostFtdcTradeField &trade, const InstrumentSpec &spec,
                               double preSettlement, const std::string &tradingDay)
{
    // Each opening trade becomes its own detail, which close later drains in index order.
    CThostFtdcInvestorPositionDetailField d{};
    std::memcpy(d.InstrumentID, trade.InstrumentID, sizeof d.InstrumentID);
    std::memcpy(d.BrokerID, trade.BrokerID, sizeof d.BrokerID);
    std::memcpy(d.InvestorID, trade.InvestorID, sizeof d.InvestorID);
    d.HedgeFlag = trade.HedgeFlag;
    d.Direction = trade.Direction;
    TextCodec::put(d.OpenDate, tradingDay);
    std::memcpy(d.TradeID, trade.TradeID, sizeof d.TradeID);
    d.Volume = trade.Volume;
    d.OpenPrice = trade.Price;
    TextCodec::put(d.TradingDay, tradingDay);
    d.SettlementID = 1;
    d.TradeType = '0';
    std::memcpy(d.ExchangeID, trade.ExchangeID, sizeof d.ExchangeID);
    // This price is the profit and margin reference for the detail on later days, when it no
    // longer counts as today's.
    d.LastSettlementPrice = preSettlement;
    d.MarginRateByMoney =
        trade.Direction == '0' ? spec.product->longMarginRatio : spec.product->shortMarginRatio;
    TextCodec::put(d.ProductID, spec.product->product);
    details.push_back(d);
    // The index stays valid only until settle rebuilds the vector without zero-volume entries.
    return details.size() - 1;
}

CloseResult AccountState::close(std::string_view instrument, char direction, char hedge,
                                char offset, int volume, double price, const InstrumentSpec &spec,
                                const std::string &tradingDay)
{
    CloseResult result;
    const bool shfe = Catalogue::isShfe(*spec.product);
    // Candidate indices are gathered before any volume changes, so the selection is not affected
    // by the updates below.
    std::vector<std::size_t> order;
    // Yesterday's part first, then today's, each oldest first.
    for (int pass = 0; pass < 2; ++pass) {
        const bool wantToday = pass == 1;
        // Here the offset selects one part only: '3' keeps only the today pass, any other offset
        // only the yesterday pass; elsewhere both passes run, yesterday first.
        if (shfe && (offset == '3') != wantToday)
            continue;
        for (std::size_t i = 0; i < details.size(); ++i) {
            const auto &d = details[i];
            if (d.Volume > 0 && d.Direction == direction && d.HedgeFlag == hedge &&
                isToday(d, tradingDay) == wantToday && sameText(d.InstrumentID, instrument))
                order.push_back(i);
        }
    }
    // Volume beyond what the candidates hold is left unclosed, so volumeToday plus volumeYesterday
    // can be less than the request.
    int left = volume;
    const double multiple = spec.product->multiple;
    for (const std::size_t i : order) {
        if (left <= 0)
            break;
        auto &d = details[i];
        const int take = std::min(left, d.Volume);
        const bool today = isToday(d, tradingDay);
        const double reference = today ? d.OpenPrice : d.LastSettlementPrice;
        // Closing 2 lots of a long yesterday detail at 105 with previous settlement 100 and
        // multiple 10 gives (105 - 100) * 10 * 2 * 1 = 100 by date; the by-trade figure below uses
        // the open price instead.
        const double profit = (price - reference) * multiple * take * signOf(d.Direction);
        d.Volume -= take;
        d.CloseVolume += take;
        d.CloseAmount += price * take * multiple;
        d.CloseProfitByDate += profit;
        d.CloseProfitByTrade += (price - d.OpenPrice) * multiple * take * signOf(d.Direction);
        result.closeProfit += profit;
        (today ? result.volumeToday : result.volumeYesterday) += take;
        result.changedDetails.push_back(i);
        left -= take;
    }
    return result;
}

double AccountState::commission(const ProductSpec &product, double price, int volume,
                                bool closeToday)
{
    // Every trade that is not a close-today, yesterday's closes included, pays the open rates.
    const double byMoney = closeToday ? product.closeTodayByMoney : product.openByMoney;
    const double byVolume = closeToday ? product.closeTodayByVolume : product.openByVolume;
    // byMoney 0.0001, price 4000, multiple 10, 2 lots and byVolume 3 give 0.0001 * 4000 * 10 * 2 +
    // 3 * 2 = 8 + 6 = 14.
    return byMoney * price * product.multiple * volume + byVolume * volume;
}

double AccountState::margin(const ProductSpec &product, char direction, double price, int volume)
{
    const double ratio = direction == '0' ? product.longMarginRatio : product.shortMarginRatio;
    // Price 4000, multiple 10, 2 lots and ratio 0.1 give 8000.
    return price * product.multiple * volume * ratio;
}

double AccountState::frozenMargin(const OrderEntry &order, const ProductSpec &product)
{
    // Only working opening orders freeze margin, at their limit price for the volume still open;
    // closing orders freeze none.
    if (!order.working() || order.closing())
        return 0;
    return margin(product, order.rec.Direction, order.rec.LimitPrice, order.rec.VolumeTotal);
}

double AccountState::frozenCommission(const OrderEntry &order, const ProductSpec &product)
{
    // Closing orders freeze commission too, at close-today rates when their offset is '3'.
    if (!order.working())
        return 0;
    return commission(product, order.rec.LimitPrice, order.rec.VolumeTotal,
                      order.rec.CombOffsetFlag[0] == '3');
}

void AccountState::markDetail(CThostFtdcInvestorPositionDetailField &d, const Valuation &v) const
{
    // Details of instruments missing from the catalogue are left untouched.
    const InstrumentSpec *spec = v.catalogue.find(TextCodec::get(d.InstrumentID));
    if (spec == nullptr)
        return;
    const ProductSpec &p = *spec->product;
    const double last = lastPriceOf(v, spec->id, d.LastSettlementPrice);
    const bool today = isToday(d, v.tradingDay);
    const double reference = today ? d.OpenPrice : d.LastSettlementPrice;
    d.PositionProfitByDate = (last - reference) * p.multiple * d.Volume * signOf(d.Direction);
    d.PositionProfitByTrade = (last - d.OpenPrice) * p.multiple * d.Volume * signOf(d.Direction);
    // Margin is charged on the reference price (open price today, previous settlement otherwise),
    // not on the last price, while both profits use the last price; a long lot opened today at 100
    // with last 103 and multiple 10 gives 30 by date.
    d.Margin = margin(p, d.Direction, reference, d.Volume);
    // Exchange margin uses one ratio for both directions.
    d.ExchMargin = reference * p.multiple * d.Volume * p.exchangeMarginRatio;
    d.MarginRateByMoney = d.Direction == '0' ? p.longMarginRatio : p.shortMarginRatio;
    d.SettlementPrice = last;
}

PositionSummaryField AccountState::positionSummary(const PositionKey &key, const Valuation &v) const
{
    PositionSummaryField s{};
    TextCodec::put(s.InstrumentID, key.instrument);
    s.Direction = key.direction;
    s.HedgeFlag = key.hedge;
    const InstrumentSpec *spec = v.catalogue.find(key.instrument);
    // An unknown instrument leaves exchange and product empty and is counted with the non-split
    // freezing rule.
    const bool shfe = spec != nullptr && Catalogue::isShfe(*spec->product);
    if (spec != nullptr) {
        TextCodec::put(s.ExchangeID, spec->product->exchange);
        TextCodec::put(s.ProductID, spec->product->product);
    }
    const Holding h = holding(key.instrument, key.direction, key.hedge, v.tradingDay, shfe);
    s.TotalPosition = h.total();
    s.TodayPosition = h.today;
    s.ClosableFirst = h.closableYesterday();
    s.ClosableSecond = h.closableToday();

    double openAmount = 0, costAmount = 0;
    for (const auto &stored : details) {
        if (stored.Direction != key.direction || stored.HedgeFlag != key.hedge ||
            !sameText(stored.InstrumentID, key.instrument))
            continue;
        auto d = stored;
        markDetail(d, v);
        s.CloseProfit += d.CloseProfitByDate;
        s.CloseVolume += d.CloseVolume;
        // Zero-volume details still add close profit and close volume above, but nothing below.
        if (d.Volume <= 0)
            continue;
        openAmount += d.OpenPrice * d.Volume;
        costAmount += (isToday(d, v.tradingDay) ? d.OpenPrice : d.LastSettlementPrice) * d.Volume;
        s.Margin += d.Margin;
        s.ExchangeMargin += d.ExchMargin;
        s.PositionProfit += d.PositionProfitByDate;
    }
    const auto quote = v.market.quote(key.instrument);
    s.LastPrice = quote ? quote->last : kNoValue;
    s.LastSettlementPrice = quote ? quote->preSettlement : kNoValue;
    // OpenPrice weights open prices by remaining volume; AveragePrice weights reference prices: 2
    // lots opened yesterday at 100 with settlement 102 plus 1 today at 105 give (200 + 105) / 3 ≈
    // 101.67 and (204 + 105) / 3 = 103.
    s.OpenPrice = s.TotalPosition > 0 ? openAmount / s.TotalPosition : 0;
    s.AveragePrice = s.TotalPosition > 0 ? costAmount / s.TotalPosition : 0;
    s.TotalProfit = s.PositionProfit + s.CloseProfit;
    return s;
}

TradeSummaryField AccountState::tradeSummary(std::string_view instrument, char direction,
                                             char offset, char hedge) const
{
    TradeSummaryField s{};
    TextCodec::put(s.InstrumentID, instrument);
    s.Direction = direction;
    s.OffsetFlag = offset;
    s.HedgeFlag = hedge;
    TextCodec::put(s.AccountID, id());
    double amount = 0;
    for (const auto &t : trades) {
        if (t.Direction != direction || t.OffsetFlag != offset || t.HedgeFlag != hedge ||
            !sameText(t.InstrumentID, instrument))
            continue;
        // Exchange and product ids come from the last matching trade.
        std::memcpy(s.ExchangeID, t.ExchangeID, sizeof s.ExchangeID);
        std::memcpy(s.ProductID, t.ProductID, sizeof s.ProductID);
        s.Volume += t.Volume;
        s.Commission += t.Commission;
        amount += t.Price * t.Volume;
    }
    // Volume-weighted: 2 lots at 100 and 1 at 103 give 101.
    s.AveragePrice = s.Volume > 0 ? amount / s.Volume : 0;
    return s;
}

std::vector<TradeSummaryField> AccountState::tradeSummaries() const
{
    std::vector<TradeSummaryField> list;
    for (const auto &t : trades) {
        const std::string instrument = TextCodec::get(t.InstrumentID);
        // One summary per distinct (instrument, direction, offset, hedge) in order of first trade;
        // each new one rescans all trades, so cost grows with the square of the trade count.
        const bool seen = std::any_of(list.begin(), list.end(), [&](const TradeSummaryField &s) {
            return s.Direction == t.Direction && s.OffsetFlag == t.OffsetFlag &&
                   s.HedgeFlag == t.HedgeFlag && TextCodec::get(s.InstrumentID) == instrument;
        });
        if (!seen)
            list.push_back(tradeSummary(instrument, t.Direction, t.OffsetFlag, t.HedgeFlag));
    }
    return list;
}

CThostFtdcTradingAccountField AccountState::funds(const Valuation &v, int purpose) const
{
    CThostFtdcTradingAccountField f{};
    TextCodec::put(f.BrokerID, m_row.brokerId);
    TextCodec::put(f.AccountID, id());
    double margin = 0, exchangeMargin = 0, positionProfit = 0;
    // Only details with volume add margin and position profit, each marked on a copy.
    for (const auto &stored : details) {
        if (stored.Volume <= 0)
            continue;
        auto d = stored;
        markDetail(d, v);
        margin += d.Margin;
        exchangeMargin += d.ExchMargin;
        positionProfit += d.PositionProfitByDate;
    }
    double frozenMargin = 0, frozenCommission = 0;
    // Every order with a known instrument is asked; the helpers return zero for non-working ones.
    for (const auto &order : orders) {
        const InstrumentSpec *spec = v.catalogue.find(TextCodec::get(order->rec.InstrumentID));
        if (spec == nullptr)
            continue;
        frozenMargin += AccountState::frozenMargin(*order, *spec->product);
        frozenCommission += AccountState::frozenCommission(*order, *spec->product);
    }
    f.PreBalance = m_row.preBalance;
    f.PreDeposit = m_row.preBalance;
    f.Deposit = m_row.deposit;
    f.Withdraw = m_row.withdraw;
    f.FrozenMargin = frozenMargin;
    f.FrozenCommission = frozenCommission;
    f.CurrMargin = margin;
    f.Commission = m_row.commission;
    f.CloseProfit = m_row.closeProfit;
    f.PositionProfit = positionProfit;
    f.StaticFund = m_row.preBalance + m_row.deposit - m_row.withdraw;
    // preBalance 100000, deposit 5000, close profit 300, position profit -200 and commission 50
    // give Balance 105050; with margin 20000 and 1000 frozen in all, Available is 84050.
    f.Balance = f.StaticFund + m_row.closeProfit + positionProfit - m_row.commission;
    f.DynamicFund = f.Balance;
    f.Available = f.Balance - margin - frozenMargin - frozenCommission;
    // Floating profit can be traded on but not taken out.
    f.WithdrawQuota = std::max(0.0, f.Available - std::max(0.0, positionProfit));
    TextCodec::put(f.TradingDay, v.tradingDay);
    f.SettlementID = 1;
    f.ExchangeMargin = exchangeMargin;
    // Risk rates are percentages and fall to 0 when the balance is not positive.
    f.RiskRate = f.Balance > 0 ? margin / f.Balance * 100.0 : 0.0;
    f.ExchangeRiskRate = f.Balance > 0 ? exchangeMargin / f.Balance * 100.0 : 0.0;
    f.QueryPurpose = purpose;
    return f;
}

int AccountState::openable(const InstrumentSpec &spec, char direction, double price,
                           const Valuation &v) const
{
    // A price that is not positive, is NaN or reaches kNoValue falls back to the last price, and
    // failing that to the instrument's base price.
    if (!(price > 0) || price >= kNoValue)
        price = lastPriceOf(v, spec.id, spec.basePrice);
    const double perLot =
        margin(*spec.product, direction, price, 1) + commission(*spec.product, price, 1, false);
    // A non-positive per-lot cost returns 0 rather than dividing by it.
    if (!(perLot > 0))
        return 0;
    const double available = funds(v, 0).Available;
    // The 1e-9 nudge keeps an exact quotient such as 84050 / 8405 = 10 from dropping to 9 through
    // floating error.
    return available <= 0 ? 0 : static_cast<int>(std::floor(available / perLot + 1e-9));
}

void AccountState::settle(const std::map<std::string, double> &settlement,
                          const Catalogue &catalogue, const std::string &settledDay)
{
    double markToMarket = 0;
    std::vector<CThostFtdcInvestorPositionDetailField> kept;
    // Fully closed details are dropped; survivors take the settlement price, or keep their
    // previous one when the instrument has none, and restart their close and profit fields.
    for (auto d : details) {
        if (d.Volume <= 0)
            continue;
        const std::string instrument = TextCodec::get(d.InstrumentID);
        const auto price = settlement.find(instrument);
        const InstrumentSpec *spec = catalogue.find(instrument);
        const double settle = price != settlement.end() ? price->second : d.LastSettlementPrice;
        if (spec != nullptr) {
            // Details opened on settledDay are measured from their open price, older ones from the
            // previous settlement, so each lot's move is booked once per day; unknown instruments
            // roll but add no profit.
            const bool today = TextCodec::get(d.OpenDate) == settledDay;
            const double reference = today ? d.OpenPrice : d.LastSettlementPrice;
            markToMarket +=
                (settle - reference) * spec->product->multiple * d.Volume * signOf(d.Direction);
        }
        d.LastSettlementPrice = settle;
        d.CloseVolume = 0;
        d.CloseAmount = 0;
        d.CloseProfitByDate = 0;
        d.CloseProfitByTrade = 0;
        d.PositionProfitByDate = 0;
        kept.push_back(d);
    }
    details = std::move(kept);
    // The new preBalance equals the Balance funds would report with position profit taken at the
    // settlement prices.
    m_row.preBalance = m_row.preBalance + m_row.deposit - m_row.withdraw + m_row.closeProfit +
                       markToMarket - m_row.commission;
    m_row.deposit = 0;
    m_row.withdraw = 0;
    m_row.closeProfit = 0;
    m_row.commission = 0;
    // Clearing orders destroys every OrderEntry, so pointers from findOrder or findOrderByRef must
    // not be kept across settle.
    orders.clear();
    trades.clear();
    parked.clear();
    parkedActions.clear();
    transfers.clear();
}

} // namespace velmora::sim
