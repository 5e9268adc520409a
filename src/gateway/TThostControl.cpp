/*
 * Wraps the function table of the loaded trading library. Each method converts its QString
 * arguments to GBK, calls the matching table entry and returns the library's answer, turning a
 * nonzero int into true where the method returns bool. Order, cancel, transfer, password and some
 * query methods first ask offline(). That check reads SessionFlags::online and, when it is clear,
 * reports a refusal through the event line and returns TRADERAPI_OFFLINE without reaching the
 * library. Set-up, login, settlement, instrument and market-data calls go straight through. The
 * sleeper paces retries of the instrument query, and the quit and free calls drop exceptions.
 */
#include "gateway/TThostControl.h"

#include "gateway/GbkText.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace velmora {
namespace {

// GBK argument kept alive for the duration of one library call.
std::string gbk(const QString &text)
{
    // The returned string is a temporary that lives until the end of the full expression
    // containing the library call, so the c_str() pointers handed to the library are valid only
    // for that one call.
    return GbkText::encode(text);
}

QString joinIds(const QStringList &ids)
{
    // Each id gets a trailing ';': {"a", "b"} becomes "a;b;", and an empty list becomes an empty
    // text. The subscription calls send this together with a separate count.
    QString text;
    for (const QString &id : ids)
        text += id + QLatin1Char(';');
    return text;
}

} // namespace

// The table pointer and the flags refer to outside objects that are read on every call, so both
// must outlive this object, and the table pointer must not be null. The default sleeper blocks the
// calling thread for the given number of milliseconds.
TThostControl::TThostControl(const TraderApiTable *api, const SessionFlags &flags)
    : m_api(api), m_flags(flags),
      m_sleeper([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{}

void TThostControl::setEventLine(EventLine eventLine)
{
    // Taken under m_eventLineLock because offline() copies the event line under the same lock from
    // whichever thread sends a request.
    std::lock_guard guard(m_eventLineLock);
    m_eventLine = std::move(eventLine);
}

void TThostControl::setSleeper(Sleeper sleeper)
{
    // An empty sleeper turns sleep() into a no-op, so the instrument query retries then follow one
    // another without a pause.
    m_sleeper = std::move(sleeper);
}

QString TThostControl::offlineText(const QString &accountId)
{
    // The refusal text holds the account id (or the whole "a1;a2;" list for a backhand), a failure
    // phrase, a comma and a note that the network is disconnected.
    return accountId + QStringLiteral("操作失败") + QStringLiteral(", ") +
           QStringLiteral("网络已断开,请稍后再试.");
}

bool TThostControl::offline(const QString &accountId)
{
    // While online, the caller goes on to the library. Otherwise each guarded call is refused and
    // reported, one event per refused call.
    if (m_flags.online.load())
        return false;
    // The event line is copied under the lock and called outside it. A handler that itself calls
    // setEventLine() therefore does not deadlock, and a slow handler does not hold up a
    // replacement.
    EventLine eventLine;
    {
        std::lock_guard guard(m_eventLineLock);
        eventLine = m_eventLine;
    }
    // With no event line set, the call is still refused, only silently.
    if (eventLine) {
        try {
            eventLine(offlineText(accountId), true, true);
        } catch (...) {
            // The refusal stands even when the event line fails.
        }
    }
    return true;
}

void TThostControl::sleep(int milliseconds)
{
    if (m_sleeper)
        m_sleeper(milliseconds);
}

template<class Call>
int TThostControl::repeat(int maxCalls, const std::function<void()> &between, Call call)
{
    // The first call is made unconditionally, so a maxCalls of 0 or 1 still calls once. Each retry
    // first runs between. The loop stops at the first zero result or after maxCalls calls in all,
    // and returns the last result.
    int result = call();
    for (int calls = 1; calls < maxCalls && result != 0; ++calls) {
        between();
        result = call();
    }
    return result;
}

// --- Set-up ---

void TThostControl::setMsgCallBack(TraderApiCallback callback)
{
    // Set-up calls carry no offline guard and reach the library whatever the session flags say.
    m_api->setMsgCallBack(callback);
}

void TThostControl::setMessageHandle(const QString &accountId, void *windowHandle)
{
    m_api->setMessageHandle(gbk(accountId).c_str(), windowHandle);
}

void TThostControl::setOpenOff()
{
    m_api->setOpenOff(1);
}

void TThostControl::setParam1(const QString &accountId)
{
    m_api->setParam1(gbk(accountId).c_str(), 1);
}

void TThostControl::setMDisSendMessage()
{
    m_api->setMDisSendMessage(1);
}

void TThostControl::destroyAndQuit()
{
    try {
        // Any exception from the library's shutdown call is dropped, so quitting carries on past
        // it.
        m_api->destroyAndQuit();
    } catch (...) {
    }
}

// --- Logins ---

int TThostControl::ReqUserLogin(const QString &tradeFronts, const QString &accountId,
                                const QString &password, const QString &brokerId,
                                const QString &productInfo, const QString &authCode)
{
    // Logins carry no offline guard. By SessionFlags, online needs every active account logged in,
    // so a guard here would refuse the very calls that bring the session online. The password is
    // converted like any other argument.
    return m_api->ReqUserLogin(0, gbk(tradeFronts).c_str(), gbk(accountId).c_str(),
                               gbk(password).c_str(), gbk(brokerId).c_str(),
                               gbk(productInfo).c_str(), gbk(authCode).c_str(), "", 1);
}

int TThostControl::ReqUserLoginMD(const QString &marketFronts, const QString &accountId,
                                  const QString &password, const QString &brokerId,
                                  const QString &productInfo)
{
    return m_api->ReqUserLoginMD(0, gbk(marketFronts).c_str(), gbk(accountId).c_str(),
                                 gbk(password).c_str(), gbk(brokerId).c_str(),
                                 gbk(productInfo).c_str(), "");
}

bool TThostControl::IsMDlogined()
{
    // Any nonzero answer from the library counts as true.
    return m_api->IsMDlogined() != 0;
}

// --- Queries ---

int TThostControl::ReqQrySettlementInfoConfirm(const QString &accountId)
{
    // The settlement confirmation calls and the settlement query are not guarded, so they reach
    // the library while offline.
    return m_api->ReqQrySettlementInfoConfirm(gbk(accountId).c_str());
}

int TThostControl::ReqSettlementInfoConfirm(const QString &accountId)
{
    return m_api->ReqSettlementInfoConfirm(gbk(accountId).c_str());
}

int TThostControl::ReqQryInstrument(const QString &accountId)
{
    // Converted once, outside the lambda, so every attempt reuses the same GBK buffer. The lambda
    // captures it by reference, and it outlives all the calls.
    const std::string account = gbk(accountId);
    // Up to 11 calls with a 500 ms pause before each retry. A query that keeps failing costs 10
    // pauses, about 5 s of blocking on the calling thread, and returns its eleventh nonzero
    // result. There is no offline guard.
    return repeat(
        11, [this] { sleep(500); }, [&] { return m_api->ReqQryInstrument(account.c_str()); });
}

int TThostControl::ReqQryTradingAccount(const QString &accountId)
{
    // Guarded: while offline, the refusal is reported and TRADERAPI_OFFLINE is returned without a
    // library call.
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqQryTradingAccount(gbk(accountId).c_str());
}

int TThostControl::ReqQrySettlementInfo(const QString &accountId, const QString &tradingDay)
{
    return m_api->ReqQrySettlementInfo(gbk(accountId).c_str(), gbk(tradingDay).c_str());
}

int TThostControl::ReqQryCFMMCTradingAccountKey(const QString &accountId)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqQryCFMMCTradingAccountKey(gbk(accountId).c_str());
}

int TThostControl::ReqQryParkedOrder(const QString &accountId)
{
    // The parked-order query is not guarded.
    return m_api->ReqQryParkedOrder(gbk(accountId).c_str());
}

int TThostControl::ReqQryTransferSerial(const QString &accountId, const QString &bankId)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    const std::string account = gbk(accountId);
    // The account is converted once and passed as both the first and the second argument.
    return m_api->ReqQryTransferSerial(account.c_str(), account.c_str(), gbk(bankId).c_str());
}

// --- Orders ---

int TThostControl::ReqNormalOrderInsert(const QString &accountId, const QString &instrumentId,
                                        char direction, const QString &offsetFlag, int volume,
                                        double limitPrice, const QString &hedgeFlag, char priceType,
                                        int overPriceTicks)
{
    // The offline check runs before any argument is converted, so a refused order does no GBK
    // work. direction, priceType and overPriceTicks pass through unchanged.
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqNormalOrderInsert(gbk(accountId).c_str(), gbk(instrumentId).c_str(), direction,
                                       gbk(offsetFlag).c_str(), volume, limitPrice,
                                       gbk(hedgeFlag).c_str(), priceType, overPriceTicks);
}

int TThostControl::ReqMarketOrderInsert(const QString &accountId, const QString &instrumentId,
                                        char direction, const QString &offsetFlag, int volume,
                                        const QString &hedgeFlag)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqMarketOrderInsert(gbk(accountId).c_str(), gbk(instrumentId).c_str(), direction,
                                       gbk(offsetFlag).c_str(), volume, gbk(hedgeFlag).c_str());
}

int TThostControl::ReqFilterOrderInsert(const QString &accountId, const QString &instrumentId,
                                        char direction, const QString &offsetFlag, int volume,
                                        double limitPrice, const QString &hedgeFlag, char condition,
                                        double stopPrice, int reserved)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqFilterOrderInsert(gbk(accountId).c_str(), gbk(instrumentId).c_str(), direction,
                                       gbk(offsetFlag).c_str(), volume, limitPrice,
                                       gbk(hedgeFlag).c_str(), condition, stopPrice, reserved);
}

int TThostControl::ReqParkedNormalOrderInsert(const QString &accountId, const QString &instrumentId,
                                              char direction, const QString &offsetFlag, int volume,
                                              double limitPrice, const QString &hedgeFlag)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqParkedNormalOrderInsert(gbk(accountId).c_str(), gbk(instrumentId).c_str(),
                                             direction, gbk(offsetFlag).c_str(), volume, limitPrice,
                                             gbk(hedgeFlag).c_str());
}

int TThostControl::ReqParkedMarketOrderInsert(const QString &accountId, const QString &instrumentId,
                                              char direction, const QString &offsetFlag, int volume,
                                              const QString &hedgeFlag)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqParkedMarketOrderInsert(gbk(accountId).c_str(), gbk(instrumentId).c_str(),
                                             direction, gbk(offsetFlag).c_str(), volume,
                                             gbk(hedgeFlag).c_str());
}

int TThostControl::ReqCancelOrderAction(const QString &accountId, const QString &orderSysId,
                                        const QString &exchangeId)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqCancelOrderAction(gbk(accountId).c_str(), gbk(orderSysId).c_str(),
                                       gbk(exchangeId).c_str());
}

int TThostControl::ReqCancelParkedOrderAction(const QString &accountId, const QString &orderSysId,
                                              const QString &exchangeId,
                                              const QString &instrumentId)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqCancelParkedOrderAction(gbk(accountId).c_str(), gbk(orderSysId).c_str(),
                                             gbk(exchangeId).c_str(), gbk(instrumentId).c_str());
}

int TThostControl::ReqRemoveParkedOrder(const QString &accountId, const QString &parkedOrderId)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqRemoveParkedOrder(gbk(accountId).c_str(), gbk(parkedOrderId).c_str());
}

int TThostControl::ClearPosition(const QString &accountId, int cancelFirstDone, int priceMode,
                                 int reserved)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    // The three int options pass through untouched; this wrapper gives them no meaning of its own.
    return m_api->ClearPosition(gbk(accountId).c_str(), cancelFirstDone, priceMode, reserved);
}

int TThostControl::BackHand(const QString &accountIds, const QString &instrumentId, char direction,
                            char hedgeFlag, int priceMode)
{
    // accountIds may hold several ids as "a1;a2;". The whole text goes to offline() and to the
    // library as one argument, so one refusal event covers every listed account.
    if (offline(accountIds))
        return TRADERAPI_OFFLINE;
    return m_api->BackHand(gbk(accountIds).c_str(), gbk(instrumentId).c_str(), direction, hedgeFlag,
                           priceMode);
}

// --- Order helpers ---

char TThostControl::GetOffsetFlagByFilter(const QString &accountId, char hedgeFlag,
                                          const QString &instrumentId, char direction)
{
    // The order helpers only read library state and carry no offline guard.
    return m_api->GetOffsetFlagByFilter(gbk(accountId).c_str(), hedgeFlag,
                                        gbk(instrumentId).c_str(), direction);
}

int TThostControl::AccountInvestorOffset(const QString &accountId, char hedgeFlag, char direction,
                                         const QString &instrumentId, double price, int &openable,
                                         int &closableToday, int &closable)
{
    // The three counts are written by the library through pointers to the caller's ints. The
    // wrapper does not reset them first, so they hold whatever the library leaves there.
    return m_api->AccountInvestorOffset(gbk(accountId).c_str(), hedgeFlag, direction,
                                        gbk(instrumentId).c_str(), price, &openable, &closableToday,
                                        &closable);
}

// --- Market data ---

int TThostControl::SubscribeMarketData(const QString &instrumentIds, int count)
{
    // The count is passed apart from the text, and the caller keeps it equal to the number of ids
    // in the text.
    return m_api->SubscribeMarketData(gbk(instrumentIds).c_str(), count);
}

int TThostControl::SubscribeMarketData(const QStringList &instrumentIds)
{
    // {"a", "b"} is sent as "a;b;" with a count of 2.
    return SubscribeMarketData(joinIds(instrumentIds), static_cast<int>(instrumentIds.size()));
}

int TThostControl::UnSubscribeMarketData(const QString &instrumentIds, int count)
{
    return m_api->UnSubscribeMarketData(gbk(instrumentIds).c_str(), count);
}

int TThostControl::UnSubscribeMarketData(const QStringList &instrumentIds)
{
    // Uses the same joining and counting as subscription.
    return UnSubscribeMarketData(joinIds(instrumentIds), static_cast<int>(instrumentIds.size()));
}

const CThostFtdcDepthMarketDataField *TThostControl::getOneMarketData(const QString &instrumentId)
{
    // The library answers with an untyped pointer, read here as a depth record; a null answer
    // stays null. Nothing here copies or frees the record.
    return static_cast<const CThostFtdcDepthMarketDataField *>(
        m_api->getOneMarketData(gbk(instrumentId).c_str()));
}

double TThostControl::getPriceFromMarketData(const QString &instrumentId, char priceKind)
{
    return m_api->getPriceFromMarketData(gbk(instrumentId).c_str(), priceKind);
}

bool TThostControl::PriceIsRight(const QString &instrumentId, double price)
{
    // Any nonzero answer from the library becomes true.
    return m_api->PriceIsRight(gbk(instrumentId).c_str(), price) != 0;
}

double TThostControl::getUpperLimitPrice(const QString &instrumentId)
{
    return m_api->getUpperLimitPrice(gbk(instrumentId).c_str());
}

double TThostControl::getLowerLimitPrice(const QString &instrumentId)
{
    return m_api->getLowerLimitPrice(gbk(instrumentId).c_str());
}

// --- Bank transfers and passwords ---

int TThostControl::bankRequest(Fn_ReqFromBankToFutureByFuture call, const QString &accountId,
                               const QString &bankId, double amount, const QString &currency,
                               const QString &bankPassword, const QString &futuresPassword)
{
    // Shared by the three bank calls, whose table entries have the same signature as
    // Fn_ReqFromBankToFutureByFuture. The offline check runs before either password is converted,
    // so a refused transfer never puts a password into a GBK buffer.
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return call(gbk(accountId).c_str(), gbk(bankId).c_str(), amount, gbk(currency).c_str(),
                gbk(bankPassword).c_str(), gbk(futuresPassword).c_str());
}

int TThostControl::ReqFromBankToFutureByFuture(const QString &accountId, const QString &bankId,
                                               double amount, const QString &currency,
                                               const QString &bankPassword,
                                               const QString &futuresPassword)
{
    // Passes the table entry itself, and bankRequest calls through it with the converted
    // arguments.
    return bankRequest(m_api->ReqFromBankToFutureByFuture, accountId, bankId, amount, currency,
                       bankPassword, futuresPassword);
}

int TThostControl::ReqFromFutureToBankByFuture(const QString &accountId, const QString &bankId,
                                               double amount, const QString &currency,
                                               const QString &bankPassword,
                                               const QString &futuresPassword)
{
    return bankRequest(m_api->ReqFromFutureToBankByFuture, accountId, bankId, amount, currency,
                       bankPassword, futuresPassword);
}

int TThostControl::ReqQueryBankAccountMoneyByFuture(const QString &accountId, const QString &bankId,
                                                    double amount, const QString &currency,
                                                    const QString &bankPassword,
                                                    const QString &futuresPassword)
{
    // The balance query takes the same path and forwards amount as the caller gives it.
    return bankRequest(m_api->ReqQueryBankAccountMoneyByFuture, accountId, bankId, amount, currency,
                       bankPassword, futuresPassword);
}

int TThostControl::ReqUserPasswordUpdate(const QString &accountId, const QString &oldPassword,
                                         const QString &newPassword)
{
    // Password changes are guarded like orders.
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqUserPasswordUpdate(gbk(accountId).c_str(), gbk(oldPassword).c_str(),
                                        gbk(newPassword).c_str());
}

int TThostControl::ReqTradingAccountPasswordUpdate(const QString &accountId,
                                                   const QString &oldPassword,
                                                   const QString &newPassword)
{
    if (offline(accountId))
        return TRADERAPI_OFFLINE;
    return m_api->ReqTradingAccountPasswordUpdate(gbk(accountId).c_str(), gbk(oldPassword).c_str(),
                                                  gbk(newPassword).c_str());
}

// --- Memory ---

void TThostControl::FreeMessageData(void *message)
{
    // A null message is ignored before the library is reached, so callers can release without
    // checking first.
    if (message == nullptr)
        return;
    // An exception from the library is dropped, so a failed release never escapes into the code
    // that frees a delivery.
    try {
        m_api->FreeMessageData(message);
    } catch (...) {
    }
}

} // namespace velmora
