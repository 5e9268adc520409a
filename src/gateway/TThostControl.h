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
// - the instruments query of the login repeats while the library refuses it (on the library's
//   thread, never on the GUI thread).
// Every other operation is one library call. Requests that change anything at the broker
// (orders, cancels, clear, backhand, transfers, passwords) are made by the request road only
// (RequestRoad: lock, limits, pieces, audit); the account services repeat theirs on a thread of
// their own (ServiceRequests).
//
// Thread-safe: every operation may be called from any thread. The sleeper is set once before
// use; the event line may be replaced at any time.
class TThostControl
{
public:
    // Event line: text, error look, keep in the event log.
    using EventLine = std::function<void(const QString &text, bool error, bool log)>;
    // Sleeps the calling thread for the given milliseconds.
    using Sleeper = std::function<void(int milliseconds)>;

    // `api` must stay valid for the life of this object; `flags` supplies the online guard.
    TThostControl(const TraderApiTable *api, const SessionFlags &flags);

    // Until the main window exists the event line goes nowhere.
    void setEventLine(EventLine eventLine);
    // Default: std::this_thread::sleep_for. Tests replace it so that nothing waits in real time.
    void setSleeper(Sleeper sleeper);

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
    int ReqQryTradingAccount(const QString &accountId); // guarded
    // tradingDay "YYYYMMDD". Not guarded.
    int ReqQrySettlementInfo(const QString &accountId, const QString &tradingDay);
    int ReqQryCFMMCTradingAccountKey(const QString &accountId); // guarded
    int ReqQryParkedOrder(const QString &accountId);            // not guarded
    // Passes (account, account, bank); empty bank = all banks. Guarded.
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
    int ReqUserPasswordUpdate(const QString &accountId, const QString &oldPassword,
                              const QString &newPassword);
    int ReqTradingAccountPasswordUpdate(const QString &accountId, const QString &oldPassword,
                                        const QString &newPassword);

    // --- Memory ---
    // Releases one envelope; null is ignored, failures are swallowed. Never pass a market-data
    // record (kind 1246 or getOneMarketData).
    void FreeMessageData(void *message);

private:
    // The three bank requests share their guard and text conversion.
    int bankRequest(Fn_ReqFromBankToFutureByFuture call, const QString &accountId,
                    const QString &bankId, double amount, const QString &currency,
                    const QString &bankPassword, const QString &futuresPassword);

    bool offline(const QString &accountId);
    void sleep(int milliseconds);
    template<class Call>
    int repeat(int maxCalls, const std::function<void()> &between, Call call);

    const TraderApiTable *m_api;
    const SessionFlags &m_flags;
    std::mutex m_eventLineLock;
    EventLine m_eventLine;
    Sleeper m_sleeper;
};

} // namespace velmora
