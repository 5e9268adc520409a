#pragma once

#include "gateway/SessionFlags.h"
#include "gateway/ThostRecords.h"
#include "gateway/TraderApi.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace velmora {

// The one wrapper through which the terminal calls the trading library.
//
// Texts are QStrings here and GBK at the library. On top of the bare calls it adds:
// - the connection guard: a guarded operation called while SessionFlags::online is clear calls
//   nothing, writes "<account>操作失败, 网络已断开,请稍后再试." to the event line (error look,
//   kept in the log) and returns TRADERAPI_OFFLINE (-99);
// - repeats while the library refuses (see each operation).
// Requests that change anything at the broker (orders, cancels, clear, backhand, transfers,
// passwords) are made by the request road only (RequestRoad: lock, limits, pieces, audit);
// each of them here is one library call.
//
// Thread-safe: every operation may be called from any thread. The sleeper and the message pump
// are set once before use; the event line may be replaced at any time.
class TThostControl
{
public:
    // Event line: text, error look, keep in the event log.
    using EventLine = std::function<void(const QString &text, bool error, bool log)>;
    // Sleeps the calling thread for the given milliseconds.
    using Sleeper = std::function<void(int milliseconds)>;
    // Processes the pending window messages of the calling thread.
    using MessagePump = std::function<void()>;

    // `api` must stay valid for the life of this object; `flags` supplies the online guard.
    TThostControl(const TraderApiTable *api, const SessionFlags &flags);

    // Until the main window exists the event line goes nowhere.
    void setEventLine(EventLine eventLine);
    // Defaults: std::this_thread::sleep_for, and QCoreApplication::processEvents when an
    // application object exists. Tests replace both so that nothing waits in real time.
    void setSleeper(Sleeper sleeper);
    void setMessagePump(MessagePump pump);

    const TraderApiTable *api() const { return m_api; }

    // The event-line text of a call refused while offline.
    static QString offlineText(const QString &accountId);

    // --- Set-up (not guarded, no repeats) ---
    void setMsgCallBack(TraderApiCallback callback);
    void setMessageHandle(const QString &accountId, void *windowHandle);
    void setOpenOff();                        // passes 1
    void setParam1(const QString &accountId); // passes (account, 1)
    void setMDisSendMessage();                // passes 1
    void destroyAndQuit();                    // failures swallowed

    // --- Logins (not guarded): 1 = accepted ---
    // Passes 0, fronts, account, password, broker, product, auth, "" and 1.
    int ReqUserLogin(const QString &tradeFronts, const QString &accountId, const QString &password,
                     const QString &brokerId, const QString &productInfo, const QString &authCode);
    // Passes 0, fronts, account, password, broker, product and "".
    int ReqUserLoginMD(const QString &marketFronts, const QString &accountId,
                       const QString &password, const QString &brokerId,
                       const QString &productInfo);
    bool IsMDlogined();

    // --- Queries: 0 = sent ---
    int ReqQrySettlementInfoConfirm(const QString &accountId);
    int ReqSettlementInfoConfirm(const QString &accountId);
    // Up to 11 calls, 500 ms apart, while non-zero. Not guarded.
    int ReqQryInstrument(const QString &accountId);
    // Guarded; up to 3 calls while non-zero, with 11 rounds of (100 ms sleep, message pump)
    // between calls.
    int ReqQryTradingAccount(const QString &accountId);
    // tradingDay "YYYYMMDD". Not guarded.
    int ReqQrySettlementInfo(const QString &accountId, const QString &tradingDay);
    int ReqQryCFMMCTradingAccountKey(const QString &accountId); // guarded
    int ReqQryParkedOrder(const QString &accountId);            // not guarded
    // Passes (account, account, bank); empty bank = all banks. Guarded; up to 11 calls while
    // non-zero, 11 rounds of (100 ms sleep, message pump) between calls.
    int ReqQryTransferSerial(const QString &accountId, const QString &bankId);

    // --- Orders (guarded; one call each, the road splits) ---
    // The order reference, or a failure code. priceType '0' specified price, '1' follow price.
    int ReqNormalOrderInsert(const QString &accountId, const QString &instrumentId, char direction,
                             const QString &offsetFlag, int volume, double limitPrice,
                             const QString &hedgeFlag, char priceType = '0',
                             int overPriceTicks = 0);
    int ReqMarketOrderInsert(const QString &accountId, const QString &instrumentId, char direction,
                             const QString &offsetFlag, int volume, const QString &hedgeFlag);
    // Server conditional order: condition character and the stop price it watches.
    int ReqFilterOrderInsert(const QString &accountId, const QString &instrumentId, char direction,
                             const QString &offsetFlag, int volume, double limitPrice,
                             const QString &hedgeFlag, char condition, double stopPrice,
                             int reserved = 0);
    int ReqParkedNormalOrderInsert(const QString &accountId, const QString &instrumentId,
                                   char direction, const QString &offsetFlag, int volume,
                                   double limitPrice, const QString &hedgeFlag);
    int ReqParkedMarketOrderInsert(const QString &accountId, const QString &instrumentId,
                                   char direction, const QString &offsetFlag, int volume,
                                   const QString &hedgeFlag);
    int ReqCancelOrderAction(const QString &accountId, const QString &orderSysId,
                             const QString &exchangeId);
    // One call; the caller repeats while it is refused.
    int ReqCancelParkedOrderAction(const QString &accountId, const QString &orderSysId,
                                   const QString &exchangeId, const QString &instrumentId);
    int ReqRemoveParkedOrder(const QString &accountId, const QString &parkedOrderId);
    // Empty account: every account.
    int ClearPosition(const QString &accountId, int cancelFirstDone, int priceMode,
                      int reserved = 0);
    // accountIds: one id or "a1;a2;".
    int BackHand(const QString &accountIds, const QString &instrumentId, char direction,
                 char hedgeFlag, int priceMode);

    // --- Order helpers (not guarded) ---
    char GetOffsetFlagByFilter(const QString &accountId, char hedgeFlag,
                               const QString &instrumentId, char direction);
    // Openable, closable-today and closable volumes; returns the library's result (0 = known).
    int AccountInvestorOffset(const QString &accountId, char hedgeFlag, char direction,
                              const QString &instrumentId, double price, int &openable,
                              int &closableToday, int &closable);

    // --- Market data (not guarded) ---
    // instrumentIds: ids each followed by ';'.
    int SubscribeMarketData(const QString &instrumentIds, int count);
    int SubscribeMarketData(const QStringList &instrumentIds);
    int UnSubscribeMarketData(const QString &instrumentIds, int count);
    int UnSubscribeMarketData(const QStringList &instrumentIds);
    // The library's latest record, or null; owned by the library, never released.
    const CThostFtdcDepthMarketDataField *getOneMarketData(const QString &instrumentId);
    double getPriceFromMarketData(const QString &instrumentId, char priceKind);
    bool PriceIsRight(const QString &instrumentId, double price);
    double getUpperLimitPrice(const QString &instrumentId);
    double getLowerLimitPrice(const QString &instrumentId);

    // --- Bank transfers and passwords (guarded) ---
    // Up to 11 calls, 200 ms apart, while non-zero.
    int ReqFromBankToFutureByFuture(const QString &accountId, const QString &bankId, double amount,
                                    const QString &currency, const QString &bankPassword,
                                    const QString &futuresPassword);
    int ReqFromFutureToBankByFuture(const QString &accountId, const QString &bankId, double amount,
                                    const QString &currency, const QString &bankPassword,
                                    const QString &futuresPassword);
    int ReqQueryBankAccountMoneyByFuture(const QString &accountId, const QString &bankId,
                                         double amount, const QString &currency,
                                         const QString &bankPassword,
                                         const QString &futuresPassword);
    // As ReqQryTradingAccount: up to 3 calls with 11 rounds of (sleep, pump) between.
    int ReqUserPasswordUpdate(const QString &accountId, const QString &oldPassword,
                              const QString &newPassword);
    int ReqTradingAccountPasswordUpdate(const QString &accountId, const QString &oldPassword,
                                        const QString &newPassword);

    // --- Memory ---
    // Releases one envelope; null is ignored, failures are swallowed. Never pass a market-data
    // record (kind 1246 or getOneMarketData).
    void FreeMessageData(void *message);

private:
    // The three bank requests share their guard, text conversion and repeats.
    int bankRequest(Fn_ReqFromBankToFutureByFuture call, const QString &accountId,
                    const QString &bankId, double amount, const QString &currency,
                    const QString &bankPassword, const QString &futuresPassword);

    bool offline(const QString &accountId);
    void sleep(int milliseconds);
    void pumpRounds();
    template<class Call>
    int repeat(int maxCalls, const std::function<void()> &between, Call call);

    const TraderApiTable *m_api;
    const SessionFlags &m_flags;
    std::mutex m_eventLineLock;
    EventLine m_eventLine;
    Sleeper m_sleeper;
    MessagePump m_pump;
};

} // namespace velmora
