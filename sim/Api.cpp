// The 42 functions of the trading library, exported with C linkage. Each one forwards to the
// simulated broker and never lets an exception cross the C boundary.
#define TRADERAPI_DECLARE_EXPORTS
#include "TraderApi.h"

#include "Broker.h"

// Gives each export C linkage and default symbol visibility, so the unmangled names stay exported
// even when the build hides symbols by default.
#define TRADERAPI_EXPORT extern "C" __attribute__((visibility("default")))

using velmora::sim::Broker;

namespace {

// Turns any exception into the fallback. Result is deduced from the fallback, and the call's
// return value is converted to it; a nullptr fallback would deduce std::nullptr_t, so
// getOneMarketData names the type explicitly.
template<typename Result, typename Call>
Result guarded(Result fallback, Call &&call)
{
    try {
        return call();
    } catch (...) {
        return fallback;
    }
}

// Every export reaches the broker through Broker::instance().
Broker &broker()
{
    return Broker::instance();
}

// The fields every order entry function fills the same way.
Broker::OrderCall orderCall(Broker::OrderKind kind, const char *accountId, const char *instrumentId,
                            char direction, const char *offsetFlag, int volume,
                            const char *hedgeFlag)
{
    // Fields not set here keep OrderCall's own initial values; each entry point then adds only its
    // kind-specific values.
    Broker::OrderCall call;
    call.kind = kind;
    call.accountId = accountId;
    call.instrumentId = instrumentId;
    call.direction = direction;
    call.offsetFlag = offsetFlag;
    call.volume = volume;
    call.hedgeFlag = hedgeFlag;
    return call;
}

} // namespace

// Stores the function the broker calls to deliver replies.
TRADERAPI_EXPORT void setMsgCallBack(TraderApiCallback callback)
{
    broker().setCallback(callback);
}

TRADERAPI_EXPORT void setMessageHandle(const char *, void *)
{
    // Replies go through the callback only; the window handle is not needed.
}

// Accepted and ignored; nothing is stored.
TRADERAPI_EXPORT void setOpenOff(int) {}

// Accepted and ignored; nothing is stored.
TRADERAPI_EXPORT void setParam1(const char *, int) {}

TRADERAPI_EXPORT void setMDisSendMessage(int value)
{
    // Any non-zero value turns market data push on and zero turns it off.
    broker().setMarketDataPush(value != 0);
}

TRADERAPI_EXPORT void destroyAndQuit(void)
{
    // The lambda returns a dummy 0 only so guarded has a Result type; an exception from destroy is
    // swallowed.
    guarded(0, [] {
        broker().destroy();
        return 0;
    });
}

TRADERAPI_EXPORT int ReqUserLogin(int, const char *tradeFronts, const char *accountId,
                                  const char *password, const char *brokerId,
                                  const char *productInfo, const char *, const char *, int)
{
    // Of the nine arguments only fronts, account, password, broker id and product info are used;
    // the result is login's, or 0 if it throws.
    return guarded(
        0, [&] { return broker().login(tradeFronts, accountId, password, brokerId, productInfo); });
}

TRADERAPI_EXPORT int ReqUserLoginMD(int, const char *marketFronts, const char *accountId,
                                    const char *, const char *, const char *, const char *)
{
    // Only the market fronts and the account id are passed on; the other credentials are ignored.
    return guarded(0, [&] { return broker().loginMarket(marketFronts, accountId); });
}

TRADERAPI_EXPORT int IsMDlogined(void)
{
    // Converts the broker's flag to 1 or 0.
    return broker().marketLoggedIn() ? 1 : 0;
}

TRADERAPI_EXPORT int ReqQrySettlementInfoConfirm(const char *accountId)
{
    // The query exports share one pattern: a Broker::Query tag selects the request and -1 reports
    // a thrown exception.
    return guarded(-1, [&] { return broker().query(accountId, Broker::Query::SettlementConfirm); });
}

TRADERAPI_EXPORT int ReqSettlementInfoConfirm(const char *accountId)
{
    // Confirmation goes through the same query entry, told apart only by its tag.
    return guarded(-1, [&] { return broker().query(accountId, Broker::Query::ConfirmSettlement); });
}

TRADERAPI_EXPORT int ReqQryInstrument(const char *accountId)
{
    return guarded(-1, [&] { return broker().query(accountId, Broker::Query::Instruments); });
}

TRADERAPI_EXPORT int ReqQryTradingAccount(const char *accountId)
{
    return guarded(-1, [&] { return broker().query(accountId, Broker::Query::TradingAccount); });
}

TRADERAPI_EXPORT int ReqQryParkedOrder(const char *accountId)
{
    return guarded(-1, [&] { return broker().query(accountId, Broker::Query::ParkedOrders); });
}

TRADERAPI_EXPORT int ReqQrySettlementInfo(const char *accountId, const char *tradingDay)
{
    // The statement also needs a trading day, so it has its own broker call.
    return guarded(-1, [&] { return broker().querySettlement(accountId, tradingDay); });
}

TRADERAPI_EXPORT int ReqQryCFMMCTradingAccountKey(const char *accountId)
{
    return guarded(-1, [&] { return broker().query(accountId, Broker::Query::MarginMonitorKey); });
}

TRADERAPI_EXPORT int ReqQryTransferSerial(const char *accountId, const char *, const char *bankId)
{
    // The second argument is ignored; only the bank id is passed with the account.
    return guarded(-1, [&] { return broker().queryTransfers(accountId, bankId); });
}

TRADERAPI_EXPORT int ReqNormalOrderInsert(const char *accountId, const char *instrumentId,
                                          char direction, const char *offsetFlag, int volume,
                                          double limitPrice, const char *hedgeFlag, char priceType,
                                          int overPriceTicks)
{
    // Normal orders add limit price, price type and over-price ticks to the shared fields.
    Broker::OrderCall call = orderCall(Broker::OrderKind::Normal, accountId, instrumentId,
                                       direction, offsetFlag, volume, hedgeFlag);
    call.price = limitPrice;
    call.priceType = priceType;
    call.overPriceTicks = overPriceTicks;
    return guarded(-1, [&] { return broker().insertOrder(call); });
}

TRADERAPI_EXPORT int ReqMarketOrderInsert(const char *accountId, const char *instrumentId,
                                          char direction, const char *offsetFlag, int volume,
                                          const char *hedgeFlag)
{
    // No price fields are set, so the call carries only the shared fields and the Market kind.
    Broker::OrderCall call = orderCall(Broker::OrderKind::Market, accountId, instrumentId,
                                       direction, offsetFlag, volume, hedgeFlag);
    return guarded(-1, [&] { return broker().insertOrder(call); });
}

TRADERAPI_EXPORT int ReqFilterOrderInsert(const char *accountId, const char *instrumentId,
                                          char direction, const char *offsetFlag, int volume,
                                          double limitPrice, const char *hedgeFlag, char condition,
                                          double stopPrice, int)
{
    // Filter orders add the limit price, trigger condition and stop price; the final int is
    // dropped.
    Broker::OrderCall call = orderCall(Broker::OrderKind::Filter, accountId, instrumentId,
                                       direction, offsetFlag, volume, hedgeFlag);
    call.price = limitPrice;
    call.condition = condition;
    call.stopPrice = stopPrice;
    return guarded(-1, [&] { return broker().insertOrder(call); });
}

TRADERAPI_EXPORT int ReqParkedNormalOrderInsert(const char *accountId, const char *instrumentId,
                                                char direction, const char *offsetFlag, int volume,
                                                double limitPrice, const char *hedgeFlag)
{
    // Parked normal orders keep the limit price but, unlike normal orders, carry no price type or
    // tick offset.
    Broker::OrderCall call = orderCall(Broker::OrderKind::ParkedNormal, accountId, instrumentId,
                                       direction, offsetFlag, volume, hedgeFlag);
    call.price = limitPrice;
    return guarded(-1, [&] { return broker().insertOrder(call); });
}

TRADERAPI_EXPORT int ReqParkedMarketOrderInsert(const char *accountId, const char *instrumentId,
                                                char direction, const char *offsetFlag, int volume,
                                                const char *hedgeFlag)
{
    // Like market orders, no price fields are set.
    Broker::OrderCall call = orderCall(Broker::OrderKind::ParkedMarket, accountId, instrumentId,
                                       direction, offsetFlag, volume, hedgeFlag);
    return guarded(-1, [&] { return broker().insertOrder(call); });
}

TRADERAPI_EXPORT int ReqCancelOrderAction(const char *accountId, const char *orderSysId,
                                          const char *exchangeId)
{
    // The cancel is addressed by exchange system id and exchange.
    return guarded(-1, [&] { return broker().cancelOrder(accountId, orderSysId, exchangeId); });
}

TRADERAPI_EXPORT int ReqCancelParkedOrderAction(const char *accountId, const char *orderSysId,
                                                const char *exchangeId, const char *instrumentId)
{
    // Unlike a plain cancel, the parked cancel also receives the instrument.
    return guarded(
        -1, [&] { return broker().parkCancel(accountId, orderSysId, exchangeId, instrumentId); });
}

TRADERAPI_EXPORT int ReqRemoveParkedOrder(const char *accountId, const char *parkedOrderId)
{
    // Addressed by the parked order's own id.
    return guarded(-1, [&] { return broker().removeParked(accountId, parkedOrderId); });
}

TRADERAPI_EXPORT int ClearPosition(const char *accountId, int, int priceMode, int)
{
    // Only the account and the price mode are forwarded; the other two ints are ignored.
    return guarded(-1, [&] { return broker().clearPosition(accountId, priceMode); });
}

TRADERAPI_EXPORT int BackHand(const char *accountIds, const char *instrumentId, char direction,
                              char hedgeFlag, int priceMode)
{
    return guarded(-1, [&] {
        // The account list string and every other argument are forwarded unchanged.
        return broker().backHand(accountIds, instrumentId, direction, hedgeFlag, priceMode);
    });
}

TRADERAPI_EXPORT char GetOffsetFlagByFilter(const char *accountId, char hedgeFlag,
                                            const char *instrumentId, char direction)
{
    // Returns '0' when the broker throws, which the caller cannot tell apart from a real '0'.
    return guarded(
        '0', [&] { return broker().offsetFor(accountId, hedgeFlag, instrumentId, direction); });
}

TRADERAPI_EXPORT int AccountInvestorOffset(const char *accountId, char hedgeFlag, char direction,
                                           const char *instrumentId, double price, int *openable,
                                           int *closableToday, int *closable)
{
    return guarded(-1, [&] {
        // The three out pointers are handed to the broker unchanged; on an exception the return is
        // -1 and nothing here writes them.
        return broker().investorOffset(accountId, hedgeFlag, direction, instrumentId, price,
                                       openable, closableToday, closable);
    });
}

TRADERAPI_EXPORT int SubscribeMarketData(const char *instrumentIds, int count)
{
    // Subscribe and unsubscribe share one broker call, told apart by the final flag.
    return guarded(-1, [&] { return broker().subscribe(instrumentIds, count, true); });
}

TRADERAPI_EXPORT int UnSubscribeMarketData(const char *instrumentIds, int count)
{
    return guarded(-1, [&] { return broker().subscribe(instrumentIds, count, false); });
}

TRADERAPI_EXPORT const void *getOneMarketData(const char *instrumentId)
{
    // Returns the broker's pointer as an opaque const void *, or null when it throws.
    return guarded<const void *>(nullptr, [&] { return broker().marketData(instrumentId); });
}

TRADERAPI_EXPORT double getPriceFromMarketData(const char *instrumentId, char priceKind)
{
    // Returns 0.0 when the broker throws, so a zero price may mean failure.
    return guarded(0.0, [&] { return broker().marketPrice(instrumentId, priceKind); });
}

TRADERAPI_EXPORT int PriceIsRight(const char *instrumentId, double price)
{
    // Returns 0 when the broker throws.
    return guarded(0, [&] { return broker().priceIsRight(instrumentId, price); });
}

TRADERAPI_EXPORT double getUpperLimitPrice(const char *instrumentId)
{
    // Upper and lower limits share limitPrice, chosen by the flag; 0.0 on an exception.
    return guarded(0.0, [&] { return broker().limitPrice(instrumentId, true); });
}

TRADERAPI_EXPORT double getLowerLimitPrice(const char *instrumentId)
{
    return guarded(0.0, [&] { return broker().limitPrice(instrumentId, false); });
}

TRADERAPI_EXPORT int ReqFromBankToFutureByFuture(const char *accountId, const char *bankId,
                                                 double amount, const char *currency,
                                                 const char *bankPassword,
                                                 const char *futuresPassword)
{
    // The three bank exports share Broker::transfer; a Transfer tag selects the operation and the
    // six arguments follow in the same order.
    return guarded(-1, [&] {
        return broker().transfer(Broker::Transfer::BankToFuture, accountId, bankId, amount,
                                 currency, bankPassword, futuresPassword);
    });
}

TRADERAPI_EXPORT int ReqFromFutureToBankByFuture(const char *accountId, const char *bankId,
                                                 double amount, const char *currency,
                                                 const char *bankPassword,
                                                 const char *futuresPassword)
{
    return guarded(-1, [&] {
        return broker().transfer(Broker::Transfer::FutureToBank, accountId, bankId, amount,
                                 currency, bankPassword, futuresPassword);
    });
}

TRADERAPI_EXPORT int ReqQueryBankAccountMoneyByFuture(const char *accountId, const char *bankId,
                                                      double amount, const char *currency,
                                                      const char *bankPassword,
                                                      const char *futuresPassword)
{
    return guarded(-1, [&] {
        // A balance query still carries an amount, since it reuses the transfer signature.
        return broker().transfer(Broker::Transfer::BankBalance, accountId, bankId, amount, currency,
                                 bankPassword, futuresPassword);
    });
}

TRADERAPI_EXPORT int ReqUserPasswordUpdate(const char *accountId, const char *oldPassword,
                                           const char *newPassword)
{
    // The final flag picks the password kind: false here for the login password.
    return guarded(
        -1, [&] { return broker().changePassword(accountId, oldPassword, newPassword, false); });
}

TRADERAPI_EXPORT int ReqTradingAccountPasswordUpdate(const char *accountId, const char *oldPassword,
                                                     const char *newPassword)
{
    // True here selects the trading-account password.
    return guarded(
        -1, [&] { return broker().changePassword(accountId, oldPassword, newPassword, true); });
}

TRADERAPI_EXPORT void FreeMessageData(void *message)
{
    // Hands the pointer back to the broker; exceptions are swallowed and no status is returned.
    guarded(0, [&] {
        broker().release(message);
        return 0;
    });
}
