// A minimal trading library for the loader tests: every function does nothing. Built twice:
// complete (also exporting simSetDataDirectory), and with VELMORA_STUB_OMIT_PARKED_QUERY
// lacking ReqQryParkedOrder.
#define TRADERAPI_DECLARE_EXPORTS
#include "gateway/TraderApi.h"

#include <cstring>

extern "C" {

// Inside extern "C", so the symbols keep unmangled names the loader can resolve by name. The
// callback passed in is dropped, so this library never delivers a message.
void setMsgCallBack(TraderApiCallback) {}
void setMessageHandle(const char *, void *) {}
void setOpenOff(int) {}
void setParam1(const char *, int) {}
void setMDisSendMessage(int) {}
void destroyAndQuit(void) {}
// Both login requests return 1, while every other request returns 0; the loader tests only check
// that calls through the table reach this library.
int ReqUserLogin(int, const char *, const char *, const char *, const char *, const char *,
                 const char *, const char *, int)
{
    return 1;
}
int ReqUserLoginMD(int, const char *, const char *, const char *, const char *, const char *,
                   const char *)
{
    return 1;
}
// Tells the test which library answered.
int IsMDlogined(void)
{
    return 42;
}
int ReqQrySettlementInfoConfirm(const char *)
{
    return 0;
}
int ReqSettlementInfoConfirm(const char *)
{
    return 0;
}
int ReqQryInstrument(const char *)
{
    return 0;
}
int ReqQryTradingAccount(const char *)
{
    return 0;
}
#ifndef VELMORA_STUB_OMIT_PARKED_QUERY
// Left out of the second build, so loading that build fails and the error names ReqQryParkedOrder,
// as LibraryLoaderTest expects.
int ReqQryParkedOrder(const char *)
{
    return 0;
}
#endif
int ReqQrySettlementInfo(const char *, const char *)
{
    return 0;
}
int ReqQryCFMMCTradingAccountKey(const char *)
{
    return 0;
}
int ReqQryTransferSerial(const char *, const char *, const char *)
{
    return 0;
}
int ReqNormalOrderInsert(const char *, const char *, char, const char *, int, double, const char *,
                         char, int)
{
    return 0;
}
int ReqMarketOrderInsert(const char *, const char *, char, const char *, int, const char *)
{
    return 0;
}
int ReqFilterOrderInsert(const char *, const char *, char, const char *, int, double, const char *,
                         char, double, int)
{
    return 0;
}
int ReqParkedNormalOrderInsert(const char *, const char *, char, const char *, int, double,
                               const char *)
{
    return 0;
}
int ReqParkedMarketOrderInsert(const char *, const char *, char, const char *, int, const char *)
{
    return 0;
}
int ReqCancelOrderAction(const char *, const char *, const char *)
{
    return 0;
}
int ReqCancelParkedOrderAction(const char *, const char *, const char *, const char *)
{
    return 0;
}
int ReqRemoveParkedOrder(const char *, const char *)
{
    return 0;
}
int ClearPosition(const char *, int, int, int)
{
    return 0;
}
int BackHand(const char *, const char *, char, char, int)
{
    return 0;
}
// '0' is the value LibraryLoaderTest expects back through the table.
char GetOffsetFlagByFilter(const char *, char, const char *, char)
{
    return '0';
}
int AccountInvestorOffset(const char *, char, char, const char *, double, int *, int *, int *)
{
    return 0;
}
int SubscribeMarketData(const char *, int)
{
    return 0;
}
int UnSubscribeMarketData(const char *, int)
{
    return 0;
}
const void *getOneMarketData(const char *)
{
    return nullptr;
}
double getPriceFromMarketData(const char *, char)
{
    return 0;
}
int PriceIsRight(const char *, double)
{
    return 1;
}
double getUpperLimitPrice(const char *)
{
    return 0;
}
double getLowerLimitPrice(const char *)
{
    return 0;
}
int ReqFromBankToFutureByFuture(const char *, const char *, double, const char *, const char *,
                                const char *)
{
    return 0;
}
int ReqFromFutureToBankByFuture(const char *, const char *, double, const char *, const char *,
                                const char *)
{
    return 0;
}
int ReqQueryBankAccountMoneyByFuture(const char *, const char *, double, const char *, const char *,
                                     const char *)
{
    return 0;
}
int ReqUserPasswordUpdate(const char *, const char *, const char *)
{
    return 0;
}
int ReqTradingAccountPasswordUpdate(const char *, const char *, const char *)
{
    return 0;
}
void FreeMessageData(void *) {}

#ifndef VELMORA_STUB_OMIT_PARKED_QUERY
// Zero-initialised as a static, and strncpy copies at most 255 bytes, so the last byte stays NUL;
// a longer directory is cut short but still terminated.
static char g_dataDirectory[256];
// Exported with default visibility even when the build hides symbols by default. It exists only in
// the complete build, where the loader's setDataDirectory() finds it.
__attribute__((visibility("default"))) void simSetDataDirectory(const char *directory)
{
    std::strncpy(g_dataDirectory, directory, sizeof g_dataDirectory - 1);
}
// Lets the loader test read back what simSetDataDirectory stored.
__attribute__((visibility("default"))) const char *stubDataDirectory(void)
{
    return g_dataDirectory;
}
#endif
}
