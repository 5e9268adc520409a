// Records exchanged with the trading library, laid out byte for byte as the library writes them.
//
// The published trading-API structures are given only with the fields this terminal reads (or,
// for the simulated library, writes); the bytes between them are reserved. Texts are fixed-width
// GBK arrays, NUL-terminated inside their width; read them with GbkText. Integers are 32-bit,
// prices and money 64-bit doubles, flags single characters. Every listed offset is checked at
// compile time below, so a layout slip fails the build rather than a trading day.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Message kinds: the callback's first argument, also used as the main window's message numbers.
enum MessageKind : std::uint16_t {
    // The numbers are not contiguous (for example nothing sits between 1128 and 1130, or between
    // 1144 and 1155), so a switch or table over them cannot treat them as one dense range. 1025 is
    // one of the four kinds delivered without a MessageEnvelope; 1246, 1247 and 1248 are the
    // others.
    KindMarketLoggedIn = 1025,
    KindInstrument = 1125,
    KindOrder = 1126,
    KindSettlementConfirm = 1127,
    KindSettlementInfo = 1128,
    KindPositionDetail = 1130,
    KindPositionSummary = 1131,
    KindTrade = 1132,
    KindTradeSummary = 1133,
    KindContractBank = 1134,
    KindStartupStep = 1135,
    KindTradingAccount = 1136,
    KindCombinationDetail = 1137,
    KindParkedOrder = 1138,
    KindParkedOrderAction = 1139,
    KindParkedOrderPush = 1140,
    KindParkedOrderActionPush = 1141,
    KindOrderActionError = 1142,
    KindNotice = 1143,
    KindInvestor = 1144,
    KindTradeDisconnected = 1155,
    KindTradeReconnected = 1157,
    KindUserLogin = 1158,
    KindUserPasswordUpdate = 1160,
    KindFundPasswordUpdate = 1161,
    KindCfmmcKey = 1162,
    KindExchangeStatus = 1163,
    KindBankToFutureError = 1164,
    KindBankToFuture = 1165,
    KindFutureToBankError = 1166,
    KindFutureToBank = 1167,
    KindBankBalance = 1169,
    KindTransferSerial = 1170,
    KindIgnored = 1245,
    // Its payload is the library's CThostFtdcDepthMarketDataField itself rather than an envelope,
    // which is why FreeMessageData must never receive it.
    KindMarketData = 1246,
    KindMarketDisconnected = 1247,
    KindMarketReconnected = 1248,
};

// The envelope around every delivery except 1025, 1246, 1247 and 1248. Natural layout: with a
// 4-byte pointer Data is at 0, ErrorID at 4, ErrorMsg at 8 and IsLast at 92 (the library's
// 32-bit layout); with the 8-byte pointer of a 64-bit build every later field moves on by 4
// bytes (ErrorID 8, ErrorMsg 12, IsLast 96). Both sides of this build use this one definition.
struct MessageEnvelope
{
    // Pointer to the kind's record, or whatever the library puts here. Because its width follows
    // the build, every field after it sits at sizeof(void *) plus a fixed amount, as the asserts
    // below check.
    void *Data;
    std::int32_t ErrorID;
    // GBK text, NUL-terminated within its 81 bytes; it starts right after the 4-byte ErrorID, at
    // sizeof(void *) + 4.
    char ErrorMsg[81];
    // Fills the gap so IsLast lands at sizeof(void *) + 88. On 32-bit: ErrorMsg ends at 4 + 4 + 81
    // = 89, plus these 3 bytes gives 92. On 64-bit the same sum starts from 8 and gives 96.
    char reserved0[3];
    // Declared as a one-byte unsigned integer, not bool, so its width is fixed at 1 whatever the
    // compiler chooses for bool.
    std::uint8_t IsLast;
};

// Login answer. SystemName ends at 45 + 41 = 86, so two alignment bytes follow before FrontID at
// 88 and SessionID at 92. After MaxOrderRef (96 to 109), the four exchange times follow back to
// back, 9 bytes each, from 109 to 145.
struct CThostFtdcRspUserLoginField
{
    char TradingDay[9];
    char LoginTime[9];
    char BrokerID[11];
    char UserID[16];
    char SystemName[41];
    // Together with SessionID, read from the login answer; orders carry the same pair at 420 and
    // 424.
    std::int32_t FrontID;
    std::int32_t SessionID;
    char MaxOrderRef[13];
    char SHFETime[9];
    char DCETime[9];
    char CZCETime[9];
    char FFEXTime[9];
};

// Instrument (1125), laid out in full so that its size can be pinned at 232. ProductClass sits at
// 123, so three alignment bytes precede DeliveryYear at 124. The seven int32 fields then run to
// 152, where PriceTick starts already 8-aligned. The two margin ratios at 216 and 224 close the
// record at 232.
struct CThostFtdcInstrumentField
{
    char InstrumentID[31];
    char ExchangeID[9];
    char InstrumentName[21];
    char ExchangeInstID[31];
    char ProductID[31];
    // A single character. It is followed by 3 alignment bytes, which the DeliveryMonth check at
    // 128 relies on.
    char ProductClass;
    std::int32_t DeliveryYear;
    std::int32_t DeliveryMonth;
    std::int32_t MaxMarketOrderVolume;
    std::int32_t MinMarketOrderVolume;
    std::int32_t MaxLimitOrderVolume;
    std::int32_t MinLimitOrderVolume;
    // Contract size. It ends at 152, exactly where PriceTick must start, so no padding sits
    // between them.
    std::int32_t VolumeMultiple;
    // Price step. PriceIsRight and the price helpers in TThostControl work in units of this tick.
    double PriceTick;
    char CreateDate[9];
    char OpenDate[9];
    char ExpireDate[9];
    char StartDelivDate[9];
    char EndDelivDate[9];
    // Single character at 205. Three alignment bytes follow, so IsTrading sits at 208 and the two
    // position-type characters at 212 and 213. Two more bytes then align LongMarginRatio to 216.
    char InstLifePhase;
    std::int32_t IsTrading;
    char PositionType;
    char PositionDateType;
    double LongMarginRatio;
    double ShortMarginRatio;
};

// Order (1126): the published order record followed by the library's tail.
struct CThostFtdcOrderField
{
    char BrokerID[11];
    char InvestorID[13];
    char InstrumentID[31];
    char OrderRef[13];
    char UserID[16];
    // These two characters at 84 and 85 are followed directly by the two 5-character flag arrays.
    // The arrays end at 96, exactly where LimitPrice needs 8-byte alignment.
    char OrderPriceType;
    char Direction;
    // Five characters, NUL-terminated within the width. The order helpers fill and read the first
    // character.
    char CombOffsetFlag[5];
    char CombHedgeFlag[5];
    double LimitPrice;
    std::int32_t VolumeTotalOriginal;
    char TimeCondition;
    char GTDDate[9];
    // Sits at 118 because GTDDate covers 109 to 118. One alignment byte then puts MinVolume at
    // 120.
    char VolumeCondition;
    std::int32_t MinVolume;
    char ContingentCondition;
    // ContingentCondition at 124 is followed by 3 alignment bytes, so this double starts at 128.
    double StopPrice;
    char ForceCloseReason;
    std::int32_t IsAutoSuspend;
    // Runs from 144 to 165. Three alignment bytes bring RequestID to 168, and OrderLocalID then
    // ends at 185, where ExchangeID starts.
    char BusinessUnit[21];
    std::int32_t RequestID;
    char OrderLocalID[13];
    char ExchangeID[9];
    char ParticipantID[11];
    char ClientID[11];
    char ExchangeInstID[31];
    char TraderID[21];
    std::int32_t InstallID;
    char OrderSubmitStatus;
    std::int32_t NotifySequence;
    char TradingDay[9];
    std::int32_t SettlementID;
    // OrderSysID at 296 is the exchange-side identifier that ReqCancelOrderAction takes.
    char OrderSysID[21];
    char OrderSource;
    // OrderStatus at 318 and OrderType at 319 are adjacent characters, so VolumeTraded follows at
    // 320 without a gap.
    char OrderStatus;
    char OrderType;
    std::int32_t VolumeTraded;
    std::int32_t VolumeTotal;
    char InsertDate[9];
    char InsertTime[9];
    char ActiveTime[9];
    char SuspendTime[9];
    char UpdateTime[9];
    char CancelTime[9];
    char ActiveTraderID[21];
    char ClearingPartID[11];
    std::int32_t SequenceNo;
    std::int32_t FrontID;
    std::int32_t SessionID;
    char UserProductInfo[11];
    // StatusMsg at 439 is GBK text up to 81 bytes wide. It is the broker's or exchange's text for
    // the order's current state.
    char StatusMsg[81];
    std::int32_t UserForceClose;
    char ActiveUserID[16];
    std::int32_t BrokerOrderSeq;
    char RelativeOrderSysID[21];
    // Last published field, from 568 to 572. The four reserved bytes after it bring
    // FrozenCommission to 576, an 8-byte boundary.
    std::int32_t ZCETotalTradedVolume;
    // library tail
    char reserved0[4];
    double FrozenCommission;
    double FrozenMargin;
    // Skips 592 to 600, so TradeAvgPrice lands at 600.
    char reserved1[8];
    double TradeAvgPrice;
    // Skips 608 to 620, so ProductID lands at 620.
    char reserved2[12];
    // ProductID runs from 620 to 651. Alignment rounds the whole record up to 656, which is why
    // the size check below is a lower bound.
    char ProductID[31];
};

// Trade (1132): the published trade record followed by the library's tail.
struct CThostFtdcTradeField
{
    char BrokerID[11];
    char InvestorID[13];
    char InstrumentID[31];
    char OrderRef[13];
    char UserID[16];
    char ExchangeID[9];
    char TradeID[21];
    char Direction;
    char OrderSysID[21];
    char ParticipantID[11];
    char ClientID[11];
    // TradingRole at 158 and ExchangeInstID from 159 to 190 put OffsetFlag at 190 and HedgeFlag at
    // 191. Price then needs no padding at 192.
    char TradingRole;
    char ExchangeInstID[31];
    char OffsetFlag;
    char HedgeFlag;
    double Price;
    // Volume at 200 through 204. TradeDate follows at 204 and TradeTime at 213.
    std::int32_t Volume;
    char TradeDate[9];
    char TradeTime[9];
    char TradeType;
    char PriceSource;
    char TraderID[21];
    char OrderLocalID[13];
    char ClearingPartID[11];
    char BusinessUnit[21];
    std::int32_t SequenceNo;
    char TradingDay[9];
    std::int32_t SettlementID;
    std::int32_t BrokerOrderSeq;
    // At 316. The published trade record ends at 320 after 3 alignment bytes; the library's
    // Commission double starts there.
    char TradeSource;
    // library tail
    double Commission;
    // Skips 328 to 340, placing ProductID at 340 and AccountID at 371.
    char reserved0[12];
    char ProductID[31];
    // AccountID is 16 bytes wide here, not the 13 of CThostFtdcTradingAccountField, so copying
    // between the two must respect the narrower width.
    char AccountID[16];
};

// Failed cancel (1142).
struct CThostFtdcOrderActionField
{
    char BrokerID[11];
    char InvestorID[13];
    // OrderRef runs from 28 to 41. Three alignment bytes put RequestID at 44, and FrontID and
    // SessionID follow at 48 and 52.
    std::int32_t OrderActionRef;
    char OrderRef[13];
    std::int32_t RequestID;
    std::int32_t FrontID;
    std::int32_t SessionID;
    char ExchangeID[9];
    char OrderSysID[21];
    char ActionFlag;
    // ActionFlag at 86 is followed by 2 alignment bytes, so this double sits at 88.
    double LimitPrice;
    std::int32_t VolumeChange;
    char ActionDate[9];
    char ActionTime[9];
    char TraderID[21];
    std::int32_t InstallID;
    char OrderLocalID[13];
    char ActionLocalID[13];
    char ParticipantID[11];
    char ClientID[11];
    char BusinessUnit[21];
    char OrderActionStatus;
    char UserID[16];
    // StatusMsg is at 230. It is reached from ActionFlag at 86 through 2 alignment bytes at 86 to
    // 88 and one more before InstallID at 140; the character fields then run unbroken from 144 to
    // 230.
    char StatusMsg[81];
    char InstrumentID[31];
    // InstrumentID covers 311 to 342. These 63 bytes carry the library's data beyond the fields
    // read here.
    char reserved0[63];
};

// Position detail (1130) with the library's tail.
struct CThostFtdcInvestorPositionDetailField
{
    char InstrumentID[31];
    char BrokerID[11];
    char InvestorID[13];
    // HedgeFlag at 55 and Direction at 56 directly follow InvestorID's 13 bytes at 42 to 55.
    // OpenDate then starts unaligned at 57.
    char HedgeFlag;
    char Direction;
    char OpenDate[9];
    char TradeID[21];
    // TradeID ends at 87, so one alignment byte puts Volume at 88. OpenPrice follows at 96.
    std::int32_t Volume;
    double OpenPrice;
    char TradingDay[9];
    std::int32_t SettlementID;
    char TradeType;
    char CombInstrumentID[31];
    char ExchangeID[9];
    // ExchangeID ends at 161, so 7 alignment bytes put this first profit double at 168.
    double CloseProfitByDate;
    double CloseProfitByTrade;
    double PositionProfitByDate;
    double PositionProfitByTrade;
    double Margin;
    double ExchMargin;
    double MarginRateByMoney;
    double MarginRateByVolume;
    double LastSettlementPrice;
    double SettlementPrice;
    std::int32_t CloseVolume;
    // CloseAmount from 256 to 264 ends the published record. The library's ProductID follows at
    // 264 to 295, and the record rounds up to 296.
    double CloseAmount;
    // library tail
    char ProductID[31];
};

// Position summary (1131): the library's own record.
struct PositionSummaryField
{
    char InstrumentID[31];
    char Direction;
    char HedgeFlag;
    // ExchangeID is 11 bytes here, not the 9 of the published records. This is what brings
    // TotalPosition to 44 without padding.
    char ExchangeID[11];
    std::int32_t TotalPosition;
    std::int32_t TodayPosition;
    std::int32_t ClosableFirst;
    std::int32_t ClosableSecond;
    // Skips 60 to 64 after ClosableSecond, so the price doubles start at 64, 72 and 80.
    char reserved0[4];
    double LastPrice;
    double AveragePrice;
    double OpenPrice;
    // Skips 88 to 104. Together with reserved2 (112 to 128) and reserved3 (136 to 168), it spaces
    // Margin to 104, ExchangeMargin to 128 and PositionProfit to 168.
    char reserved1[16];
    double Margin;
    char reserved2[16];
    double ExchangeMargin;
    char reserved3[32];
    double PositionProfit;
    double CloseProfit;
    double TotalProfit;
    double LastSettlementPrice;
    // CloseVolume covers 200 to 204, and reserved4 then skips to 224, where ProductID starts.
    std::int32_t CloseVolume;
    char reserved4[20];
    char ProductID[31];
};

// Trade summary (1133): the library's own record.
struct TradeSummaryField
{
    char InstrumentID[31];
    char ExchangeID[9];
    char Direction;
    char OffsetFlag;
    // Direction at 40 and OffsetFlag at 41 are followed by these 6 bytes, covering 42 to 48, so
    // AveragePrice starts at 48.
    char reserved0[6];
    double AveragePrice;
    std::int32_t Volume;
    // Volume covers 56 to 60, and these 4 bytes align Commission to 64. reserved2 then skips 72 to
    // 80, where ProductID begins.
    char reserved1[4];
    double Commission;
    char reserved2[8];
    char ProductID[31];
    char AccountID[16];
    // HedgeFlag is the last byte at 127: ProductID (80 to 111) plus AccountID (111 to 127). The
    // record is 128 bytes long.
    char HedgeFlag;
};

// Trading account funds (1136) with the library's tail.
struct CThostFtdcTradingAccountField
{
    char BrokerID[11];
    // AccountID ends at 24, an 8-byte boundary, so the 21 doubles from PreMortgage through Reserve
    // run back to back from 24 to 192.
    char AccountID[13];
    double PreMortgage;
    double PreCredit;
    double PreDeposit;
    double PreBalance;
    double PreMargin;
    double InterestBase;
    double Interest;
    double Deposit;
    double Withdraw;
    double FrozenMargin;
    double FrozenCash;
    double FrozenCommission;
    double CurrMargin;
    double CashIn;
    double Commission;
    double CloseProfit;
    double PositionProfit;
    double Balance;
    double Available;
    double WithdrawQuota;
    double Reserve;
    // TradingDay covers 192 to 201. Three alignment bytes put SettlementID at 204, and Credit
    // resumes the doubles at 208.
    char TradingDay[9];
    std::int32_t SettlementID;
    double Credit;
    double Mortgage;
    double ExchangeMargin;
    double DeliveryMargin;
    double ExchangeDeliveryMargin;
    // library tail
    double StaticFund;
    double DynamicFund;
    double RiskRate;
    double ExchangeRiskRate;
    std::int32_t QueryPurpose; // 1: answer for the fund details window
    // Covers 284 to 304, giving the fixed size of 304 checked below.
    char reserved0[20];
};

// Combination position detail (1137).
struct CThostFtdcInvestorPositionCombineDetailField
{
    char TradingDay[9];
    char OpenDate[9];
    char ExchangeID[9];
    // ExchangeID ends at 27, so one alignment byte puts SettlementID at 28. BrokerID then starts
    // at 32 and InvestorID at 43.
    std::int32_t SettlementID;
    char BrokerID[11];
    char InvestorID[13];
    char ComTradeID[21];
    char TradeID[21];
    char InstrumentID[31];
    char HedgeFlag;
    char Direction;
    // Direction sits at 130, so one alignment byte puts TotalAmt at 132. The four doubles then
    // start at the 8-aligned 136.
    std::int32_t TotalAmt;
    double Margin;
    double ExchMargin;
    double MarginRateByMoney;
    double MarginRateByVolume;
    std::int32_t LegID;
    std::int32_t LegMultiple;
    // LegID and LegMultiple take 168 to 176, so CombInstrumentID begins at 176.
    char CombInstrumentID[31];
    std::int32_t TradeGroupID;
};

// Parked order (1138, 1140).
struct CThostFtdcParkedOrderField
{
    char BrokerID[11];
    char InvestorID[13];
    char InstrumentID[31];
    char OrderRef[13];
    char UserID[16];
    char OrderPriceType;
    char Direction;
    char CombOffsetFlag[5];
    char CombHedgeFlag[5];
    double LimitPrice;
    std::int32_t VolumeTotalOriginal;
    char TimeCondition;
    char GTDDate[9];
    char VolumeCondition;
    std::int32_t MinVolume;
    char ContingentCondition;
    double StopPrice;
    char ForceCloseReason;
    std::int32_t IsAutoSuspend;
    char BusinessUnit[21];
    // Same prefix as the order record up to BusinessUnit (144 to 165). From here it differs:
    // RequestID at 168 is followed by UserForceClose at 172, which puts ExchangeID at 176 rather
    // than 185.
    std::int32_t RequestID;
    std::int32_t UserForceClose;
    char ExchangeID[9];
    // ParkedOrderID covers 185 to 198. ReqRemoveParkedOrder takes this identifier.
    char ParkedOrderID[13];
    char UserType;
    // Status is at 199, right after UserType at 198, so ErrorID falls at 200 without padding.
    char Status;
    std::int32_t ErrorID;
    char ErrorMsg[81];
};

// Parked cancel (1139, 1141): not read by the terminal.
struct CThostFtdcParkedOrderActionField
{
    char BrokerID[11];
    char InvestorID[13];
    std::int32_t OrderActionRef;
    char OrderRef[13];
    std::int32_t RequestID;
    std::int32_t FrontID;
    std::int32_t SessionID;
    char ExchangeID[9];
    char OrderSysID[21];
    char ActionFlag;
    double LimitPrice;
    std::int32_t VolumeChange;
    // Same header as CThostFtdcOrderActionField up to VolumeChange. From here UserID, InstrumentID
    // and ParkedOrderActionID differ from that record, so the two cannot be read as each other.
    char UserID[16];
    char InstrumentID[31];
    char ParkedOrderActionID[13];
    char UserType;
    char Status;
    std::int32_t ErrorID;
    char ErrorMsg[81];
};

// Settlement confirmation (1127). Four character arrays totalling 11 + 13 + 9 + 9 = 42 bytes, with
// no padding.
struct CThostFtdcSettlementInfoConfirmField
{
    char BrokerID[11];
    char InvestorID[13];
    char ConfirmDate[9];
    char ConfirmTime[9];
};

// Contracted bank (1134), kept whole.
struct CThostFtdcContractBankField
{
    char BrokerID[11];
    char BankID[4];
    char BankBrchID[5];
    // Character fields only: 11 + 4 + 5 + 101 = 121 bytes, with no padding. This is what lets the
    // exact-size check below hold.
    char BankName[101];
};

// Investor (1144), kept whole.
struct CThostFtdcInvestorField
{
    char InvestorID[13];
    char BrokerID[11];
    char InvestorGroupID[13];
    char InvestorName[81];
    // InvestorName ends at 118, so this character is at 118 and the card number runs from 119 to
    // 170. Two alignment bytes precede IsActive at 172.
    char IdentifiedCardType;
    char IdentifiedCardNo[51];
    std::int32_t IsActive;
    char Telephone[41];
    char Address[101];
    char OpenDate[9];
    char Mobile[41];
    char CommModelID[13];
    // MarginModelID ends at 394, and int alignment rounds the record to the 396 checked below.
    char MarginModelID[13];
};

// Margin-monitor key (1162).
struct CThostFtdcCFMMCTradingAccountKeyField
{
    char BrokerID[11];
    char ParticipantID[11];
    char AccountID[13];
    // AccountID ends at 35, so one alignment byte puts KeyID at 36 and CurrentKey at 40.
    std::int32_t KeyID;
    char CurrentKey[21];
};

// Bank transfer result (1165, 1167).
struct CThostFtdcRspTransferField
{
    char TradeCode[7];
    char BankID[4];
    char BankBranchID[5];
    char BrokerID[11];
    // BrokerID ends at 27. These 42 bytes run to 69, where TradingDay begins; it ends at 78, and 2
    // alignment bytes put PlateSerial at 80.
    char reserved0[42];
    char TradingDay[9];
    std::int32_t PlateSerial;
    // Covers 84 to 278, placing AccountID at 278. reserved2 then skips from 291 to 336, where
    // FutureSerial sits.
    char reserved1[194];
    char AccountID[13];
    char reserved2[45];
    std::int32_t FutureSerial;
    char reserved3[21];
    // reserved3 covers 340 to 361, so CurrencyID runs from 361 to 365. Three alignment bytes bring
    // TradeAmount to 368.
    char CurrencyID[4];
    double TradeAmount;
    // Covers 376 to 700, so ErrorID lands at 700 and ErrorMsg at 704, as checked below.
    char reserved4[324];
    std::int32_t ErrorID;
    char ErrorMsg[81];
};

// Bank balance (1169).
struct CThostFtdcNotifyQueryAccountField
{
    char TradeCode[7];
    char BankID[4];
    // Covers 11 to 298, placing AccountID at 298.
    char reserved0[287];
    char AccountID[13];
    // Covers 311 to 526. Two alignment bytes then bring BankUseAmount to 528 and BankFetchAmount
    // to 536.
    char reserved1[215];
    double BankUseAmount;
    double BankFetchAmount;
    std::int32_t ErrorID;
    char ErrorMsg[81];
};

// Bank transfer serial (1170).
struct CThostFtdcTransferSerialField
{
    std::int32_t PlateSerial;
    char TradeDate[9];
    char TradingDay[9];
    char TradeTime[9];
    char TradeCode[7];
    // TradeCode ends at 38, so 2 alignment bytes put SessionID at 40 and BankID at 44.
    std::int32_t SessionID;
    char BankID[4];
    char BankBranchID[5];
    // A single character at 53, so BankAccount starts at 54 and BankSerial at 95.
    char BankAccType;
    char BankAccount[41];
    char BankSerial[13];
    char BrokerID[11];
    char BrokerBranchID[31];
    char FutureAccType;
    char AccountID[13];
    char InvestorID[13];
    // InvestorID ends at 177, so 3 alignment bytes put FutureSerial at 180. IdCardType then sits
    // at 184 and the card number at 185.
    std::int32_t FutureSerial;
    char IdCardType;
    char IdentifiedCardNo[51];
    char CurrencyID[4];
    // CurrencyID covers 236 to 240, so TradeAmount is already 8-aligned at 240. The fees follow at
    // 248 and 256, and AvailabilityFlag at 264.
    double TradeAmount;
    double CustFee;
    double BrokerFee;
    char AvailabilityFlag;
    char OperatorCode[17];
    char BankNewAccount[41];
    // BankNewAccount ends at 323, so one alignment byte puts ErrorID at 324.
    std::int32_t ErrorID;
    char ErrorMsg[81];
};

// Market data (1246 and getOneMarketData): owned by the library, never released.
struct CThostFtdcDepthMarketDataField
{
    char TradingDay[9];
    char InstrumentID[31];
    char ExchangeID[9];
    char ExchangeInstID[31];
    // The four text fields fill exactly 9 + 31 + 9 + 31 = 80 bytes, so the first double needs no
    // padding.
    double LastPrice;
    double PreSettlementPrice;
    double PreClosePrice;
    double PreOpenInterest;
    double OpenPrice;
    double HighestPrice;
    double LowestPrice;
    // Volume sits at 136 and is followed by 4 alignment bytes, so Turnover starts at 144.
    std::int32_t Volume;
    double Turnover;
    double OpenInterest;
    double ClosePrice;
    double SettlementPrice;
    // The limit prices sit at 176 and 184, read by getUpperLimitPrice and getLowerLimitPrice. Like
    // the other price fields, they can hold kNoValue.
    double UpperLimitPrice;
    double LowerLimitPrice;
    double PreDelta;
    double CurrDelta;
    char UpdateTime[9];
    // UpdateTime covers 208 to 217, and 3 alignment bytes put UpdateMillisec at 220. BidPrice1
    // then begins at 224.
    std::int32_t UpdateMillisec;
    double BidPrice1;
    // Each int32 volume is followed by 4 alignment bytes, so each price-and-volume pair takes 16
    // bytes. For example, BidPrice1 is at 224 and AskPrice1 at 240.
    std::int32_t BidVolume1;
    double AskPrice1;
    std::int32_t AskVolume1;
    double BidPrice2;
    std::int32_t BidVolume2;
    double AskPrice2;
    std::int32_t AskVolume2;
    double BidPrice3;
    std::int32_t BidVolume3;
    double AskPrice3;
    std::int32_t AskVolume3;
    double BidPrice4;
    std::int32_t BidVolume4;
    double AskPrice4;
    std::int32_t AskVolume4;
    double BidPrice5;
    std::int32_t BidVolume5;
    double AskPrice5;
    std::int32_t AskVolume5;
    double AveragePrice;
    char ActionDay[9];
};

// Exchange status (1163): the library's own record.
struct ExchangeStatusField
{
    std::int32_t ExchangeNo; // 1 SHFE, 2 CZCE, 3 DCE, 4 CFFEX
    // A single character at 4, right after the 4-byte ExchangeNo; alignment pads the record to 8
    // bytes.
    char TradingStatus;      // '2' and '3': continuous trading
};

// Settlement statement (1128), notice (1143) and fund password answer (1161) are one
// NUL-terminated text at offset 0 of the record.

// The library's marker for "no value" in price fields.
inline constexpr double kNoValue = 1.7e308;

// Compares offsetof with the expected byte offset. A mismatch stops the build with a message
// naming the type and field, for example "CThostFtdcOrderField::LimitPrice moved".
#define VELMORA_AT(type, field, offset)                                                            \
    static_assert(offsetof(type, field) == (offset), #type "::" #field " moved")
// sizeof on type::field is an unevaluated operand, so no object is needed. The check catches an
// array width changed without updating its neighbours' offsets.
#define VELMORA_WIDTH(type, field, width)                                                          \
    static_assert(sizeof(type::field) == (width), #type "::" #field " width")

// The envelope checks are written in terms of sizeof(void *), so the same lines hold for both
// pointer widths. With a 4-byte pointer they resolve to 0, 4, 8 and 92; with an 8-byte pointer
// they resolve to 0, 8, 12 and 96.
VELMORA_AT(MessageEnvelope, Data, 0);
VELMORA_AT(MessageEnvelope, ErrorID, sizeof(void *));
VELMORA_AT(MessageEnvelope, ErrorMsg, sizeof(void *) + 4);
VELMORA_AT(MessageEnvelope, IsLast, sizeof(void *) + 88);
VELMORA_WIDTH(MessageEnvelope, ErrorMsg, 81);

VELMORA_AT(CThostFtdcRspUserLoginField, FrontID, 88);
VELMORA_AT(CThostFtdcRspUserLoginField, SessionID, 92);
VELMORA_AT(CThostFtdcRspUserLoginField, SHFETime, 109);
VELMORA_AT(CThostFtdcRspUserLoginField, DCETime, 118);
VELMORA_AT(CThostFtdcRspUserLoginField, CZCETime, 127);
VELMORA_AT(CThostFtdcRspUserLoginField, FFEXTime, 136);
VELMORA_WIDTH(CThostFtdcRspUserLoginField, SHFETime, 9);
VELMORA_WIDTH(CThostFtdcRspUserLoginField, FFEXTime, 9);

// An exact size, because instrument records are laid out completely up to ShortMarginRatio.
static_assert(sizeof(CThostFtdcInstrumentField) == 232);
VELMORA_AT(CThostFtdcInstrumentField, InstrumentID, 0);
VELMORA_AT(CThostFtdcInstrumentField, ExchangeID, 31);
VELMORA_AT(CThostFtdcInstrumentField, InstrumentName, 40);
VELMORA_AT(CThostFtdcInstrumentField, ProductID, 92);
VELMORA_AT(CThostFtdcInstrumentField, ProductClass, 123);
VELMORA_AT(CThostFtdcInstrumentField, DeliveryMonth, 128);
VELMORA_AT(CThostFtdcInstrumentField, VolumeMultiple, 148);
VELMORA_AT(CThostFtdcInstrumentField, PriceTick, 152);
VELMORA_AT(CThostFtdcInstrumentField, OpenDate, 169);
VELMORA_AT(CThostFtdcInstrumentField, ExpireDate, 178);
VELMORA_AT(CThostFtdcInstrumentField, StartDelivDate, 187);
VELMORA_AT(CThostFtdcInstrumentField, EndDelivDate, 196);
VELMORA_WIDTH(CThostFtdcInstrumentField, InstrumentID, 31);
VELMORA_WIDTH(CThostFtdcInstrumentField, ExchangeID, 9);
VELMORA_WIDTH(CThostFtdcInstrumentField, InstrumentName, 21);
VELMORA_WIDTH(CThostFtdcInstrumentField, ProductID, 31);
VELMORA_WIDTH(CThostFtdcInstrumentField, OpenDate, 9);
VELMORA_WIDTH(CThostFtdcInstrumentField, ExpireDate, 9);
VELMORA_WIDTH(CThostFtdcInstrumentField, StartDelivDate, 9);
VELMORA_WIDTH(CThostFtdcInstrumentField, EndDelivDate, 9);

VELMORA_AT(CThostFtdcOrderField, InvestorID, 11);
VELMORA_AT(CThostFtdcOrderField, InstrumentID, 24);
VELMORA_AT(CThostFtdcOrderField, OrderRef, 55);
VELMORA_AT(CThostFtdcOrderField, UserID, 68);
VELMORA_AT(CThostFtdcOrderField, OrderPriceType, 84);
VELMORA_AT(CThostFtdcOrderField, Direction, 85);
VELMORA_AT(CThostFtdcOrderField, CombOffsetFlag, 86);
VELMORA_AT(CThostFtdcOrderField, CombHedgeFlag, 91);
VELMORA_AT(CThostFtdcOrderField, LimitPrice, 96);
VELMORA_AT(CThostFtdcOrderField, VolumeTotalOriginal, 104);
VELMORA_AT(CThostFtdcOrderField, TimeCondition, 108);
VELMORA_AT(CThostFtdcOrderField, VolumeCondition, 118);
VELMORA_AT(CThostFtdcOrderField, MinVolume, 120);
VELMORA_AT(CThostFtdcOrderField, ContingentCondition, 124);
VELMORA_AT(CThostFtdcOrderField, StopPrice, 128);
VELMORA_AT(CThostFtdcOrderField, ForceCloseReason, 136);
VELMORA_AT(CThostFtdcOrderField, ExchangeID, 185);
VELMORA_AT(CThostFtdcOrderField, TradingDay, 280);
VELMORA_AT(CThostFtdcOrderField, OrderSysID, 296);
VELMORA_AT(CThostFtdcOrderField, OrderStatus, 318);
VELMORA_AT(CThostFtdcOrderField, OrderType, 319);
VELMORA_AT(CThostFtdcOrderField, VolumeTraded, 320);
VELMORA_AT(CThostFtdcOrderField, VolumeTotal, 324);
VELMORA_AT(CThostFtdcOrderField, InsertDate, 328);
VELMORA_AT(CThostFtdcOrderField, InsertTime, 337);
VELMORA_AT(CThostFtdcOrderField, CancelTime, 373);
VELMORA_AT(CThostFtdcOrderField, SequenceNo, 416);
VELMORA_AT(CThostFtdcOrderField, FrontID, 420);
VELMORA_AT(CThostFtdcOrderField, SessionID, 424);
VELMORA_AT(CThostFtdcOrderField, StatusMsg, 439);
VELMORA_AT(CThostFtdcOrderField, ZCETotalTradedVolume, 568); // end of the published part: 572
VELMORA_AT(CThostFtdcOrderField, FrozenCommission, 576);
VELMORA_AT(CThostFtdcOrderField, FrozenMargin, 584);
VELMORA_AT(CThostFtdcOrderField, TradeAvgPrice, 600);
VELMORA_AT(CThostFtdcOrderField, ProductID, 620);
VELMORA_WIDTH(CThostFtdcOrderField, InvestorID, 13);
VELMORA_WIDTH(CThostFtdcOrderField, InstrumentID, 31);
VELMORA_WIDTH(CThostFtdcOrderField, OrderRef, 13);
VELMORA_WIDTH(CThostFtdcOrderField, UserID, 16);
VELMORA_WIDTH(CThostFtdcOrderField, CombOffsetFlag, 5);
VELMORA_WIDTH(CThostFtdcOrderField, CombHedgeFlag, 5);
VELMORA_WIDTH(CThostFtdcOrderField, ExchangeID, 9);
VELMORA_WIDTH(CThostFtdcOrderField, TradingDay, 9);
VELMORA_WIDTH(CThostFtdcOrderField, OrderSysID, 21);
VELMORA_WIDTH(CThostFtdcOrderField, InsertDate, 9);
VELMORA_WIDTH(CThostFtdcOrderField, InsertTime, 9);
VELMORA_WIDTH(CThostFtdcOrderField, CancelTime, 9);
VELMORA_WIDTH(CThostFtdcOrderField, StatusMsg, 81);
VELMORA_WIDTH(CThostFtdcOrderField, ProductID, 31);
// This is a lower bound, not an exact size: ProductID ends at 620 + 31 = 651, and 8-byte alignment
// rounds the struct up to 656.
static_assert(sizeof(CThostFtdcOrderField) >= 651);

VELMORA_AT(CThostFtdcTradeField, InvestorID, 11);
VELMORA_AT(CThostFtdcTradeField, InstrumentID, 24);
VELMORA_AT(CThostFtdcTradeField, UserID, 68);
VELMORA_AT(CThostFtdcTradeField, ExchangeID, 84);
VELMORA_AT(CThostFtdcTradeField, TradeID, 93);
VELMORA_AT(CThostFtdcTradeField, Direction, 114);
VELMORA_AT(CThostFtdcTradeField, OrderSysID, 115);
VELMORA_AT(CThostFtdcTradeField, OffsetFlag, 190);
VELMORA_AT(CThostFtdcTradeField, HedgeFlag, 191);
VELMORA_AT(CThostFtdcTradeField, Price, 192);
VELMORA_AT(CThostFtdcTradeField, Volume, 200);
VELMORA_AT(CThostFtdcTradeField, TradeTime, 213);
VELMORA_AT(CThostFtdcTradeField, SequenceNo, 292);
VELMORA_AT(CThostFtdcTradeField, TradeSource, 316); // end of the published part: 320
VELMORA_AT(CThostFtdcTradeField, Commission, 320);
VELMORA_AT(CThostFtdcTradeField, ProductID, 340);
VELMORA_AT(CThostFtdcTradeField, AccountID, 371);
VELMORA_WIDTH(CThostFtdcTradeField, InvestorID, 13);
VELMORA_WIDTH(CThostFtdcTradeField, InstrumentID, 31);
VELMORA_WIDTH(CThostFtdcTradeField, UserID, 16);
VELMORA_WIDTH(CThostFtdcTradeField, ExchangeID, 9);
VELMORA_WIDTH(CThostFtdcTradeField, TradeID, 21);
VELMORA_WIDTH(CThostFtdcTradeField, OrderSysID, 21);
VELMORA_WIDTH(CThostFtdcTradeField, TradeTime, 9);
VELMORA_WIDTH(CThostFtdcTradeField, ProductID, 31);
VELMORA_WIDTH(CThostFtdcTradeField, AccountID, 16);
// AccountID ends at 371 + 16 = 387. Alignment rounds the struct up to 392, so only the minimum is
// checked.
static_assert(sizeof(CThostFtdcTradeField) >= 387);

VELMORA_AT(CThostFtdcOrderActionField, FrontID, 48);
VELMORA_AT(CThostFtdcOrderActionField, SessionID, 52);
VELMORA_AT(CThostFtdcOrderActionField, StatusMsg, 230);
VELMORA_WIDTH(CThostFtdcOrderActionField, StatusMsg, 81);

VELMORA_AT(CThostFtdcInvestorPositionDetailField, InstrumentID, 0);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, HedgeFlag, 55);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, Direction, 56);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, OpenDate, 57);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, TradeID, 66);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, Volume, 88);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, OpenPrice, 96);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, TradeType, 120);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, CombInstrumentID, 121);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, ExchangeID, 152);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, CloseProfitByDate, 168);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, PositionProfitByDate, 184);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, Margin, 200);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, LastSettlementPrice, 232);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, CloseVolume, 248);
VELMORA_AT(CThostFtdcInvestorPositionDetailField, CloseAmount, 256); // published part ends at 264
VELMORA_AT(CThostFtdcInvestorPositionDetailField, ProductID, 264);
VELMORA_WIDTH(CThostFtdcInvestorPositionDetailField, InstrumentID, 31);
VELMORA_WIDTH(CThostFtdcInvestorPositionDetailField, OpenDate, 9);
VELMORA_WIDTH(CThostFtdcInvestorPositionDetailField, TradeID, 21);
VELMORA_WIDTH(CThostFtdcInvestorPositionDetailField, CombInstrumentID, 31);
VELMORA_WIDTH(CThostFtdcInvestorPositionDetailField, ExchangeID, 9);
VELMORA_WIDTH(CThostFtdcInvestorPositionDetailField, ProductID, 31);
// ProductID ends at 264 + 31 = 295, and the struct rounds up to 296.
static_assert(sizeof(CThostFtdcInvestorPositionDetailField) >= 295);

VELMORA_AT(PositionSummaryField, InstrumentID, 0);
VELMORA_AT(PositionSummaryField, Direction, 31);
VELMORA_AT(PositionSummaryField, HedgeFlag, 32);
VELMORA_AT(PositionSummaryField, ExchangeID, 33);
VELMORA_AT(PositionSummaryField, TotalPosition, 44);
VELMORA_AT(PositionSummaryField, TodayPosition, 48);
VELMORA_AT(PositionSummaryField, ClosableFirst, 52);
VELMORA_AT(PositionSummaryField, ClosableSecond, 56);
VELMORA_AT(PositionSummaryField, LastPrice, 64);
VELMORA_AT(PositionSummaryField, AveragePrice, 72);
VELMORA_AT(PositionSummaryField, OpenPrice, 80);
VELMORA_AT(PositionSummaryField, Margin, 104);
VELMORA_AT(PositionSummaryField, ExchangeMargin, 128);
VELMORA_AT(PositionSummaryField, PositionProfit, 168);
VELMORA_AT(PositionSummaryField, CloseProfit, 176);
VELMORA_AT(PositionSummaryField, TotalProfit, 184);
VELMORA_AT(PositionSummaryField, LastSettlementPrice, 192);
VELMORA_AT(PositionSummaryField, CloseVolume, 200);
VELMORA_AT(PositionSummaryField, ProductID, 224);
VELMORA_WIDTH(PositionSummaryField, InstrumentID, 31);
VELMORA_WIDTH(PositionSummaryField, ProductID, 31);

VELMORA_AT(TradeSummaryField, InstrumentID, 0);
VELMORA_AT(TradeSummaryField, ExchangeID, 31);
VELMORA_AT(TradeSummaryField, Direction, 40);
VELMORA_AT(TradeSummaryField, OffsetFlag, 41);
VELMORA_AT(TradeSummaryField, AveragePrice, 48);
VELMORA_AT(TradeSummaryField, Volume, 56);
VELMORA_AT(TradeSummaryField, Commission, 64);
VELMORA_AT(TradeSummaryField, ProductID, 80);
VELMORA_AT(TradeSummaryField, AccountID, 111);
VELMORA_AT(TradeSummaryField, HedgeFlag, 127);
VELMORA_WIDTH(TradeSummaryField, InstrumentID, 31);
VELMORA_WIDTH(TradeSummaryField, ExchangeID, 9);
VELMORA_WIDTH(TradeSummaryField, ProductID, 31);
VELMORA_WIDTH(TradeSummaryField, AccountID, 16);

// Exact, because the trailing reserved0 fills the record to the library's 304 bytes.
static_assert(sizeof(CThostFtdcTradingAccountField) == 304);
VELMORA_AT(CThostFtdcTradingAccountField, AccountID, 11);
VELMORA_AT(CThostFtdcTradingAccountField, PreMortgage, 24);
VELMORA_AT(CThostFtdcTradingAccountField, PreCredit, 32);
VELMORA_AT(CThostFtdcTradingAccountField, PreBalance, 48);
VELMORA_AT(CThostFtdcTradingAccountField, Deposit, 80);
VELMORA_AT(CThostFtdcTradingAccountField, Withdraw, 88);
VELMORA_AT(CThostFtdcTradingAccountField, FrozenMargin, 96);
VELMORA_AT(CThostFtdcTradingAccountField, FrozenCommission, 112);
VELMORA_AT(CThostFtdcTradingAccountField, CurrMargin, 120);
VELMORA_AT(CThostFtdcTradingAccountField, Commission, 136);
VELMORA_AT(CThostFtdcTradingAccountField, CloseProfit, 144);
VELMORA_AT(CThostFtdcTradingAccountField, PositionProfit, 152);
VELMORA_AT(CThostFtdcTradingAccountField, Available, 168);
VELMORA_AT(CThostFtdcTradingAccountField, WithdrawQuota, 176);
VELMORA_AT(CThostFtdcTradingAccountField, Credit, 208);
VELMORA_AT(CThostFtdcTradingAccountField, Mortgage, 216);
VELMORA_AT(CThostFtdcTradingAccountField, DeliveryMargin, 232);
VELMORA_AT(CThostFtdcTradingAccountField, StaticFund, 248);
VELMORA_AT(CThostFtdcTradingAccountField, DynamicFund, 256);
VELMORA_AT(CThostFtdcTradingAccountField, RiskRate, 264);
VELMORA_AT(CThostFtdcTradingAccountField, ExchangeRiskRate, 272);
VELMORA_AT(CThostFtdcTradingAccountField, QueryPurpose, 280);
VELMORA_WIDTH(CThostFtdcTradingAccountField, AccountID, 13);

VELMORA_AT(CThostFtdcInvestorPositionCombineDetailField, ExchangeID, 18);
VELMORA_AT(CThostFtdcInvestorPositionCombineDetailField, InvestorID, 43);
VELMORA_AT(CThostFtdcInvestorPositionCombineDetailField, TradeID, 77);
VELMORA_AT(CThostFtdcInvestorPositionCombineDetailField, InstrumentID, 98);
VELMORA_AT(CThostFtdcInvestorPositionCombineDetailField, HedgeFlag, 129);
VELMORA_AT(CThostFtdcInvestorPositionCombineDetailField, Direction, 130);
VELMORA_AT(CThostFtdcInvestorPositionCombineDetailField, TotalAmt, 132);
VELMORA_AT(CThostFtdcInvestorPositionCombineDetailField, CombInstrumentID, 176);
VELMORA_WIDTH(CThostFtdcInvestorPositionCombineDetailField, ExchangeID, 9);
VELMORA_WIDTH(CThostFtdcInvestorPositionCombineDetailField, InvestorID, 13);
VELMORA_WIDTH(CThostFtdcInvestorPositionCombineDetailField, TradeID, 21);
VELMORA_WIDTH(CThostFtdcInvestorPositionCombineDetailField, InstrumentID, 31);
VELMORA_WIDTH(CThostFtdcInvestorPositionCombineDetailField, CombInstrumentID, 31);

VELMORA_AT(CThostFtdcParkedOrderField, InvestorID, 11);
VELMORA_AT(CThostFtdcParkedOrderField, InstrumentID, 24);
VELMORA_AT(CThostFtdcParkedOrderField, Direction, 85);
VELMORA_AT(CThostFtdcParkedOrderField, CombOffsetFlag, 86);
VELMORA_AT(CThostFtdcParkedOrderField, CombHedgeFlag, 91);
VELMORA_AT(CThostFtdcParkedOrderField, LimitPrice, 96);
VELMORA_AT(CThostFtdcParkedOrderField, VolumeTotalOriginal, 104);
VELMORA_AT(CThostFtdcParkedOrderField, ExchangeID, 176);
VELMORA_AT(CThostFtdcParkedOrderField, ParkedOrderID, 185);
VELMORA_AT(CThostFtdcParkedOrderField, Status, 199);
VELMORA_WIDTH(CThostFtdcParkedOrderField, InvestorID, 13);
VELMORA_WIDTH(CThostFtdcParkedOrderField, InstrumentID, 31);
VELMORA_WIDTH(CThostFtdcParkedOrderField, ExchangeID, 9);
VELMORA_WIDTH(CThostFtdcParkedOrderField, ParkedOrderID, 13);

// Holds because every field is a character array, so no padding enters.
static_assert(sizeof(CThostFtdcContractBankField) == 121);
VELMORA_AT(CThostFtdcContractBankField, BankID, 11);
VELMORA_AT(CThostFtdcContractBankField, BankName, 20);
VELMORA_WIDTH(CThostFtdcContractBankField, BankID, 4);
VELMORA_WIDTH(CThostFtdcContractBankField, BankName, 101);

// Exact: 394 bytes of fields plus 2 bytes of int alignment.
static_assert(sizeof(CThostFtdcInvestorField) == 396);
VELMORA_AT(CThostFtdcInvestorField, InvestorName, 37);
VELMORA_WIDTH(CThostFtdcInvestorField, InvestorName, 81);

VELMORA_AT(CThostFtdcCFMMCTradingAccountKeyField, ParticipantID, 11);
VELMORA_AT(CThostFtdcCFMMCTradingAccountKeyField, AccountID, 22);
VELMORA_AT(CThostFtdcCFMMCTradingAccountKeyField, KeyID, 36);
VELMORA_AT(CThostFtdcCFMMCTradingAccountKeyField, CurrentKey, 40);
VELMORA_WIDTH(CThostFtdcCFMMCTradingAccountKeyField, ParticipantID, 11);
VELMORA_WIDTH(CThostFtdcCFMMCTradingAccountKeyField, AccountID, 13);
VELMORA_WIDTH(CThostFtdcCFMMCTradingAccountKeyField, CurrentKey, 21);

// The result's ErrorID and ErrorMsg are placed after 324 reserved bytes. A slip in any reserved
// width above shows up here.
VELMORA_AT(CThostFtdcRspTransferField, ErrorID, 700);
VELMORA_AT(CThostFtdcRspTransferField, ErrorMsg, 704);
VELMORA_WIDTH(CThostFtdcRspTransferField, ErrorMsg, 81);

VELMORA_AT(CThostFtdcNotifyQueryAccountField, BankUseAmount, 528);
VELMORA_AT(CThostFtdcNotifyQueryAccountField, BankFetchAmount, 536);

VELMORA_AT(CThostFtdcTransferSerialField, TradingDay, 13);
VELMORA_AT(CThostFtdcTransferSerialField, TradeTime, 22);
VELMORA_AT(CThostFtdcTransferSerialField, TradeCode, 31);
VELMORA_AT(CThostFtdcTransferSerialField, BankID, 44);
VELMORA_AT(CThostFtdcTransferSerialField, BankAccount, 54);
VELMORA_AT(CThostFtdcTransferSerialField, BankSerial, 95);
VELMORA_AT(CThostFtdcTransferSerialField, FutureSerial, 180);
VELMORA_AT(CThostFtdcTransferSerialField, IdentifiedCardNo, 185);
VELMORA_AT(CThostFtdcTransferSerialField, CurrencyID, 236);
VELMORA_AT(CThostFtdcTransferSerialField, TradeAmount, 240);
VELMORA_AT(CThostFtdcTransferSerialField, AvailabilityFlag, 264);
VELMORA_AT(CThostFtdcTransferSerialField, ErrorID, 324);
VELMORA_WIDTH(CThostFtdcTransferSerialField, TradingDay, 9);
VELMORA_WIDTH(CThostFtdcTransferSerialField, TradeTime, 9);
VELMORA_WIDTH(CThostFtdcTransferSerialField, TradeCode, 7);
VELMORA_WIDTH(CThostFtdcTransferSerialField, BankID, 4);
VELMORA_WIDTH(CThostFtdcTransferSerialField, BankAccount, 41);
VELMORA_WIDTH(CThostFtdcTransferSerialField, BankSerial, 13);
VELMORA_WIDTH(CThostFtdcTransferSerialField, IdentifiedCardNo, 51);
VELMORA_WIDTH(CThostFtdcTransferSerialField, CurrencyID, 4);

// InstrumentID at 9 confirms TradingDay's 9 bytes. The price checks at 80, 88, 112, 224 and 240
// confirm the paddings after Volume and UpdateMillisec.
VELMORA_AT(CThostFtdcDepthMarketDataField, InstrumentID, 9);
VELMORA_AT(CThostFtdcDepthMarketDataField, LastPrice, 80);
VELMORA_AT(CThostFtdcDepthMarketDataField, PreSettlementPrice, 88);
VELMORA_AT(CThostFtdcDepthMarketDataField, OpenPrice, 112);
VELMORA_AT(CThostFtdcDepthMarketDataField, BidPrice1, 224);
VELMORA_AT(CThostFtdcDepthMarketDataField, AskPrice1, 240);
VELMORA_WIDTH(CThostFtdcDepthMarketDataField, InstrumentID, 31);

// ExchangeNo at 0 and TradingStatus at 4 fix the record's two fields.
VELMORA_AT(ExchangeStatusField, ExchangeNo, 0);
VELMORA_AT(ExchangeStatusField, TradingStatus, 4);

#undef VELMORA_AT
#undef VELMORA_WIDTH

} // namespace velmora
