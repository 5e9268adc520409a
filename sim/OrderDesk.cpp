/*
 * Validates and runs the orders of the simulated accounts: limit and market orders, server
 * conditional orders, parked orders and parked cancels, and bulk closing. insert checks
 * instrument, volume, session, price and funds or closable position, lists the order, then match
 * fills it against the simulator's best quote through fill, which books the trade on the account,
 * saves it and pushes trade, order, position and funds records. finishImmediate cancels whatever
 * an immediate order leaves. Conditional orders wait in state 'b' until onQuotes or onExchangeOpen
 * find their condition true; trigger then feeds a new request back through insert. All state lives
 * in m_core and the AccountState passed in.
 */
#include "OrderDesk.h"

#include "TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace velmora::sim {

namespace {

// Tolerance for price comparisons against limits, counter prices and stop prices.
constexpr double kEpsilon = 1e-7;

// A usable price is positive and below the kNoValue marker.
bool hasPrice(double price)
{
    return price > 0 && price < kNoValue;
}

// Example: 3501 with tick 2 is 1750.5 steps, off the grid; 3502 is 1751 steps and passes.
bool onTickGrid(double price, double tick)
{
    const double steps = price / tick;
    return std::fabs(steps - std::round(steps)) < 1e-6;
}

bool validCondition(char c)
{
    // strchr also matches the terminating '\0', so that value is excluded explicitly; the accepted
    // codes are exactly the twelve that conditionHolds handles.
    return std::strchr("56789ABCDEFH", c) != nullptr && c != '\0';
}

// Error numbers in the style of the trading fronts.
enum Error {
    ErrorInstrument = 16,
    ErrorVolume = 22,
    ErrorPriceLimit = 23,
    ErrorPriceTick = 24,
    ErrorNotFound = 25,
    ErrorNotCancellable = 26,
    ErrorPosition = 30,
    ErrorFunds = 31,
    ErrorNotTrading = 34,
    ErrorMarketOrder = 36,
    ErrorNoPrice = 37,
    ErrorParked = 90,
};

} // namespace

// Reference for orders the desk generates itself (triggers, parked orders, bulk closes): the
// session's next reference when logged in, otherwise a persisted counter starting at 1.
int OrderDesk::brokerOrderRef(AccountState &account)
{
    if (account.loggedIn)
        return m_core.takeOrderRef(account.id());
    // No session (front 0, session 0): references must not repeat after a restart.
    return static_cast<int>(m_core.books.next("offlineRef", 1));
}

// Builds the record in state 'a' and appends it to account.orders, so every request reaching here
// stays listed even if rejected later. The entry lives behind a unique_ptr, so the returned
// reference survives later appends to orders.
OrderEntry &OrderDesk::createOrder(AccountState &account, const OrderRequest &request,
                                   const InstrumentSpec &spec)
{
    auto entry = std::make_unique<OrderEntry>();
    auto &r = entry->rec;
    const auto &row = account.row();
    TextCodec::put(r.BrokerID, row.brokerId);
    TextCodec::put(r.InvestorID, account.id());
    TextCodec::put(r.InstrumentID, request.instrument);
    TextCodec::put(r.OrderRef, std::to_string(request.orderRef));
    TextCodec::put(r.UserID, account.id());
    r.OrderPriceType = request.priceType;
    r.Direction = request.direction;
    r.CombOffsetFlag[0] = request.offset;
    r.CombHedgeFlag[0] = request.hedge;
    // A market order carries limit 0; trigger relies on this to tell priced orders from unpriced
    // ones.
    r.LimitPrice = request.priceType == '1' ? 0 : request.price;
    r.VolumeTotalOriginal = request.volume;
    r.TimeCondition = request.timeCondition;
    r.VolumeCondition = '1';
    r.MinVolume = 1;
    r.ContingentCondition = request.condition;
    r.StopPrice = request.stopPrice;
    r.ForceCloseReason = '0';
    r.RequestID = request.orderRef;
    TextCodec::put(r.OrderLocalID, m_core.nextSystemId("local", 1));
    TextCodec::put(r.ExchangeID, spec.product->exchange);
    TextCodec::put(r.ParticipantID, row.brokerId);
    TextCodec::put(r.ClientID, account.id());
    TextCodec::put(r.ExchangeInstID, request.instrument);
    TextCodec::put(r.TraderID, row.brokerId + "01");
    r.InstallID = 1;
    r.OrderSubmitStatus = '0';
    r.NotifySequence = 1;
    TextCodec::put(r.TradingDay, m_core.tradingDay);
    r.SettlementID = 1;
    r.OrderSource = '0';
    r.OrderStatus = 'a';
    r.OrderType = '0';
    r.VolumeTotal = request.volume;
    const std::string now = m_core.now();
    TextCodec::put(r.InsertDate, m_core.today());
    TextCodec::put(r.InsertTime, now);
    TextCodec::put(r.UpdateTime, now);
    r.SequenceNo = m_core.nextSequence();
    r.FrontID = account.frontId;
    r.SessionID = account.sessionId;
    TextCodec::putUtf8(r.StatusMsg, "报单已提交");
    TextCodec::put(r.ActiveUserID, account.id());
    r.BrokerOrderSeq = r.SequenceNo;
    TextCodec::put(r.RelativeOrderSysID, request.relatedSysId);
    TextCodec::put(r.ProductID, spec.product->product);
    account.orders.push_back(std::move(entry));
    return *account.orders.back();
}

// Frozen margin and commission are recomputed from the current record before each push; if the
// instrument has left the catalogue the old values are pushed as they are.
void OrderDesk::emitOrder(AccountState &account, OrderEntry &order)
{
    if (const InstrumentSpec *spec =
            m_core.catalogue.find(TextCodec::get(order.rec.InstrumentID))) {
        order.rec.FrozenMargin = AccountState::frozenMargin(order, *spec->product);
        order.rec.FrozenCommission = AccountState::frozenCommission(order, *spec->product);
    }
    m_core.pushRecord(account, KindOrder, order.rec);
}

// Clears the frozen amounts, saves the order and pushes it with the error id; the rejected order
// stays in account.orders.
void OrderDesk::reject(AccountState &account, OrderEntry &order, int errorId,
                       const std::string &text)
{
    auto &r = order.rec;
    r.OrderStatus = 'd';
    r.OrderSubmitStatus = '4';
    TextCodec::putUtf8(r.StatusMsg, text);
    TextCodec::put(r.UpdateTime, m_core.now());
    r.FrozenMargin = 0;
    r.FrozenCommission = 0;
    m_core.saveOrder(account, order);
    m_core.emit(account, KindOrder, &r, sizeof r, errorId, text, false);
}

void OrderDesk::insert(AccountState &account, const OrderRequest &request)
{
    const InstrumentSpec *spec = m_core.catalogue.find(request.instrument);
    if (spec == nullptr) {
        // An unknown instrument creates no order, only an empty error record.
        m_core.emitEmpty(account, KindOrder, ErrorInstrument, "合约不存在");
        return;
    }
    const ProductSpec &product = *spec->product;
    OrderEntry &order = createOrder(account, request, *spec);
    auto &r = order.rec;
    const auto quote = m_core.market.quote(request.instrument);
    const bool market = request.priceType == '1';

    // Any condition other than '1' makes a server conditional order. Only the condition code,
    // volume and tick grid are checked now; limits, session and funds are checked when trigger
    // sends the real order through insert. If the condition already holds while the product
    // trades, it triggers at once.
    if (request.condition != '1') {
        // Server conditional order: watched here, sent when its condition holds.
        if (!validCondition(request.condition))
            return reject(account, order, ErrorInstrument, "不支持的触发条件");
        if (request.volume > product.maxLimitVolume)
            return reject(account, order, ErrorVolume, "报单数量超过最大下单量");
        if (hasPrice(request.price) && !onTickGrid(request.price, product.tick))
            return reject(account, order, ErrorPriceTick, "报单价格不是最小变动价位的整数倍");
        TextCodec::put(r.OrderSysID, m_core.nextSystemId("sysid", 100001));
        r.OrderStatus = 'b';
        r.OrderSubmitStatus = '3';
        r.OrderType = '0';
        TextCodec::putUtf8(r.StatusMsg, "尚未触发");
        m_core.saveOrder(account, order);
        emitOrder(account, order);
        if (quote && m_core.productTrading(product) && conditionHolds(order, *quote))
            trigger(account, order);
        return;
    }

    // Market and limit orders have separate volume caps.
    const int maxVolume = market ? product.maxMarketVolume : product.maxLimitVolume;
    if (request.volume > maxVolume)
        return reject(account, order, ErrorVolume, "报单数量超过最大下单量");
    // Entry is gated by productAccepting, while matching uses productTrading.
    if (!m_core.productAccepting(product))
        return reject(account, order, ErrorNotTrading, "当前不在交易时段");
    if (market && Catalogue::isShfe(product))
        return reject(account, order, ErrorMarketOrder, "上期所不支持市价单");
    double price = request.price;
    if (market) {
        // A market buy ('0') is checked at the ask and a sell at the bid; this price only feeds
        // the funds check, the record keeps limit 0.
        price = quote ? (request.direction == '0' ? quote->ask : quote->bid) : kNoValue;
        if (!hasPrice(price))
            return reject(account, order, ErrorNoPrice, "无法取得对手价");
    } else {
        // A limit order needs a quote, and its price must lie inside the limits within kEpsilon,
        // e.g. with upper 3675 a price of 3675.00000005 passes.
        if (!quote || price > quote->upper + kEpsilon || price < quote->lower - kEpsilon)
            return reject(account, order, ErrorPriceLimit, "报单价格超出涨跌停板范围");
        if (!onTickGrid(price, product.tick))
            return reject(account, order, ErrorPriceTick, "报单价格不是最小变动价位的整数倍");
    }
    const auto valuation = m_core.valuation();
    if (!order.closing()) {
        // Needed funds are the margin plus the opening commission at the check price.
        const double required =
            AccountState::margin(product, request.direction, price, request.volume) +
            AccountState::commission(product, price, request.volume, false);
        // The order is listed already, but an order in state 'a' freezes nothing yet.
        if (required > account.funds(valuation, 0).Available + kEpsilon)
            return reject(account, order, ErrorFunds, "可用资金不足");
    } else {
        // On SHFE a close-today ('3') may use only today's position and other closes only
        // yesterday's; elsewhere any closable volume counts.
        const bool shfe = Catalogue::isShfe(product);
        const Holding h = account.holding(request.instrument, order.positionDirection(),
                                          request.hedge, m_core.tradingDay, shfe);
        int closable = h.closable();
        const char *text = "可平仓位不足";
        if (shfe && request.offset == '3') {
            closable = h.closableToday();
            text = "平今仓位不足";
        } else if (shfe) {
            closable = h.closableYesterday();
            text = "平昨仓位不足";
        }
        if (request.volume > closable)
            return reject(account, order, ErrorPosition, text);
    }

    // The order is pushed once in state 'a', then given its system id and state '3' and pushed
    // again, so clients see both steps.
    emitOrder(account, order);
    TextCodec::put(r.OrderSysID, m_core.nextSystemId("sysid", 100001));
    r.OrderStatus = '3';
    r.OrderSubmitStatus = '3';
    TextCodec::put(r.ActiveTime, m_core.now());
    TextCodec::putUtf8(r.StatusMsg, "未成交");
    m_core.saveOrder(account, order);
    emitOrder(account, order);
    if (order.closing())
        emitPosition(account, request.instrument, order.positionDirection(), request.hedge);
    emitFunds(account);
    // Incoming orders fill at the counter price; finishImmediate then cancels any remainder of
    // immediate orders.
    match(account, order, true);
    finishImmediate(account, order);
}

// Only working orders of trading products with a quote are matched. A market order fills its whole
// remainder at the counter price without consuming shown volume. A limit order crosses when a buy
// limit reaches the ask (or a sell limit the bid) within kEpsilon, fills at most the shown volume
// and consumes it from that side.
void OrderDesk::match(AccountState &account, OrderEntry &order, bool incoming)
{
    if (!order.working())
        return;
    const std::string instrument = TextCodec::get(order.rec.InstrumentID);
    const InstrumentSpec *spec = m_core.catalogue.find(instrument);
    if (spec == nullptr || !m_core.productTrading(*spec->product))
        return;
    const auto quote = m_core.market.quote(instrument);
    if (!quote)
        return;
    const bool buy = order.rec.Direction == '0';
    if (order.rec.OrderPriceType == '1') {
        const double price = buy ? quote->ask : quote->bid;
        if (hasPrice(price))
            fill(account, order, price, order.rec.VolumeTotal);
        return;
    }
    const double counter = buy ? quote->ask : quote->bid;
    const int shown = buy ? quote->askVolume : quote->bidVolume;
    if (!hasPrice(counter) || shown <= 0)
        return;
    const double limit = order.rec.LimitPrice;
    const bool crosses = buy ? limit >= counter - kEpsilon : limit <= counter + kEpsilon;
    if (!crosses)
        return;
    const int volume = std::min(order.rec.VolumeTotal, shown);
    m_core.market.consume(instrument, buy ? '1' : '0', volume);
    // An incoming order takes the book price, a resting one its own limit. Example: resting buy at
    // 3500 with ask 3498 for 4 lots and 6 remaining fills 4 at 3500; incoming, it would fill at
    // 3498.
    fill(account, order, incoming ? counter : limit, volume);
}

void OrderDesk::finishImmediate(AccountState &account, OrderEntry &order)
{
    // TimeCondition '1' or a market order counts as immediate; its unfilled rest is cancelled.
    const bool immediate = order.rec.TimeCondition == '1' || order.rec.OrderPriceType == '1';
    if (immediate && order.working())
        cancelOrder(account, order, "已撤单");
}

// Books one fill: builds the trade record from the order's identifiers, opens or closes position,
// charges commission and updates the order. Everything is saved first (trade, order, changed
// details, account), then trade, order, position summary, changed details, trade summary and funds
// are pushed. Zero or negative volume and unknown instruments do nothing.
void OrderDesk::fill(AccountState &account, OrderEntry &order, double price, int volume)
{
    auto &r = order.rec;
    const std::string instrument = TextCodec::get(r.InstrumentID);
    const InstrumentSpec *spec = m_core.catalogue.find(instrument);
    if (spec == nullptr || volume <= 0)
        return;
    const ProductSpec &product = *spec->product;
    const auto quote = m_core.market.quote(instrument);
    const std::string now = m_core.now();

    CThostFtdcTradeField t{};
    std::memcpy(t.BrokerID, r.BrokerID, sizeof t.BrokerID);
    std::memcpy(t.InvestorID, r.InvestorID, sizeof t.InvestorID);
    std::memcpy(t.InstrumentID, r.InstrumentID, sizeof t.InstrumentID);
    std::memcpy(t.OrderRef, r.OrderRef, sizeof t.OrderRef);
    std::memcpy(t.UserID, r.UserID, sizeof t.UserID);
    std::memcpy(t.ExchangeID, r.ExchangeID, sizeof t.ExchangeID);
    TextCodec::put(t.TradeID, m_core.nextSystemId("tradeid", 200001));
    t.Direction = r.Direction;
    std::memcpy(t.OrderSysID, r.OrderSysID, sizeof t.OrderSysID);
    std::memcpy(t.ParticipantID, r.ParticipantID, sizeof t.ParticipantID);
    std::memcpy(t.ClientID, r.ClientID, sizeof t.ClientID);
    t.TradingRole = '1';
    std::memcpy(t.ExchangeInstID, r.ExchangeInstID, sizeof t.ExchangeInstID);
    t.OffsetFlag = r.CombOffsetFlag[0];
    t.HedgeFlag = r.CombHedgeFlag[0];
    t.Price = price;
    t.Volume = volume;
    TextCodec::put(t.TradeDate, m_core.today());
    TextCodec::put(t.TradeTime, now);
    t.TradeType = '0';
    t.PriceSource = '0';
    std::memcpy(t.TraderID, r.TraderID, sizeof t.TraderID);
    std::memcpy(t.OrderLocalID, r.OrderLocalID, sizeof t.OrderLocalID);
    t.SequenceNo = m_core.nextSequence();
    TextCodec::put(t.TradingDay, m_core.tradingDay);
    t.SettlementID = 1;
    t.BrokerOrderSeq = r.BrokerOrderSeq;
    t.TradeSource = '0';
    TextCodec::put(t.ProductID, product.product);
    TextCodec::put(t.AccountID, account.id());

    std::vector<std::size_t> changed;
    double commission = 0;
    char positionDirection = r.Direction;
    if (!order.closing()) {
        // Opening uses the previous settlement from the quote, or the catalogue base price when
        // there is no quote.
        changed.push_back(account.open(t, *spec, quote ? quote->preSettlement : spec->basePrice,
                                       m_core.tradingDay));
        commission = AccountState::commission(product, price, volume, false);
    } else {
        positionDirection = order.positionDirection();
        const CloseResult closed =
            account.close(instrument, positionDirection, t.HedgeFlag, t.OffsetFlag, volume, price,
                          *spec, m_core.tradingDay);
        // Closing commission is charged separately for volume closed from today's position (flag
        // true) and from yesterday's (flag false).
        commission = AccountState::commission(product, price, closed.volumeToday, true) +
                     AccountState::commission(product, price, closed.volumeYesterday, false);
        account.row().closeProfit += closed.closeProfit;
        changed = closed.changedDetails;
    }
    t.Commission = commission;
    account.row().commission += commission;
    account.trades.push_back(t);

    const int tradedBefore = r.VolumeTraded;
    r.VolumeTraded += volume;
    r.VolumeTotal -= volume;
    // Volume-weighted average: 2 lots at 3500 then 3 at 3502 gives (7000 + 10506) / 5 = 3501.2.
    r.TradeAvgPrice = (r.TradeAvgPrice * tradedBefore + price * volume) / r.VolumeTraded;
    // Status '0' once nothing remains, '1' while part is still open.
    r.OrderStatus = r.VolumeTotal == 0 ? '0' : '1';
    TextCodec::putUtf8(r.StatusMsg, r.VolumeTotal == 0 ? "全部成交" : "部分成交");
    TextCodec::put(r.UpdateTime, now);

    m_core.saveTrade(account, t);
    m_core.saveOrder(account, order);
    for (const std::size_t i : changed)
        m_core.saveDetail(account, account.details[i]);
    m_core.saveAccount(account);

    m_core.pushRecord(account, KindTrade, t);
    emitOrder(account, order);
    emitPosition(account, instrument, positionDirection, t.HedgeFlag);
    const auto valuation = m_core.valuation();
    for (const std::size_t i : changed) {
        // A copy is marked to the valuation, so the stored detail keeps its own values.
        auto detail = account.details[i];
        account.markDetail(detail, valuation);
        m_core.pushRecord(account, KindPositionDetail, detail);
    }
    m_core.pushRecord(account, KindTradeSummary,
                      account.tradeSummary(instrument, t.Direction, t.OffsetFlag, t.HedgeFlag));
    emitFunds(account);
}

void OrderDesk::emitPosition(AccountState &account, const std::string &instrument, char direction,
                             char hedge)
{
    // Summary of one instrument, direction and hedge key, valued at the current valuation.
    m_core.pushRecord(account, KindPositionSummary,
                      account.positionSummary({instrument, direction, hedge}, m_core.valuation()));
}

void OrderDesk::emitFunds(AccountState &account)
{
    // Pushes the account's funds at the current valuation.
    m_core.pushRecord(account, KindTradingAccount, account.funds(m_core.valuation(), 0));
}

// Sets state '5' without checking anything; callers decide whether cancelling is allowed. Saves,
// pushes the order, the position summary for closing orders, and funds.
void OrderDesk::cancelOrder(AccountState &account, OrderEntry &order, const std::string &reason)
{
    auto &r = order.rec;
    r.OrderStatus = '5';
    const std::string now = m_core.now();
    TextCodec::put(r.CancelTime, now);
    TextCodec::put(r.UpdateTime, now);
    TextCodec::putUtf8(r.StatusMsg, reason);
    m_core.saveOrder(account, order);
    emitOrder(account, order);
    if (order.closing())
        emitPosition(account, TextCodec::get(r.InstrumentID), order.positionDirection(),
                     r.CombHedgeFlag[0]);
    emitFunds(account);
}

// Builds a failed action record (status 'c'); the instrument is filled in only when the order can
// be found.
void OrderDesk::orderActionError(AccountState &account, const std::string &sysId,
                                 const std::string &exchange, int errorId, const std::string &text)
{
    CThostFtdcOrderActionField a{};
    TextCodec::put(a.BrokerID, account.row().brokerId);
    TextCodec::put(a.InvestorID, account.id());
    a.FrontID = account.frontId;
    a.SessionID = account.sessionId;
    TextCodec::put(a.ExchangeID, exchange);
    TextCodec::put(a.OrderSysID, sysId);
    a.ActionFlag = '0';
    TextCodec::put(a.ActionDate, m_core.today());
    TextCodec::put(a.ActionTime, m_core.now());
    a.OrderActionStatus = 'c';
    TextCodec::put(a.UserID, account.id());
    TextCodec::putUtf8(a.StatusMsg, text);
    if (OrderEntry *order = account.findOrder(sysId, exchange))
        std::memcpy(a.InstrumentID, order->rec.InstrumentID, sizeof a.InstrumentID);
    m_core.emit(account, KindOrderActionError, &a, sizeof a, errorId, text);
}

// Armed orders are withdrawn at any time; working orders only while the product accepts orders,
// and the session check is skipped when the instrument is no longer in the catalogue.
void OrderDesk::cancel(AccountState &account, const std::string &sysId, const std::string &exchange)
{
    OrderEntry *order = account.findOrder(sysId, exchange);
    if (order == nullptr)
        return orderActionError(account, sysId, exchange, ErrorNotFound, "撤单找不到相应报单");
    if (order->armed()) {
        // A server conditional order is only withdrawn from the broker's watch.
        cancelOrder(account, *order, "已撤单");
        return;
    }
    if (!order->working())
        return orderActionError(account, sysId, exchange, ErrorNotCancellable,
                                "报单已全部成交或已撤销，不能再撤");
    const InstrumentSpec *spec = m_core.catalogue.find(TextCodec::get(order->rec.InstrumentID));
    if (spec != nullptr && !m_core.productAccepting(*spec->product))
        return orderActionError(account, sysId, exchange, ErrorNotTrading,
                                "当前不在交易时段,不能撤单");
    cancelOrder(account, *order, "已撤单");
}

bool OrderDesk::conditionHolds(const OrderEntry &order, const Quote &q) const
{
    const double stop = order.rec.StopPrice;
    // Relation 0 is greater, 1 greater or equal, 2 less, 3 less or equal, all within kEpsilon; an
    // empty side never holds. Example: '6' with stop 3500 and last 3500 holds, since 3500 >= 3500
    // - 1e-7.
    auto test = [stop](double value, int relation) {
        if (!hasPrice(value))
            return false;
        switch (relation) {
        case 0:
            return value > stop + kEpsilon;
        case 1:
            return value >= stop - kEpsilon;
        case 2:
            return value < stop - kEpsilon;
        default:
            return value <= stop + kEpsilon;
        }
    };
    // Codes '5' to '8' test the last price, '9' to 'C' the ask, 'D', 'E', 'F' and 'H' the bid.
    switch (order.rec.ContingentCondition) {
    case '5':
        return test(q.last, 0);
    case '6':
        return test(q.last, 1);
    case '7':
        return test(q.last, 2);
    case '8':
        return test(q.last, 3);
    case '9':
        return test(q.ask, 0);
    case 'A':
        return test(q.ask, 1);
    case 'B':
        return test(q.ask, 2);
    case 'C':
        return test(q.ask, 3);
    case 'D':
        return test(q.bid, 0);
    case 'E':
        return test(q.bid, 1);
    case 'F':
        return test(q.bid, 2);
    case 'H':
        return test(q.bid, 3);
    default:
        return false;
    }
}

// Marks the conditional order 'c' and sends a new order through insert, with a fresh reference and
// the conditional order's system id as its related id, so it passes every check insert makes. The
// conditional record itself stays in 'c'.
void OrderDesk::trigger(AccountState &account, OrderEntry &order)
{
    auto &r = order.rec;
    const std::string now = m_core.now();
    r.OrderStatus = 'c';
    TextCodec::putUtf8(r.StatusMsg, "已触发");
    TextCodec::put(r.ActiveTime, now);
    TextCodec::put(r.SuspendTime, now); // the terminal shows it as the trigger time
    TextCodec::put(r.UpdateTime, now);
    m_core.saveOrder(account, order);
    emitOrder(account, order);

    OrderRequest request;
    request.instrument = TextCodec::get(r.InstrumentID);
    request.direction = r.Direction;
    request.offset = r.CombOffsetFlag[0];
    request.hedge = r.CombHedgeFlag[0];
    request.volume = r.VolumeTotalOriginal;
    request.price = r.LimitPrice;
    request.priceType = hasPrice(r.LimitPrice) ? '2' : '1';
    request.orderRef = brokerOrderRef(account);
    request.relatedSysId = TextCodec::trimmed(TextCodec::get(r.OrderSysID));
    // When no counter price is available the request stays a market order, and insert decides
    // whether to take or reject it.
    if (request.priceType == '1') {
        // No price given: send at the counter price, as the fronts do for such orders.
        const auto quote = m_core.market.quote(request.instrument);
        const double counter = quote ? (r.Direction == '0' ? quote->ask : quote->bid) : kNoValue;
        if (hasPrice(counter)) {
            request.priceType = '2';
            request.price = counter;
        }
    }
    insert(account, request);
}

// Matches working orders and triggers armed ones for the given instruments across all accounts.
void OrderDesk::onQuotes(const std::vector<std::string> &instruments)
{
    const std::set<std::string> wanted(instruments.begin(), instruments.end());
    for (auto &[id, account] : m_core.accounts) {
        // Orders triggered here are appended and checked in the same pass.
        for (std::size_t i = 0; i < account->orders.size(); ++i) {
            OrderEntry &order = *account->orders[i];
            if (!order.working() && !order.armed())
                continue;
            const std::string instrument = TextCodec::get(order.rec.InstrumentID);
            if (wanted.count(instrument) == 0)
                continue;
            if (order.working()) {
                // Resting orders are matched with incoming false, so they fill at their own limit.
                match(*account, order, false);
                continue;
            }
            const InstrumentSpec *spec = m_core.catalogue.find(instrument);
            const auto quote = m_core.market.quote(instrument);
            if (spec != nullptr && quote && m_core.productTrading(*spec->product) &&
                conditionHolds(order, *quote))
                trigger(*account, order);
        }
    }
}

// Collects the exchange's instruments whose product is trading, sends their pending ('1') parked
// orders and runs their pending parked cancels, then matches and triggers through onQuotes. The
// loops use indices because the calls inside may append to these lists.
void OrderDesk::onExchangeOpen(const std::string &exchange)
{
    std::vector<std::string> instruments;
    for (const auto &spec : m_core.catalogue.instruments()) {
        if (spec.product->exchange == exchange && m_core.productTrading(*spec.product))
            instruments.push_back(spec.id);
    }
    const std::set<std::string> open(instruments.begin(), instruments.end());
    for (auto &[id, account] : m_core.accounts) {
        for (std::size_t i = 0; i < account->parked.size(); ++i) {
            if (account->parked[i].Status == '1' &&
                open.count(TextCodec::get(account->parked[i].InstrumentID)) > 0)
                sendParked(*account, account->parked[i]);
        }
        for (std::size_t i = 0; i < account->parkedActions.size(); ++i) {
            if (account->parkedActions[i].Status == '1' &&
                open.count(TextCodec::get(account->parkedActions[i].InstrumentID)) > 0)
                runParkedCancel(*account, account->parkedActions[i]);
        }
    }
    onQuotes(instruments);
}

// Checks only instrument, volume cap, SHFE market orders and, for limit orders, a positive price
// on the tick grid; limits, session and funds are checked when the order is sent. The parked
// record is stored with status '1' and pushed, and is sent at once if the product is trading.
void OrderDesk::insertParked(AccountState &account, const OrderRequest &request)
{
    const InstrumentSpec *spec = m_core.catalogue.find(request.instrument);
    if (spec == nullptr)
        return m_core.emitEmpty(account, KindParkedOrderPush, ErrorInstrument, "合约不存在");
    const ProductSpec &product = *spec->product;
    const bool market = request.priceType == '1';
    if (request.volume > (market ? product.maxMarketVolume : product.maxLimitVolume))
        return m_core.emitEmpty(account, KindParkedOrderPush, ErrorVolume,
                                "报单数量超过最大下单量");
    if (market && Catalogue::isShfe(product))
        return m_core.emitEmpty(account, KindParkedOrderPush, ErrorMarketOrder,
                                "上期所不支持市价单");
    if (!market && (!hasPrice(request.price) || !onTickGrid(request.price, product.tick)))
        return m_core.emitEmpty(account, KindParkedOrderPush, ErrorPriceTick,
                                "报单价格不是最小变动价位的整数倍");

    CThostFtdcParkedOrderField p{};
    TextCodec::put(p.BrokerID, account.row().brokerId);
    TextCodec::put(p.InvestorID, account.id());
    TextCodec::put(p.InstrumentID, request.instrument);
    TextCodec::put(p.OrderRef, std::to_string(request.orderRef));
    TextCodec::put(p.UserID, account.id());
    p.OrderPriceType = request.priceType;
    p.Direction = request.direction;
    p.CombOffsetFlag[0] = request.offset;
    p.CombHedgeFlag[0] = request.hedge;
    p.LimitPrice = market ? 0 : request.price;
    p.VolumeTotalOriginal = request.volume;
    p.TimeCondition = '3';
    p.VolumeCondition = '1';
    p.MinVolume = 1;
    p.ContingentCondition = '1';
    p.ForceCloseReason = '0';
    p.RequestID = request.orderRef;
    TextCodec::put(p.ExchangeID, product.exchange);
    TextCodec::put(p.ParkedOrderID, m_core.nextSystemId("parked", 1));
    p.UserType = '0';
    p.Status = '1';
    account.parked.push_back(p);
    CThostFtdcParkedOrderField &stored = account.parked.back();
    m_core.saveParked(account, stored);
    m_core.pushRecord(account, KindParkedOrderPush, stored);
    // Taken while the exchange trades: there is no open to wait for.
    if (m_core.productTrading(product))
        sendParked(account, account.parked.back());
}

// Marks the parked order '2' and saves it before sending, then sends it as a new order with a
// fresh reference rather than the parked order's own.
void OrderDesk::sendParked(AccountState &account, CThostFtdcParkedOrderField &parked)
{
    parked.Status = '2';
    m_core.saveParked(account, parked);
    const CThostFtdcParkedOrderField copy = parked; // insert() may grow the parked list
    m_core.pushRecord(account, KindParkedOrderPush, copy);
    OrderRequest request;
    request.instrument = TextCodec::get(copy.InstrumentID);
    request.direction = copy.Direction;
    request.offset = copy.CombOffsetFlag[0];
    request.hedge = copy.CombHedgeFlag[0];
    request.volume = copy.VolumeTotalOriginal;
    request.price = copy.LimitPrice;
    request.priceType = copy.OrderPriceType;
    request.orderRef = brokerOrderRef(account);
    insert(account, request);
}

// Ids are compared trimmed. Only a pending ('1') parked order can be deleted, which marks it '3';
// one with another status stops the search and, like a missing one, yields the error record.
void OrderDesk::removeParked(AccountState &account, const std::string &parkedId)
{
    const std::string wanted = TextCodec::trimmed(parkedId);
    for (auto &p : account.parked) {
        if (TextCodec::trimmed(TextCodec::get(p.ParkedOrderID)) != wanted)
            continue;
        if (p.Status != '1')
            break;
        p.Status = '3';
        m_core.saveParked(account, p);
        m_core.pushRecord(account, KindParkedOrderPush, p);
        return;
    }
    m_core.emitEmpty(account, KindParkedOrderPush, ErrorParked, "预埋单不存在或已发送,不能删除");
}

// The target must be working or armed. A non-empty instrument argument replaces the order's
// instrument on the action; whether it runs at once depends on the order's own instrument trading.
void OrderDesk::parkCancel(AccountState &account, const std::string &sysId,
                           const std::string &exchange, const std::string &instrument)
{
    OrderEntry *order = account.findOrder(sysId, exchange);
    if (order == nullptr || !(order->working() || order->armed()))
        return m_core.emitEmpty(account, KindParkedOrderActionPush, ErrorNotFound,
                                "撤单找不到相应报单");
    CThostFtdcParkedOrderActionField a{};
    TextCodec::put(a.BrokerID, account.row().brokerId);
    TextCodec::put(a.InvestorID, account.id());
    std::memcpy(a.OrderRef, order->rec.OrderRef, sizeof a.OrderRef);
    a.FrontID = order->rec.FrontID;
    a.SessionID = order->rec.SessionID;
    std::memcpy(a.ExchangeID, order->rec.ExchangeID, sizeof a.ExchangeID);
    std::memcpy(a.OrderSysID, order->rec.OrderSysID, sizeof a.OrderSysID);
    a.ActionFlag = '0';
    TextCodec::put(a.UserID, account.id());
    if (instrument.empty())
        std::memcpy(a.InstrumentID, order->rec.InstrumentID, sizeof a.InstrumentID);
    else
        TextCodec::put(a.InstrumentID, instrument);
    TextCodec::put(a.ParkedOrderActionID, m_core.nextSystemId("parkedAction", 1));
    a.UserType = '0';
    a.Status = '1';
    account.parkedActions.push_back(a);
    m_core.saveParkedAction(account, a);
    m_core.pushRecord(account, KindParkedOrderActionPush, a);
    const InstrumentSpec *spec = m_core.catalogue.find(TextCodec::get(order->rec.InstrumentID));
    if (spec != nullptr && m_core.productTrading(*spec->product))
        runParkedCancel(account, account.parkedActions.back());
}

// Marks the action '2' and saves it before cancelling, so it stays '2' whatever cancel reports,
// including an action error.
void OrderDesk::runParkedCancel(AccountState &account, CThostFtdcParkedOrderActionField &action)
{
    action.Status = '2';
    m_core.saveParkedAction(account, action);
    const CThostFtdcParkedOrderActionField copy = action;
    m_core.pushRecord(account, KindParkedOrderActionPush, copy);
    cancel(account, TextCodec::get(copy.OrderSysID), TextCodec::get(copy.ExchangeID));
}

// Price mode 1 uses the limit price (upper for a buy, lower for a sell); any other mode uses the
// counter price, falling back to the limit when that side is empty. Returns 0 without a quote.
double OrderDesk::closingPrice(const std::string &instrument, char orderDirection,
                               int priceMode) const
{
    const auto quote = m_core.market.quote(instrument);
    if (!quote)
        return 0;
    const double limit = orderDirection == '0' ? quote->upper : quote->lower;
    if (priceMode == 1)
        return limit;
    const double counter = orderDirection == '0' ? quote->ask : quote->bid;
    return hasPrice(counter) ? counter : limit;
}

// direction is the position's; the orders go the opposite way. On SHFE yesterday's volume closes
// with '1' and today's with '3', elsewhere all with '1'. Volume is split into chunks of at most
// maxLimitVolume, e.g. 25 with a cap of 10 gives 10, 10 and 5. Returns the volume requested, not
// the volume filled, since insert may reject or leave orders working.
int OrderDesk::closeAll(AccountState &account, const std::string &instrument, char direction,
                        char hedge, int priceMode)
{
    const InstrumentSpec *spec = m_core.catalogue.find(instrument);
    if (spec == nullptr)
        return 0;
    const bool shfe = Catalogue::isShfe(*spec->product);
    const Holding h = account.holding(instrument, direction, hedge, m_core.tradingDay, shfe);
    const char orderDirection = direction == '0' ? '1' : '0';
    const double price = closingPrice(instrument, orderDirection, priceMode);
    std::vector<std::pair<char, int>> parts;
    if (shfe) {
        parts = {{'1', h.closableYesterday()}, {'3', h.closableToday()}};
    } else {
        parts = {{'1', h.closable()}};
    }
    int total = 0;
    for (const auto &[offset, volume] : parts) {
        int left = volume;
        while (left > 0) {
            OrderRequest request;
            request.instrument = instrument;
            request.direction = orderDirection;
            request.offset = offset;
            request.hedge = hedge;
            request.volume = std::min(left, spec->product->maxLimitVolume);
            request.price = price;
            request.orderRef = brokerOrderRef(account);
            insert(account, request);
            left -= request.volume;
            total += request.volume;
        }
    }
    return total;
}

void OrderDesk::clearPositions(AccountState &account, int priceMode)
{
    // Closes every position key the account lists.
    for (const auto &key : account.positionKeys(false))
        closeAll(account, key.instrument, key.direction, key.hedge, priceMode);
}

// Closes the position, then opens the requested close volume the other way at the same price mode;
// the volume is what closeAll requested, filled or not.
void OrderDesk::backHand(AccountState &account, const std::string &instrument, char direction,
                         char hedge, int priceMode)
{
    const InstrumentSpec *spec = m_core.catalogue.find(instrument);
    if (spec == nullptr)
        return;
    const int volume = closeAll(account, instrument, direction, hedge, priceMode);
    const char orderDirection = direction == '0' ? '1' : '0';
    const double price = closingPrice(instrument, orderDirection, priceMode);
    int left = volume;
    while (left > 0) {
        OrderRequest request;
        request.instrument = instrument;
        request.direction = orderDirection;
        request.offset = '0';
        request.hedge = hedge;
        request.volume = std::min(left, spec->product->maxLimitVolume);
        request.price = price;
        request.orderRef = brokerOrderRef(account);
        insert(account, request);
        left -= request.volume;
    }
}

void OrderDesk::expireDay(AccountState &account)
{
    // Cancels every working or armed order at the end of the day.
    for (auto &order : account.orders) {
        if (order->working() || order->armed())
            cancelOrder(account, *order, "收盘撤单");
    }
}

// Pushes every position summary, each position detail with volume on a marked copy, then funds.
void OrderDesk::refresh(AccountState &account)
{
    const auto valuation = m_core.valuation();
    for (const auto &key : account.positionKeys(false))
        m_core.pushRecord(account, KindPositionSummary, account.positionSummary(key, valuation));
    for (auto detail : account.details) {
        if (detail.Volume <= 0)
            continue;
        account.markDetail(detail, valuation);
        m_core.pushRecord(account, KindPositionDetail, detail);
    }
    emitFunds(account);
}

} // namespace velmora::sim
