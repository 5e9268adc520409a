/*
 * The trading library's C interface.
 *
 * The terminal never links against the library: it loads it at run time and resolves the 42
 * functions below by name (LibraryLoader). Any library exporting the same functions with the
 * same argument lists can be dropped in; sim/ builds ours.
 *
 * Texts are 8-bit GBK, NUL-terminated. Flags are single characters. Every request names the
 * account by its id, first. Replies arrive through the one registered callback, on the
 * library's own threads.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the order calls (besides 0 = sent, and the order reference for normal orders). */
#define TRADERAPI_NO_MARKET_DATA 0x40000002  /* the instrument has no market data */
#define TRADERAPI_NO_MARKET_PRICE 0x40000003 /* no market price could be had */
#define TRADERAPI_NO_DATA_CONNECTION (-9999) /* start-up never set up the data connection */
#define TRADERAPI_OFFLINE (-99)              /* refused by the terminal's guard while offline */

/*
 * Callback: the message kind, the envelope (or, for kind 1246, the market-data record itself;
 * null for 1025, 1247 and 1248) and the account id. Envelope and account id stay valid until
 * FreeMessageData is called on the envelope.
 */
typedef void (*TraderApiCallback)(uint16_t kind, void *message, const char *accountId);

/* Set-up */
typedef void (*Fn_setMsgCallBack)(TraderApiCallback callback);
typedef void (*Fn_setMessageHandle)(const char *accountId, void *windowHandle);
typedef void (*Fn_setOpenOff)(int value);
typedef void (*Fn_setParam1)(const char *accountId, int value);
typedef void (*Fn_setMDisSendMessage)(int value);
typedef void (*Fn_destroyAndQuit)(void);

/* Logins: 1 = accepted */
typedef int (*Fn_ReqUserLogin)(int reserved, const char *tradeFronts, const char *accountId,
                               const char *password, const char *brokerId, const char *productInfo,
                               const char *authCode, const char *reservedText, int flag);
typedef int (*Fn_ReqUserLoginMD)(int reserved, const char *marketFronts, const char *accountId,
                                 const char *password, const char *brokerId,
                                 const char *productInfo, const char *reservedText);
typedef int (*Fn_IsMDlogined)(void);

/* Queries: 0 = sent */
typedef int (*Fn_ReqQrySettlementInfoConfirm)(const char *accountId);
typedef int (*Fn_ReqSettlementInfoConfirm)(const char *accountId);
typedef int (*Fn_ReqQryInstrument)(const char *accountId);
typedef int (*Fn_ReqQryTradingAccount)(const char *accountId);
typedef int (*Fn_ReqQryParkedOrder)(const char *accountId);
typedef int (*Fn_ReqQrySettlementInfo)(const char *accountId, const char *tradingDay);
typedef int (*Fn_ReqQryCFMMCTradingAccountKey)(const char *accountId);
typedef int (*Fn_ReqQryTransferSerial)(const char *accountId, const char *account,
                                       const char *bankId);

/* Orders */
typedef int (*Fn_ReqNormalOrderInsert)(const char *accountId, const char *instrumentId,
                                       char direction, const char *offsetFlag, int volume,
                                       double limitPrice, const char *hedgeFlag, char priceType,
                                       int overPriceTicks);
typedef int (*Fn_ReqMarketOrderInsert)(const char *accountId, const char *instrumentId,
                                       char direction, const char *offsetFlag, int volume,
                                       const char *hedgeFlag);
/* Server conditional order: the contingent condition ('5'...'H') and the stop price it watches.
 * The last integer is reserved (0). */
typedef int (*Fn_ReqFilterOrderInsert)(const char *accountId, const char *instrumentId,
                                       char direction, const char *offsetFlag, int volume,
                                       double limitPrice, const char *hedgeFlag, char condition,
                                       double stopPrice, int reserved);
typedef int (*Fn_ReqParkedNormalOrderInsert)(const char *accountId, const char *instrumentId,
                                             char direction, const char *offsetFlag, int volume,
                                             double limitPrice, const char *hedgeFlag);
typedef int (*Fn_ReqParkedMarketOrderInsert)(const char *accountId, const char *instrumentId,
                                             char direction, const char *offsetFlag, int volume,
                                             const char *hedgeFlag);
typedef int (*Fn_ReqCancelOrderAction)(const char *accountId, const char *orderSysId,
                                       const char *exchangeId);
typedef int (*Fn_ReqCancelParkedOrderAction)(const char *accountId, const char *orderSysId,
                                             const char *exchangeId, const char *instrumentId);
typedef int (*Fn_ReqRemoveParkedOrder)(const char *accountId, const char *parkedOrderId);
/* Closes every closable position of the account (empty id: of every account). cancelFirstDone
 * is 1 when the caller already cancelled the closing orders that lock the positions; priceMode
 * 0 counter-side price, 1 limit price. */
typedef int (*Fn_ClearPosition)(const char *accountId, int cancelFirstDone, int priceMode,
                                int reserved);
/* Closes the position and opens the opposite one. accountIds: one id or "a1;a2;". */
typedef int (*Fn_BackHand)(const char *accountIds, const char *instrumentId, char direction,
                           char hedgeFlag, int priceMode);
/* The library's automatic offset: '0' open, '1' close, '3' close today. */
typedef char (*Fn_GetOffsetFlagByFilter)(const char *accountId, char hedgeFlag,
                                         const char *instrumentId, char direction);
/* Openable, closable-today and closable volumes at the price; 0 when known. */
typedef int (*Fn_AccountInvestorOffset)(const char *accountId, char hedgeFlag, char direction,
                                        const char *instrumentId, double price, int *openable,
                                        int *closableToday, int *closable);

/* Market data. Instrument lists are ids each followed by ';'. */
typedef int (*Fn_SubscribeMarketData)(const char *instrumentIds, int count);
typedef int (*Fn_UnSubscribeMarketData)(const char *instrumentIds, int count);
/* The latest market-data record, owned by the library, or null. */
typedef const void *(*Fn_getOneMarketData)(const char *instrumentId);
/* priceKind: '0' best bid, '1' best ask, 'U' upper limit, 'W' lower limit; 0 when unknown. */
typedef double (*Fn_getPriceFromMarketData)(const char *instrumentId, char priceKind);
typedef int (*Fn_PriceIsRight)(const char *instrumentId, double price);
typedef double (*Fn_getUpperLimitPrice)(const char *instrumentId);
typedef double (*Fn_getLowerLimitPrice)(const char *instrumentId);

/* Bank transfers and passwords */
typedef int (*Fn_ReqFromBankToFutureByFuture)(const char *accountId, const char *bankId,
                                              double amount, const char *currency,
                                              const char *bankPassword,
                                              const char *futuresPassword);
typedef int (*Fn_ReqFromFutureToBankByFuture)(const char *accountId, const char *bankId,
                                              double amount, const char *currency,
                                              const char *bankPassword,
                                              const char *futuresPassword);
typedef int (*Fn_ReqQueryBankAccountMoneyByFuture)(const char *accountId, const char *bankId,
                                                   double amount, const char *currency,
                                                   const char *bankPassword,
                                                   const char *futuresPassword);
typedef int (*Fn_ReqUserPasswordUpdate)(const char *accountId, const char *oldPassword,
                                        const char *newPassword);
typedef int (*Fn_ReqTradingAccountPasswordUpdate)(const char *accountId, const char *oldPassword,
                                                  const char *newPassword);

/* Memory: releases one envelope (never a market-data record). */
typedef void (*Fn_FreeMessageData)(void *message);

/*
 * X-macro over the 42 functions, in the order the loader resolves them. Each entry is
 * TRADERAPI_FUNCTION(name).
 */
#define TRADERAPI_FUNCTIONS(X)                                                                     \
    X(setMsgCallBack)                                                                              \
    X(setMessageHandle)                                                                            \
    X(setOpenOff)                                                                                  \
    X(setParam1)                                                                                   \
    X(setMDisSendMessage)                                                                          \
    X(destroyAndQuit)                                                                              \
    X(ReqUserLogin)                                                                                \
    X(ReqUserLoginMD)                                                                              \
    X(IsMDlogined)                                                                                 \
    X(ReqQrySettlementInfoConfirm)                                                                 \
    X(ReqSettlementInfoConfirm)                                                                    \
    X(ReqQryInstrument)                                                                            \
    X(ReqQryTradingAccount)                                                                        \
    X(ReqQryParkedOrder)                                                                           \
    X(ReqQrySettlementInfo)                                                                        \
    X(ReqQryCFMMCTradingAccountKey)                                                                \
    X(ReqQryTransferSerial)                                                                        \
    X(ReqNormalOrderInsert)                                                                        \
    X(ReqMarketOrderInsert)                                                                        \
    X(ReqFilterOrderInsert)                                                                        \
    X(ReqParkedNormalOrderInsert)                                                                  \
    X(ReqParkedMarketOrderInsert)                                                                  \
    X(ReqCancelOrderAction)                                                                        \
    X(ReqCancelParkedOrderAction)                                                                  \
    X(ReqRemoveParkedOrder)                                                                        \
    X(ClearPosition)                                                                               \
    X(BackHand)                                                                                    \
    X(GetOffsetFlagByFilter)                                                                       \
    X(AccountInvestorOffset)                                                                       \
    X(SubscribeMarketData)                                                                         \
    X(UnSubscribeMarketData)                                                                       \
    X(getOneMarketData)                                                                            \
    X(getPriceFromMarketData)                                                                      \
    X(PriceIsRight)                                                                                \
    X(getUpperLimitPrice)                                                                          \
    X(getLowerLimitPrice)                                                                          \
    X(ReqFromBankToFutureByFuture)                                                                 \
    X(ReqFromFutureToBankByFuture)                                                                 \
    X(ReqQueryBankAccountMoneyByFuture)                                                            \
    X(ReqUserPasswordUpdate)                                                                       \
    X(ReqTradingAccountPasswordUpdate)                                                             \
    X(FreeMessageData)

/* The function table filled by the loader (or by a test double). */
typedef struct TraderApiTable
{
#define TRADERAPI_TABLE_ENTRY(name) Fn_##name name;
    TRADERAPI_FUNCTIONS(TRADERAPI_TABLE_ENTRY)
#undef TRADERAPI_TABLE_ENTRY
} TraderApiTable;

/* Declarations of the exported functions, for the library's own implementation. */
#ifdef TRADERAPI_DECLARE_EXPORTS
void setMsgCallBack(TraderApiCallback callback);
void setMessageHandle(const char *accountId, void *windowHandle);
void setOpenOff(int value);
void setParam1(const char *accountId, int value);
void setMDisSendMessage(int value);
void destroyAndQuit(void);
int ReqUserLogin(int reserved, const char *tradeFronts, const char *accountId, const char *password,
                 const char *brokerId, const char *productInfo, const char *authCode,
                 const char *reservedText, int flag);
int ReqUserLoginMD(int reserved, const char *marketFronts, const char *accountId,
                   const char *password, const char *brokerId, const char *productInfo,
                   const char *reservedText);
int IsMDlogined(void);
int ReqQrySettlementInfoConfirm(const char *accountId);
int ReqSettlementInfoConfirm(const char *accountId);
int ReqQryInstrument(const char *accountId);
int ReqQryTradingAccount(const char *accountId);
int ReqQryParkedOrder(const char *accountId);
int ReqQrySettlementInfo(const char *accountId, const char *tradingDay);
int ReqQryCFMMCTradingAccountKey(const char *accountId);
int ReqQryTransferSerial(const char *accountId, const char *account, const char *bankId);
int ReqNormalOrderInsert(const char *accountId, const char *instrumentId, char direction,
                         const char *offsetFlag, int volume, double limitPrice,
                         const char *hedgeFlag, char priceType, int overPriceTicks);
int ReqMarketOrderInsert(const char *accountId, const char *instrumentId, char direction,
                         const char *offsetFlag, int volume, const char *hedgeFlag);
int ReqFilterOrderInsert(const char *accountId, const char *instrumentId, char direction,
                         const char *offsetFlag, int volume, double limitPrice,
                         const char *hedgeFlag, char condition, double stopPrice, int reserved);
int ReqParkedNormalOrderInsert(const char *accountId, const char *instrumentId, char direction,
                               const char *offsetFlag, int volume, double limitPrice,
                               const char *hedgeFlag);
int ReqParkedMarketOrderInsert(const char *accountId, const char *instrumentId, char direction,
                               const char *offsetFlag, int volume, const char *hedgeFlag);
int ReqCancelOrderAction(const char *accountId, const char *orderSysId, const char *exchangeId);
int ReqCancelParkedOrderAction(const char *accountId, const char *orderSysId,
                               const char *exchangeId, const char *instrumentId);
int ReqRemoveParkedOrder(const char *accountId, const char *parkedOrderId);
int ClearPosition(const char *accountId, int cancelFirstDone, int priceMode, int reserved);
int BackHand(const char *accountIds, const char *instrumentId, char direction, char hedgeFlag,
             int priceMode);
char GetOffsetFlagByFilter(const char *accountId, char hedgeFlag, const char *instrumentId,
                           char direction);
int AccountInvestorOffset(const char *accountId, char hedgeFlag, char direction,
                          const char *instrumentId, double price, int *openable, int *closableToday,
                          int *closable);
int SubscribeMarketData(const char *instrumentIds, int count);
int UnSubscribeMarketData(const char *instrumentIds, int count);
const void *getOneMarketData(const char *instrumentId);
double getPriceFromMarketData(const char *instrumentId, char priceKind);
int PriceIsRight(const char *instrumentId, double price);
double getUpperLimitPrice(const char *instrumentId);
double getLowerLimitPrice(const char *instrumentId);
int ReqFromBankToFutureByFuture(const char *accountId, const char *bankId, double amount,
                                const char *currency, const char *bankPassword,
                                const char *futuresPassword);
int ReqFromFutureToBankByFuture(const char *accountId, const char *bankId, double amount,
                                const char *currency, const char *bankPassword,
                                const char *futuresPassword);
int ReqQueryBankAccountMoneyByFuture(const char *accountId, const char *bankId, double amount,
                                     const char *currency, const char *bankPassword,
                                     const char *futuresPassword);
int ReqUserPasswordUpdate(const char *accountId, const char *oldPassword, const char *newPassword);
int ReqTradingAccountPasswordUpdate(const char *accountId, const char *oldPassword,
                                    const char *newPassword);
void FreeMessageData(void *message);
#endif

#ifdef __cplusplus
}
#endif
