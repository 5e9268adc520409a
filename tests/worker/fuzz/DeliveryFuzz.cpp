// libFuzzer target: random delivery sequences at the library boundary.
//
// The input is decoded into deliveries as the trading library makes them (any kind, known and
// unknown accounts, envelopes with negative and positive ErrorID, records filled from the bytes:
// texts without a NUL, NaN, infinities, huge and negative numbers, extreme integers). They go in
// through the callback the library was given, and on through the delivery queues and the
// session worker into the record stores, the conditional orders, the instrument list, the quote
// board, the login sequence and the account services' readers, all wired as the terminal wires
// them. The main thread plays the GUI thread for the worker.
//
// Besides the sanitizers, the library side checks that every envelope is released exactly once,
// that nothing else is released, and that nothing is kept after its release (the memory is
// freed at once, so a later read is a use after free).
#include "app/InstrumentListConsumer.h"
#include "conditional/ParkedConditionConsumer.h"
#include "conditional/ParkedGridView.h"
#include "conditional/TEleParkedCondition.h"
#include "config/HomeFolder.h"
#include "config/Settings.h"
#include "core/CoreLoop.h"
#include "core/TickIntake.h"
#include "core/TickMailbox.h"
#include "gateway/EnvelopeReader.h"
#include "gateway/Gateway.h"
#include "gateway/GbkText.h"
#include "gateway/testing/FakeTraderApi.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "market/teleHangQing.h"
#include "records/AccountDirectory.h"
#include "records/RecordContext.h"
#include "records/RecordsConsumers.h"
#include "records/TEleAccountMoney.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"
#include "records/TEleTrade.h"
#include "records/TEleWeiTuo.h"
#include "services/BankAnswer.h"
#include "services/MarginMonitorUrl.h"
#include "services/PasswordChange.h"
#include "services/TransferSerialRows.h"
#include "session/LoginSequence.h"
#include "session/SessionContext.h"
#include "session/TAccount.h"
#include "session/worker/ConnectionState.h"
#include "session/worker/EventNoticeQueue.h"
#include "session/worker/ExchangeClocks.h"
#include "session/worker/ThdAccount.h"
#include "support/ParkedHostDouble.h"
#include "support/QuoteSources.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace velmora;

namespace {

// Reports a broken expectation on stderr and aborts the process, so libFuzzer keeps the input as a
// crash. The kind is printed as 0 when the failure is not tied to one delivery kind, as for the
// non-finite fund value in readBack.
[[noreturn]] void fail(const char *what, std::uint16_t kind = 0)
{
    std::fprintf(stderr, "delivery fuzz: %s (kind %u)\n", what, unsigned(kind));
    std::abort();
}

// --- The library side: envelopes made from the input and their releases ---

struct Allocation
{
    // The kind the envelope was delivered as. settle prints it when an envelope is still live at
    // the deadline, so a stuck delivery can be traced to its kind.
    std::uint16_t kind = 0;
    // The envelope, the record its Data may point at and the account id text live and die
    // together: destroying the Allocation frees all three, which is what makes any later read by
    // the terminal a use after free.
    std::unique_ptr<MessageEnvelope> envelope;
    std::unique_ptr<std::byte[]> record;
    std::unique_ptr<char[]> account;
};

// Owns every envelope handed out until FreeMessageData takes it back; the memory goes at once.
class Releases
{
public:
    // Registers a new envelope as live under its address. Taking the address out of the released
    // set first keeps the two books disjoint when the allocator hands out an address that belonged
    // to an envelope freed earlier in the same input.
    void handOut(Allocation allocation)
    {
        std::lock_guard lock(m_lock);
        void *key = allocation.envelope.get();
        m_released.erase(key);
        m_live.emplace(key, std::move(allocation));
    }

    // Installed as the table's FreeMessageData. A live address is moved out under the lock,
    // dropped from the live map and remembered as released. An address released before fails as a
    // double release; any other address, including a bare record or an account text, fails as
    // foreign.
    void release(void *message)
    {
        // Declared outside the locked block so that the three buffers are destroyed only when the
        // function returns, after the lock is dropped and the waiters are woken, never while other
        // threads wait on the mutex.
        Allocation gone;
        {
            std::lock_guard lock(m_lock);
            const auto found = m_live.find(message);
            if (found == m_live.end()) {
                if (m_released.count(message) != 0)
                    fail("an envelope was released twice");
                fail("FreeMessageData got something that is no envelope of the library");
            }
            gone = std::move(found->second);
            m_live.erase(found);
            m_released.insert(message);
        }
        // Wakes waitForNone in settle; the predicate there re-checks the live map, so a
        // notification with envelopes still live just sends it back to sleep.
        m_changed.notify_all();
        // `gone` frees the envelope, its record and the account id here.
    }

    // True when every envelope handed out has come back, waiting at most `timeout` for it.
    bool waitForNone(std::chrono::microseconds timeout)
    {
        // wait_for with a predicate tests it before sleeping, so the call returns true at once
        // when nothing is live, and a release that came before the wait began is not missed.
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, timeout, [this] { return m_live.empty(); });
    }

    std::size_t outstanding() const
    {
        std::lock_guard lock(m_lock);
        return m_live.size();
    }

    // The kind of whichever live envelope the hash map yields first, or 0 when none is live; only
    // used to label the failure message in settle.
    std::uint16_t anyOutstandingKind() const
    {
        std::lock_guard lock(m_lock);
        return m_live.empty() ? 0 : m_live.begin()->second.kind;
    }

    // Runs after each input once the terminal is gone. Clearing the live map frees any buffers
    // still held, and clearing the released set stops a reused address from the previous input
    // being reported as a second release.
    void reset()
    {
        std::lock_guard lock(m_lock);
        m_live.clear();
        m_released.clear();
    }

private:
    // Mutable so that the const readers outstanding and anyOutstandingKind can lock it.
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    // Envelope address to its allocation, for everything handed out and not yet released; release
    // looks an address up here first.
    std::unordered_map<void *, Allocation> m_live;
    // Addresses already released in this input, consulted only when an address is not live, to
    // tell a second release from a pointer the library never handed out.
    std::set<void *> m_released;
};

// The FreeMessageData slot takes a plain function pointer, so the lambda installed in
// LLVMFuzzerInitialize cannot capture anything and reaches the book through this global.
Releases *g_releases = nullptr;

// --- Field tables: where the fuzzer writes inside each record ---

enum class FieldType { Text, Char, Int, Double };

// One spot inside a record that writeField may overwrite: its byte offset from the record start,
// its width in bytes, and which of the four fill rules applies.
struct Field
{
    // Taken with offsetof, so a table entry stays correct for the record layout the header
    // declares.
    std::size_t offset;
    std::size_t width;
    FieldType type;
};

// The four macros build a Field from a record type and a member name. TEXT takes the member's full
// array width, CHAR one byte, INT four and DBL eight, the widths writeField copies for each type.
#define TEXT(T, f)                                                                                 \
    Field                                                                                          \
    {                                                                                              \
        offsetof(T, f), sizeof(T::f), FieldType::Text                                              \
    }
#define CHAR(T, f)                                                                                 \
    Field                                                                                          \
    {                                                                                              \
        offsetof(T, f), 1, FieldType::Char                                                         \
    }
#define INT(T, f)                                                                                  \
    Field                                                                                          \
    {                                                                                              \
        offsetof(T, f), 4, FieldType::Int                                                          \
    }
#define DBL(T, f)                                                                                  \
    Field                                                                                          \
    {                                                                                              \
        offsetof(T, f), 8, FieldType::Double                                                       \
    }

// Fields of an order the fuzzer may rewrite after fillOrder. deliver picks entries by index with
// repetition, so one record can have the same field rewritten several times, the last write
// winning.
const std::vector<Field> kOrderFields = {
    TEXT(CThostFtdcOrderField, InvestorID),     TEXT(CThostFtdcOrderField, InstrumentID),
    TEXT(CThostFtdcOrderField, OrderRef),       TEXT(CThostFtdcOrderField, UserID),
    CHAR(CThostFtdcOrderField, OrderPriceType), CHAR(CThostFtdcOrderField, Direction),
    TEXT(CThostFtdcOrderField, CombOffsetFlag), TEXT(CThostFtdcOrderField, CombHedgeFlag),
    DBL(CThostFtdcOrderField, LimitPrice),      INT(CThostFtdcOrderField, VolumeTotalOriginal),
    CHAR(CThostFtdcOrderField, TimeCondition),  CHAR(CThostFtdcOrderField, ContingentCondition),
    DBL(CThostFtdcOrderField, StopPrice),       TEXT(CThostFtdcOrderField, ExchangeID),
    TEXT(CThostFtdcOrderField, TradingDay),     TEXT(CThostFtdcOrderField, OrderSysID),
    CHAR(CThostFtdcOrderField, OrderStatus),    CHAR(CThostFtdcOrderField, OrderSubmitStatus),
    INT(CThostFtdcOrderField, VolumeTraded),    INT(CThostFtdcOrderField, VolumeTotal),
    TEXT(CThostFtdcOrderField, InsertDate),     TEXT(CThostFtdcOrderField, InsertTime),
    TEXT(CThostFtdcOrderField, CancelTime),     INT(CThostFtdcOrderField, SequenceNo),
    INT(CThostFtdcOrderField, FrontID),         INT(CThostFtdcOrderField, SessionID),
    TEXT(CThostFtdcOrderField, StatusMsg),      DBL(CThostFtdcOrderField, FrozenCommission),
    DBL(CThostFtdcOrderField, FrozenMargin),    DBL(CThostFtdcOrderField, TradeAvgPrice),
    TEXT(CThostFtdcOrderField, ProductID),      CHAR(CThostFtdcOrderField, OrderType),
};

// Trade fields, including the texts fillTrade uses to link a trade to its order and to the
// position detail.
const std::vector<Field> kTradeFields = {
    TEXT(CThostFtdcTradeField, InvestorID), TEXT(CThostFtdcTradeField, InstrumentID),
    TEXT(CThostFtdcTradeField, OrderRef),   TEXT(CThostFtdcTradeField, ExchangeID),
    TEXT(CThostFtdcTradeField, TradeID),    CHAR(CThostFtdcTradeField, Direction),
    TEXT(CThostFtdcTradeField, OrderSysID), CHAR(CThostFtdcTradeField, OffsetFlag),
    CHAR(CThostFtdcTradeField, HedgeFlag),  DBL(CThostFtdcTradeField, Price),
    INT(CThostFtdcTradeField, Volume),      TEXT(CThostFtdcTradeField, TradeDate),
    TEXT(CThostFtdcTradeField, TradeTime),  INT(CThostFtdcTradeField, SequenceNo),
    DBL(CThostFtdcTradeField, Commission),  TEXT(CThostFtdcTradeField, ProductID),
    TEXT(CThostFtdcTradeField, AccountID),  TEXT(CThostFtdcTradeField, TradingDay),
};

// Order action fields; FrontID and SessionID here can be set to any int, breaking or keeping the
// match with the login reply.
const std::vector<Field> kOrderActionFields = {
    TEXT(CThostFtdcOrderActionField, InvestorID),
    INT(CThostFtdcOrderActionField, FrontID),
    INT(CThostFtdcOrderActionField, SessionID),
    TEXT(CThostFtdcOrderActionField, OrderRef),
    TEXT(CThostFtdcOrderActionField, ExchangeID),
    TEXT(CThostFtdcOrderActionField, OrderSysID),
    DBL(CThostFtdcOrderActionField, LimitPrice),
    TEXT(CThostFtdcOrderActionField, StatusMsg),
    TEXT(CThostFtdcOrderActionField, InstrumentID),
    CHAR(CThostFtdcOrderActionField, OrderActionStatus),
};

// Position detail fields; Volume, CloseVolume and the prices can take extreme ints and any double
// bit pattern.
const std::vector<Field> kPositionDetailFields = {
    TEXT(CThostFtdcInvestorPositionDetailField, InstrumentID),
    TEXT(CThostFtdcInvestorPositionDetailField, InvestorID),
    CHAR(CThostFtdcInvestorPositionDetailField, HedgeFlag),
    CHAR(CThostFtdcInvestorPositionDetailField, Direction),
    TEXT(CThostFtdcInvestorPositionDetailField, OpenDate),
    TEXT(CThostFtdcInvestorPositionDetailField, TradeID),
    INT(CThostFtdcInvestorPositionDetailField, Volume),
    DBL(CThostFtdcInvestorPositionDetailField, OpenPrice),
    CHAR(CThostFtdcInvestorPositionDetailField, TradeType),
    TEXT(CThostFtdcInvestorPositionDetailField, CombInstrumentID),
    TEXT(CThostFtdcInvestorPositionDetailField, ExchangeID),
    DBL(CThostFtdcInvestorPositionDetailField, CloseProfitByDate),
    DBL(CThostFtdcInvestorPositionDetailField, PositionProfitByDate),
    DBL(CThostFtdcInvestorPositionDetailField, Margin),
    DBL(CThostFtdcInvestorPositionDetailField, LastSettlementPrice),
    INT(CThostFtdcInvestorPositionDetailField, CloseVolume),
    DBL(CThostFtdcInvestorPositionDetailField, CloseAmount),
    TEXT(CThostFtdcInvestorPositionDetailField, ProductID),
};

// Position summary fields, including the closable volumes and the profits.
const std::vector<Field> kPositionSummaryFields = {
    TEXT(PositionSummaryField, InstrumentID),       CHAR(PositionSummaryField, Direction),
    CHAR(PositionSummaryField, HedgeFlag),          TEXT(PositionSummaryField, ExchangeID),
    INT(PositionSummaryField, TotalPosition),       INT(PositionSummaryField, TodayPosition),
    INT(PositionSummaryField, ClosableFirst),       INT(PositionSummaryField, ClosableSecond),
    DBL(PositionSummaryField, LastPrice),           DBL(PositionSummaryField, AveragePrice),
    DBL(PositionSummaryField, OpenPrice),           DBL(PositionSummaryField, Margin),
    DBL(PositionSummaryField, ExchangeMargin),      DBL(PositionSummaryField, PositionProfit),
    DBL(PositionSummaryField, CloseProfit),         DBL(PositionSummaryField, TotalProfit),
    DBL(PositionSummaryField, LastSettlementPrice), INT(PositionSummaryField, CloseVolume),
    TEXT(PositionSummaryField, ProductID),
};

// Trade summary fields, where AveragePrice and Volume come from the input as well.
const std::vector<Field> kTradeSummaryFields = {
    TEXT(TradeSummaryField, InstrumentID), TEXT(TradeSummaryField, ExchangeID),
    CHAR(TradeSummaryField, Direction),    CHAR(TradeSummaryField, OffsetFlag),
    DBL(TradeSummaryField, AveragePrice),  INT(TradeSummaryField, Volume),
    DBL(TradeSummaryField, Commission),    TEXT(TradeSummaryField, ProductID),
    TEXT(TradeSummaryField, AccountID),    CHAR(TradeSummaryField, HedgeFlag),
};

// Funds fields. readBack fails the input when FundValue for any listed account is not finite, so
// NaNs and infinities written here check that the funds store keeps them out of the figures it
// serves.
const std::vector<Field> kFundsFields = {
    TEXT(CThostFtdcTradingAccountField, AccountID),
    DBL(CThostFtdcTradingAccountField, PreBalance),
    DBL(CThostFtdcTradingAccountField, PreCredit),
    DBL(CThostFtdcTradingAccountField, PreMortgage),
    DBL(CThostFtdcTradingAccountField, Deposit),
    DBL(CThostFtdcTradingAccountField, Withdraw),
    DBL(CThostFtdcTradingAccountField, FrozenMargin),
    DBL(CThostFtdcTradingAccountField, FrozenCash),
    DBL(CThostFtdcTradingAccountField, FrozenCommission),
    DBL(CThostFtdcTradingAccountField, CurrMargin),
    DBL(CThostFtdcTradingAccountField, Commission),
    DBL(CThostFtdcTradingAccountField, CloseProfit),
    DBL(CThostFtdcTradingAccountField, PositionProfit),
    DBL(CThostFtdcTradingAccountField, Balance),
    DBL(CThostFtdcTradingAccountField, Available),
    DBL(CThostFtdcTradingAccountField, WithdrawQuota),
    DBL(CThostFtdcTradingAccountField, Credit),
    DBL(CThostFtdcTradingAccountField, Mortgage),
    DBL(CThostFtdcTradingAccountField, DeliveryMargin),
    DBL(CThostFtdcTradingAccountField, StaticFund),
    DBL(CThostFtdcTradingAccountField, DynamicFund),
    DBL(CThostFtdcTradingAccountField, RiskRate),
    DBL(CThostFtdcTradingAccountField, ExchangeRiskRate),
    INT(CThostFtdcTradingAccountField, QueryPurpose),
};

const std::vector<Field> kCombinationFields = {
    TEXT(CThostFtdcInvestorPositionCombineDetailField, ExchangeID),
    TEXT(CThostFtdcInvestorPositionCombineDetailField, InvestorID),
    TEXT(CThostFtdcInvestorPositionCombineDetailField, ComTradeID),
    TEXT(CThostFtdcInvestorPositionCombineDetailField, TradeID),
    TEXT(CThostFtdcInvestorPositionCombineDetailField, InstrumentID),
    CHAR(CThostFtdcInvestorPositionCombineDetailField, HedgeFlag),
    CHAR(CThostFtdcInvestorPositionCombineDetailField, Direction),
    INT(CThostFtdcInvestorPositionCombineDetailField, TotalAmt),
    DBL(CThostFtdcInvestorPositionCombineDetailField, Margin),
    INT(CThostFtdcInvestorPositionCombineDetailField, LegID),
    INT(CThostFtdcInvestorPositionCombineDetailField, LegMultiple),
    TEXT(CThostFtdcInvestorPositionCombineDetailField, CombInstrumentID),
};

// Parked order fields, used by both the parked order answer and its push; ErrorID and ErrorMsg sit
// inside the record itself.
const std::vector<Field> kParkedOrderFields = {
    TEXT(CThostFtdcParkedOrderField, InvestorID),
    TEXT(CThostFtdcParkedOrderField, InstrumentID),
    CHAR(CThostFtdcParkedOrderField, Direction),
    TEXT(CThostFtdcParkedOrderField, CombOffsetFlag),
    TEXT(CThostFtdcParkedOrderField, CombHedgeFlag),
    DBL(CThostFtdcParkedOrderField, LimitPrice),
    INT(CThostFtdcParkedOrderField, VolumeTotalOriginal),
    CHAR(CThostFtdcParkedOrderField, ContingentCondition),
    DBL(CThostFtdcParkedOrderField, StopPrice),
    TEXT(CThostFtdcParkedOrderField, ExchangeID),
    TEXT(CThostFtdcParkedOrderField, ParkedOrderID),
    CHAR(CThostFtdcParkedOrderField, Status),
    INT(CThostFtdcParkedOrderField, ErrorID),
    TEXT(CThostFtdcParkedOrderField, ErrorMsg),
    CHAR(CThostFtdcParkedOrderField, OrderPriceType),
};

// Instrument fields; PriceTick and VolumeMultiple can become zero, negative, NaN or infinite.
const std::vector<Field> kInstrumentFields = {
    TEXT(CThostFtdcInstrumentField, InstrumentID),
    TEXT(CThostFtdcInstrumentField, ExchangeID),
    TEXT(CThostFtdcInstrumentField, InstrumentName),
    TEXT(CThostFtdcInstrumentField, ProductID),
    CHAR(CThostFtdcInstrumentField, ProductClass),
    INT(CThostFtdcInstrumentField, DeliveryMonth),
    INT(CThostFtdcInstrumentField, VolumeMultiple),
    DBL(CThostFtdcInstrumentField, PriceTick),
    TEXT(CThostFtdcInstrumentField, OpenDate),
    TEXT(CThostFtdcInstrumentField, ExpireDate),
    TEXT(CThostFtdcInstrumentField, StartDelivDate),
    TEXT(CThostFtdcInstrumentField, EndDelivDate),
    DBL(CThostFtdcInstrumentField, LongMarginRatio),
    DBL(CThostFtdcInstrumentField, ShortMarginRatio),
    INT(CThostFtdcInstrumentField, MaxLimitOrderVolume),
};

// Login reply fields, including the four exchange time texts the clocks keep and the FrontID and
// SessionID the other templates share.
const std::vector<Field> kLoginFields = {
    TEXT(CThostFtdcRspUserLoginField, TradingDay),  TEXT(CThostFtdcRspUserLoginField, LoginTime),
    INT(CThostFtdcRspUserLoginField, FrontID),      INT(CThostFtdcRspUserLoginField, SessionID),
    TEXT(CThostFtdcRspUserLoginField, MaxOrderRef), TEXT(CThostFtdcRspUserLoginField, SHFETime),
    TEXT(CThostFtdcRspUserLoginField, DCETime),     TEXT(CThostFtdcRspUserLoginField, CZCETime),
    TEXT(CThostFtdcRspUserLoginField, FFEXTime),
};

const std::vector<Field> kBankFields = {
    TEXT(CThostFtdcContractBankField, BrokerID),
    TEXT(CThostFtdcContractBankField, BankID),
    TEXT(CThostFtdcContractBankField, BankBrchID),
    TEXT(CThostFtdcContractBankField, BankName),
};

const std::vector<Field> kInvestorFields = {
    TEXT(CThostFtdcInvestorField, InvestorID),
    TEXT(CThostFtdcInvestorField, InvestorName),
};

const std::vector<Field> kKeyFields = {
    TEXT(CThostFtdcCFMMCTradingAccountKeyField, ParticipantID),
    TEXT(CThostFtdcCFMMCTradingAccountKeyField, AccountID),
    INT(CThostFtdcCFMMCTradingAccountKeyField, KeyID),
    TEXT(CThostFtdcCFMMCTradingAccountKeyField, CurrentKey),
};

// ExchangeNo is written as an INT, so the status can name any 32-bit exchange number, not just the
// ones the terminal lists.
const std::vector<Field> kExchangeStatusFields = {
    INT(ExchangeStatusField, ExchangeNo),
    CHAR(ExchangeStatusField, TradingStatus),
};

// Transfer answers carry their own ErrorID and ErrorMsg inside the record, apart from the
// envelope's, so the two can disagree.
const std::vector<Field> kTransferFields = {
    TEXT(CThostFtdcRspTransferField, TradeCode),  TEXT(CThostFtdcRspTransferField, BankID),
    TEXT(CThostFtdcRspTransferField, AccountID),  INT(CThostFtdcRspTransferField, FutureSerial),
    TEXT(CThostFtdcRspTransferField, CurrencyID), DBL(CThostFtdcRspTransferField, TradeAmount),
    INT(CThostFtdcRspTransferField, ErrorID),     TEXT(CThostFtdcRspTransferField, ErrorMsg),
};

// Bank balance answers, again with an ErrorID and ErrorMsg of their own.
const std::vector<Field> kBankBalanceFields = {
    TEXT(CThostFtdcNotifyQueryAccountField, BankID),
    TEXT(CThostFtdcNotifyQueryAccountField, AccountID),
    DBL(CThostFtdcNotifyQueryAccountField, BankUseAmount),
    DBL(CThostFtdcNotifyQueryAccountField, BankFetchAmount),
    INT(CThostFtdcNotifyQueryAccountField, ErrorID),
    TEXT(CThostFtdcNotifyQueryAccountField, ErrorMsg),
};

// Transfer serial rows, fed to TransferSerialRows::row by the handler set in wireStores.
const std::vector<Field> kSerialFields = {
    INT(CThostFtdcTransferSerialField, PlateSerial),
    TEXT(CThostFtdcTransferSerialField, TradeDate),
    TEXT(CThostFtdcTransferSerialField, TradeTime),
    TEXT(CThostFtdcTransferSerialField, TradeCode),
    TEXT(CThostFtdcTransferSerialField, BankID),
    TEXT(CThostFtdcTransferSerialField, BankAccount),
    TEXT(CThostFtdcTransferSerialField, AccountID),
    INT(CThostFtdcTransferSerialField, FutureSerial),
    TEXT(CThostFtdcTransferSerialField, CurrencyID),
    DBL(CThostFtdcTransferSerialField, TradeAmount),
    CHAR(CThostFtdcTransferSerialField, AvailabilityFlag),
    INT(CThostFtdcTransferSerialField, ErrorID),
    TEXT(CThostFtdcTransferSerialField, ErrorMsg),
};

// Market data fields. These records are handed over without an envelope; see the KindMarketData
// branch in deliver.
const std::vector<Field> kMarketDataFields = {
    TEXT(CThostFtdcDepthMarketDataField, InstrumentID),
    TEXT(CThostFtdcDepthMarketDataField, ExchangeID),
    DBL(CThostFtdcDepthMarketDataField, LastPrice),
    DBL(CThostFtdcDepthMarketDataField, PreSettlementPrice),
    DBL(CThostFtdcDepthMarketDataField, PreClosePrice),
    DBL(CThostFtdcDepthMarketDataField, OpenPrice),
    DBL(CThostFtdcDepthMarketDataField, HighestPrice),
    DBL(CThostFtdcDepthMarketDataField, LowestPrice),
    INT(CThostFtdcDepthMarketDataField, Volume),
    DBL(CThostFtdcDepthMarketDataField, Turnover),
    DBL(CThostFtdcDepthMarketDataField, OpenInterest),
    DBL(CThostFtdcDepthMarketDataField, UpperLimitPrice),
    DBL(CThostFtdcDepthMarketDataField, LowerLimitPrice),
    TEXT(CThostFtdcDepthMarketDataField, UpdateTime),
    INT(CThostFtdcDepthMarketDataField, UpdateMillisec),
    DBL(CThostFtdcDepthMarketDataField, BidPrice1),
    INT(CThostFtdcDepthMarketDataField, BidVolume1),
    DBL(CThostFtdcDepthMarketDataField, AskPrice1),
    INT(CThostFtdcDepthMarketDataField, AskVolume1),
    DBL(CThostFtdcDepthMarketDataField, AveragePrice),
    DBL(CThostFtdcDepthMarketDataField, PreOpenInterest),
};

#undef TEXT
#undef CHAR
#undef INT
#undef DBL

// Texts the terminal knows, so that records meet each other and the stores' keys.
const char *const kWords[] = {
    "7001",
    "7002",
    "7003",
    "9999",
    "rb2505",
    "IF2501",
    "cu2506",
    "SHFE",
    "CFFEX",
    "DCE",
    "CZCE",
    "rb",
    "IF",
    "cu",
    "1",
    "2",
    " 11",
    " 12",
    "900",
    "901",
    "09:30:00",
    "14:59:59",
    "23:59:60",
    "20250106",
    "20251301",
    "0",
    "3",
    "",
    "\xc9\xcf\xc6\xda\xcb\xf9",
    "\xb3\xc9\xbd\xbb",
    "\x81",
    "\xff\xfe",
    "IF2501&IF2502",
    "SP rb2505&rb2510",
};

// Picked for half the Double writes: zeros of both signs, plain prices, kNoValue and its negation,
// the largest, lowest, smallest normal and smallest denormal doubles, NaNs of both signs,
// infinities, and 2^63 and 2^31, which sit one past the 64-bit and 32-bit signed integer ranges.
const double kDoubles[] = {
    0.0,
    -0.0,
    1.0,
    0.2,
    3500.0,
    3600.0,
    -3500.0,
    kNoValue,
    -kNoValue,
    std::numeric_limits<double>::max(),
    std::numeric_limits<double>::lowest(),
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    1e15,
    -1e15,
    9.2233720368547758e18,
    2147483648.0,
};

// Picked for half the Int writes: small counts, -1, the two int32 limits and a million.
const std::int32_t kInts[] = {
    0,
    1,
    2,
    3,
    -1,
    42,
    500,
    501,
    std::numeric_limits<std::int32_t>::max(),
    std::numeric_limits<std::int32_t>::min(),
    1000000,
};

// Digits, letters, a space, a control byte and a high byte. The array also holds the string's
// terminating NUL, so PickValueInArray can yield a NUL too.
const char kChars[] = "0123456789abcdefABCDEFGHIJKLMNOPQRSTUVWXYZ \x01\xff";

// Overwrites one field of a record from the input. Every branch draws from the provider, so one
// input always rewrites the same fields the same way. Text fields are zeroed first and then get a
// known word, an unterminated fill, a short raw text, or nothing.
void writeField(std::byte *record, const Field &field, FuzzedDataProvider &in)
{
    char *at = reinterpret_cast<char *>(record) + field.offset;
    switch (field.type) {
    case FieldType::Text: {
        std::memset(at, 0, field.width);
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: { // a known word, cut to the field when longer
            const char *word = in.PickValueInArray(kWords);
            // width - 1 leaves at least the last byte as the NUL from the memset: a 16-byte word
            // into a 9-byte field copies 8 bytes and stays terminated.
            std::memcpy(at, word, std::min(std::strlen(word), field.width - 1));
            break;
        }
        case 1: { // the field filled to the brim, no NUL
            // The provider may return fewer bytes when the input runs low; the 'X' padding keeps
            // the field unterminated even then, e.g. a 13-byte field with 5 bytes left gets those
            // 5 and then 8 'X'.
            const std::string bytes = in.ConsumeBytesAsString(field.width);
            std::memcpy(at, bytes.data(), bytes.size());
            if (bytes.size() < field.width)
                std::memset(at + bytes.size(), 'X', field.width - bytes.size());
            break;
        }
        case 2: { // a short raw text
            // The length ranges from 0 to the full width, so this text can still end without a
            // NUL; a shorter one keeps the zeroes behind it, and raw bytes may hold NULs of their
            // own.
            const std::string bytes =
                in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, field.width));
            std::memcpy(at, bytes.data(), bytes.size());
            break;
        }
        default: // empty
            break;
        }
        break;
    }
    case FieldType::Char:
        *at = in.ConsumeBool() ? in.PickValueInArray(kChars) : in.ConsumeIntegral<char>();
        break;
    case FieldType::Int: {
        const std::int32_t value =
            in.ConsumeBool() ? in.PickValueInArray(kInts) : in.ConsumeIntegral<std::int32_t>();
        std::memcpy(at, &value, sizeof value);
        break;
    }
    case FieldType::Double: {
        double value;
        if (in.ConsumeBool()) {
            value = in.PickValueInArray(kDoubles);
        } else {
            // Any 64-bit pattern as a double, so every exponent, signalling NaNs and denormals can
            // occur; memcpy does the reinterpretation without type punning through a pointer.
            const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
            std::memcpy(&value, &bits, sizeof value);
        }
        // memcpy rather than a typed store, since the offset inside the raw buffer carries no
        // alignment promise of its own.
        std::memcpy(at, &value, sizeof value);
        break;
    }
    }
}

// Copies a C string into a fixed char array, zero-filling the rest and cutting the text to N - 1
// bytes, so the array ends in a NUL; the templates rely on this before the fuzzer damages any
// field.
template<std::size_t N>
void put(char (&field)[N], const char *text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

// --- Record templates: plausible records the fields above are then written into ---

struct KindShape
{
    // The delivery kind this shape serves; deliverUnknownKind looks it up by this value.
    std::uint16_t kind;
    // A fixed size gives a buffer of exactly that many bytes, zeroed and then filled; with 0 the
    // buffer is sized to the input text plus its NUL.
    std::size_t size; // record size; 0: a NUL-terminated text record
    // Fields the fuzzer may rewrite. An empty table means the template stays as filled or raw
    // input bytes overwrite its start; nullptr marks a kind delivered with no message at all.
    const std::vector<Field> *fields;
    // Writes a plausible record into the zeroed buffer before any field is damaged. It receives
    // the delivering account's id, or an empty text when the delivery has none.
    void (*fill)(std::byte *record, const char *account);
};

// Views the raw buffer as one record type; every shape whose fill uses it has a buffer of exactly
// sizeof that record.
template<class Record>
Record &as(std::byte *record)
{
    return *reinterpret_cast<Record *>(record);
}

// An order on rb2505 for the delivering account. FrontID 1 and SessionID 42 match fillLogin and
// fillOrderAction, and OrderRef "1" and OrderSysID " 11" match the trade and action templates, so
// these records meet in the stores unless the fuzzer rewrites those fields.
void fillOrder(std::byte *r, const char *account)
{
    auto &o = as<CThostFtdcOrderField>(r);
    put(o.InvestorID, account);
    put(o.InstrumentID, "rb2505");
    put(o.ExchangeID, "SHFE");
    put(o.OrderRef, "1");
    put(o.OrderSysID, " 11");
    put(o.ProductID, "rb");
    o.Direction = '0';
    o.CombOffsetFlag[0] = '0';
    o.CombHedgeFlag[0] = '1';
    o.ContingentCondition = '1';
    o.OrderPriceType = '2';
    o.OrderStatus = '3';
    o.OrderSubmitStatus = '0';
    o.VolumeTotalOriginal = 2;
    o.VolumeTotal = 2;
    o.LimitPrice = 3500;
    o.FrontID = 1;
    o.SessionID = 42;
    put(o.InsertTime, "09:30:00");
}

// A trade against the templated order through OrderRef "1" and OrderSysID " 11"; TradeID "900" is
// shared with the position detail and combination templates, and both InvestorID and AccountID
// carry the delivering account.
void fillTrade(std::byte *r, const char *account)
{
    auto &t = as<CThostFtdcTradeField>(r);
    put(t.InvestorID, account);
    put(t.AccountID, account);
    put(t.InstrumentID, "rb2505");
    put(t.ExchangeID, "SHFE");
    put(t.ProductID, "rb");
    put(t.TradeID, "900");
    put(t.OrderSysID, " 11");
    put(t.OrderRef, "1");
    put(t.TradeTime, "09:30:01");
    t.Direction = '0';
    t.OffsetFlag = '0';
    t.HedgeFlag = '1';
    t.Price = 3500;
    t.Volume = 1;
}

// An action on the templated order, found through the same FrontID, SessionID, OrderRef and
// OrderSysID.
void fillOrderAction(std::byte *r, const char *account)
{
    auto &a = as<CThostFtdcOrderActionField>(r);
    put(a.InvestorID, account);
    put(a.OrderRef, "1");
    put(a.ExchangeID, "SHFE");
    put(a.OrderSysID, " 11");
    put(a.InstrumentID, "rb2505");
    a.FrontID = 1;
    a.SessionID = 42;
}

// One open long lot on rb2505, opened by trade "900" at 3500.
void fillPositionDetail(std::byte *r, const char *account)
{
    auto &p = as<CThostFtdcInvestorPositionDetailField>(r);
    put(p.InstrumentID, "rb2505");
    put(p.InvestorID, account);
    put(p.ExchangeID, "SHFE");
    put(p.ProductID, "rb");
    put(p.TradeID, "900");
    put(p.OpenDate, "20250106");
    p.HedgeFlag = '1';
    p.Direction = '0';
    p.Volume = 1;
    p.OpenPrice = 3500;
}

// A position summary of 2 lots, 1 of them today, each part closable by 1; the record has no
// account field, so the account argument goes unused.
void fillPositionSummary(std::byte *r, const char *)
{
    auto &p = as<PositionSummaryField>(r);
    put(p.InstrumentID, "rb2505");
    put(p.ExchangeID, "SHFE");
    put(p.ProductID, "rb");
    p.Direction = '0';
    p.HedgeFlag = '1';
    p.TotalPosition = 2;
    p.TodayPosition = 1;
    p.ClosableFirst = 1;
    p.ClosableSecond = 1;
    p.AveragePrice = 3500;
}

// A trade summary for the delivering account matching the templated trade: 1 lot at 3500.
void fillTradeSummary(std::byte *r, const char *account)
{
    auto &t = as<TradeSummaryField>(r);
    put(t.InstrumentID, "rb2505");
    put(t.ExchangeID, "SHFE");
    put(t.ProductID, "rb");
    put(t.AccountID, account);
    t.Direction = '0';
    t.OffsetFlag = '0';
    t.HedgeFlag = '1';
    t.AveragePrice = 3500;
    t.Volume = 1;
}

// A funds answer for the delivering account. Every other figure stays 0 unless the fuzzer writes
// it.
void fillFunds(std::byte *r, const char *account)
{
    auto &f = as<CThostFtdcTradingAccountField>(r);
    put(f.AccountID, account);
    f.PreBalance = 100000;
    f.DynamicFund = 100500;
    f.Available = 90000;
    f.CurrMargin = 10000;
    f.RiskRate = 0.1;
}

// A combination leg that points at trade "900"; CombInstrumentID is also among kWords, so other
// records can name it.
void fillCombination(std::byte *r, const char *account)
{
    auto &c = as<CThostFtdcInvestorPositionCombineDetailField>(r);
    put(c.InvestorID, account);
    put(c.ExchangeID, "DCE");
    put(c.ComTradeID, "700");
    put(c.TradeID, "900");
    put(c.InstrumentID, "rb2505");
    put(c.CombInstrumentID, "SP rb2505&rb2510");
    c.HedgeFlag = '1';
    c.Direction = '0';
    c.TotalAmt = 1;
    c.LegMultiple = 1;
}

// A parked order "P1" on rb2505 for the delivering account with Status '1'.
void fillParkedOrder(std::byte *r, const char *account)
{
    auto &p = as<CThostFtdcParkedOrderField>(r);
    put(p.InvestorID, account);
    put(p.InstrumentID, "rb2505");
    put(p.ExchangeID, "SHFE");
    put(p.ParkedOrderID, "P1");
    p.Direction = '0';
    p.CombOffsetFlag[0] = '0';
    p.CombHedgeFlag[0] = '1';
    p.LimitPrice = 3500;
    p.VolumeTotalOriginal = 1;
    p.Status = '1';
    p.ContingentCondition = '1';
}

// ag2506 is not among the three instruments added at start-up, so an instrument delivery adds one
// the stores and the list do not know yet.
void fillInstrument(std::byte *r, const char *)
{
    auto &i = as<CThostFtdcInstrumentField>(r);
    put(i.InstrumentID, "ag2506");
    put(i.ExchangeID, "SHFE");
    put(i.InstrumentName, "ag");
    put(i.ProductID, "ag");
    i.ProductClass = '1';
    i.VolumeMultiple = 15;
    i.PriceTick = 1.0;
}

// The login reply: the four exchange time texts all read 09:00:01, MaxOrderRef is "100", and
// FrontID 1 and SessionID 42 are the pair the order templates use.
void fillLogin(std::byte *r, const char *)
{
    auto &l = as<CThostFtdcRspUserLoginField>(r);
    put(l.TradingDay, "20250106");
    put(l.SHFETime, "09:00:01");
    put(l.DCETime, "09:00:01");
    put(l.CZCETime, "09:00:01");
    put(l.FFEXTime, "09:00:01");
    put(l.MaxOrderRef, "100");
    l.FrontID = 1;
    l.SessionID = 42;
}

// Status '2' for exchange number 1; both fields can be rewritten through kExchangeStatusFields.
void fillExchangeStatus(std::byte *r, const char *)
{
    auto &s = as<ExchangeStatusField>(r);
    s.ExchangeNo = 1;
    s.TradingStatus = '2';
}

// A quote for rb2505 with bid 3549 below ask 3551 and last 3550, inside the 3200 to 3800 limits.
void fillMarketData(std::byte *r, const char *)
{
    auto &m = as<CThostFtdcDepthMarketDataField>(r);
    put(m.InstrumentID, "rb2505");
    put(m.ExchangeID, "SHFE");
    put(m.UpdateTime, "09:30:00");
    m.LastPrice = 3550;
    m.BidPrice1 = 3549;
    m.AskPrice1 = 3551;
    m.BidVolume1 = 5;
    m.AskVolume1 = 5;
    m.UpperLimitPrice = 3800;
    m.LowerLimitPrice = 3200;
    m.PreSettlementPrice = 3500;
    m.Volume = 100;
}

// For kinds whose record stays zero or is only ever overwritten with raw bytes.
void fillNothing(std::byte *, const char *) {}

// The empty table: deliver then overwrites the record with raw bytes half the time instead of
// rewriting fields.
const std::vector<Field> kNoFields;

// Every kind deliverAll can pick by index. Size 0 makes the record a NUL-terminated input text;
// the fixed sizes 8, 16 and 32 give those kinds a zeroed buffer of that many bytes that only raw
// input can change.
const KindShape kShapes[] = {
    {KindInstrument, sizeof(CThostFtdcInstrumentField), &kInstrumentFields, fillInstrument},
    {KindOrder, sizeof(CThostFtdcOrderField), &kOrderFields, fillOrder},
    {KindSettlementConfirm, sizeof(CThostFtdcSettlementInfoConfirmField), &kNoFields, fillNothing},
    {KindSettlementInfo, 0, &kNoFields, fillNothing},
    {KindPositionDetail, sizeof(CThostFtdcInvestorPositionDetailField), &kPositionDetailFields,
     fillPositionDetail},
    {KindPositionSummary, sizeof(PositionSummaryField), &kPositionSummaryFields,
     fillPositionSummary},
    {KindTrade, sizeof(CThostFtdcTradeField), &kTradeFields, fillTrade},
    {KindTradeSummary, sizeof(TradeSummaryField), &kTradeSummaryFields, fillTradeSummary},
    {KindContractBank, sizeof(CThostFtdcContractBankField), &kBankFields, fillNothing},
    {KindStartupStep, 16, &kNoFields, fillNothing},
    {KindTradingAccount, sizeof(CThostFtdcTradingAccountField), &kFundsFields, fillFunds},
    {KindCombinationDetail, sizeof(CThostFtdcInvestorPositionCombineDetailField),
     &kCombinationFields, fillCombination},
    {KindParkedOrder, sizeof(CThostFtdcParkedOrderField), &kParkedOrderFields, fillParkedOrder},
    {KindParkedOrderAction, sizeof(CThostFtdcParkedOrderActionField), &kNoFields, fillNothing},
    {KindParkedOrderPush, sizeof(CThostFtdcParkedOrderField), &kParkedOrderFields, fillParkedOrder},
    {KindParkedOrderActionPush, sizeof(CThostFtdcParkedOrderActionField), &kNoFields, fillNothing},
    {KindOrderActionError, sizeof(CThostFtdcOrderActionField), &kOrderActionFields,
     fillOrderAction},
    {KindNotice, 0, &kNoFields, fillNothing},
    {KindInvestor, sizeof(CThostFtdcInvestorField), &kInvestorFields, fillNothing},
    {KindTradeDisconnected, 8, &kNoFields, fillNothing},
    {KindTradeReconnected, 8, &kNoFields, fillNothing},
    {KindUserLogin, sizeof(CThostFtdcRspUserLoginField), &kLoginFields, fillLogin},
    {KindUserPasswordUpdate, 8, &kNoFields, fillNothing},
    {KindFundPasswordUpdate, 0, &kNoFields, fillNothing},
    {KindCfmmcKey, sizeof(CThostFtdcCFMMCTradingAccountKeyField), &kKeyFields, fillNothing},
    {KindExchangeStatus, sizeof(ExchangeStatusField), &kExchangeStatusFields, fillExchangeStatus},
    {KindBankToFutureError, sizeof(CThostFtdcRspTransferField), &kTransferFields, fillNothing},
    {KindBankToFuture, sizeof(CThostFtdcRspTransferField), &kTransferFields, fillNothing},
    {KindFutureToBankError, sizeof(CThostFtdcRspTransferField), &kTransferFields, fillNothing},
    {KindFutureToBank, sizeof(CThostFtdcRspTransferField), &kTransferFields, fillNothing},
    {KindBankBalance, sizeof(CThostFtdcNotifyQueryAccountField), &kBankBalanceFields, fillNothing},
    {KindTransferSerial, sizeof(CThostFtdcTransferSerialField), &kSerialFields, fillNothing},
    {KindIgnored, 32, &kNoFields, fillNothing},
    {KindMarketData, sizeof(CThostFtdcDepthMarketDataField), &kMarketDataFields, fillMarketData},
    // Kinds without a message.
    {KindMarketLoggedIn, 0, nullptr, nullptr},
    {KindMarketDisconnected, 0, nullptr, nullptr},
    {KindMarketReconnected, 0, nullptr, nullptr},
};

// deliverAll draws op from 0 to kShapeCount + 2, so the table's length sets where the three extra
// operations begin.
constexpr std::size_t kShapeCount = sizeof(kShapes) / sizeof(kShapes[0]);

// Linear search returning the first shape with the kind, or nullptr; lets a random kind from
// deliverUnknownKind that happens to be known get its real record shape.
const KindShape *shapeOf(std::uint16_t kind)
{
    for (const KindShape &shape : kShapes) {
        if (shape.kind == kind)
            return &shape;
    }
    return nullptr;
}

// --- The terminal side, made fresh for every input ---

const char *const kAccounts[] = {"7001", "7002", "7003", "7004"}; // 7004 is listed, inactive

// An AccountDirectory over the session's account list, held by reference, so the list must outlive
// it. find answers nullopt for ids not listed, such as "9999" from accountText.
class ListedAccounts : public AccountDirectory
{
public:
    explicit ListedAccounts(const TAccountlist &accounts) : m_accounts(accounts) {}
    std::optional<AccountFacts> find(const QString &accountId) const override
    {
        // Looks the id up in the session list each time, so the answer follows changes the login
        // sequence makes to an account.
        const TAccount *account = m_accounts.find(accountId);
        if (!account)
            return std::nullopt;
        return AccountFacts{account->isActive(), account->frontId(), account->sessionId(),
                            account->investorName()};
    }
    QStringList activeAccounts() const override
    {
        QStringList ids;
        for (const TAccount *account : m_accounts.activeAccounts())
            ids.append(account->accountId());
        return ids;
    }

private:
    const TAccountlist &m_accounts;
};

// Adds an instrument with the given tick, VolumeMultiple 10 and the code as its name, the same way
// a delivered instrument enters the store.
void addInstrument(TEleInstrument &store, const char *code, const char *exchange,
                   const char *product, double tick)
{
    CThostFtdcInstrumentField record{};
    put(record.InstrumentID, code);
    put(record.ExchangeID, exchange);
    put(record.ProductID, product);
    put(record.InstrumentName, code);
    record.ProductClass = '1';
    record.PriceTick = tick;
    record.VolumeMultiple = 10;
    store.AddInstrument(&record);
}

// What outlives each input: the temporary home folder, the fake library, the function table the
// gateway uses, the settings and the release book. It is made once in LLVMFuzzerInitialize and
// kept until the process ends.
struct Process
{
    QTemporaryDir home;
    FakeTraderApi library;
    // A copy of the fake library's function table whose FreeMessageData is replaced by the release
    // book; the gateway of every Terminal is built over this copy.
    TraderApiTable table{};
    Settings settings;
    Releases releases;
};

Process *g_process = nullptr;

// The whole terminal for one input. Members are built in declaration order, which the initializer
// list follows: each member that takes another by reference is declared after it.
class Terminal
{
public:
    // Accounts and instruments go in first, then every hook and store is wired, and only then does
    // registerCallback run and m_entry get read back from the fake library, so no delivery can
    // arrive before its consumers exist. The constructor draws from the input too: the parked
    // entries, then one options byte.
    Terminal(Process &process, FuzzedDataProvider &in)
        : m_process(process), m_gateway(&process.table, m_taps),
          m_session(HomeFolder(process.home.path()), process.settings),
          m_login(m_session, m_gateway), m_accounts(m_session.accounts()),
          m_connection(
              m_gateway.flags(),
              [this] {
                  // ConnectionState receives a fresh snapshot of every account's id, active flag
                  // and login state on each call, read from the session list.
                  QList<ConnectionState::AccountState> states;
                  const TAccountlist &list = m_session.accounts();
                  for (int i = 0; i < list.size(); ++i)
                      states.append({list.at(i)->accountId(), list.at(i)->isActive(),
                                     list.at(i)->loginState()});
                  return states;
              },
              [this](std::uint16_t, const QString &) { m_posts.fetch_add(1); }),
          m_records(&m_accounts, &m_instruments), m_orders(m_records), m_trades(m_records),
          m_positions(m_records), m_combinations(m_records), m_funds(m_records),
          m_consumers(m_orders, m_trades, m_positions, m_combinations, m_funds),
          m_instrumentList(m_instrumentGrid,
                           [this](const QString &, const QString &) { ++m_pickerRows; }),
          m_board(m_instruments, m_quoteSources.subscriptions, m_quoteSources.market)
    {
        TThostControl &control = m_gateway.control();
        // The control's waits return at once, so delivery and settle loops do not stall on it.
        control.setSleeper([](int) {});

        for (const char *id : kAccounts) {
            TAccount account;
            account.setAccountId(QString::fromLatin1(id));
            account.setBrokerId(QStringLiteral("9999"));
            // Every account but 7004 is made active.
            account.setActive(std::strcmp(id, "7004") != 0);
            m_session.accounts().append(account);
        }
        addInstrument(m_instruments, "rb2505", "SHFE", "rb", 1.0);
        addInstrument(m_instruments, "IF2501", "CFFEX", "IF", 0.2);
        addInstrument(m_instruments, "cu2506", "SHFE", "cu", 10.0);

        wireLogin();
        wireCallback();
        wireStores();
        wireConditional(in);
        wireBoard();

        // The options byte: options % 6 picks the batch cap, bit 0x10 marks the main window as
        // existing before the worker starts. For options 0x13 (19): 19 % 6 = 1 gives a cap of 1,
        // and the bit is set.
        const std::uint8_t options = in.ConsumeIntegral<std::uint8_t>();
        m_workerOptions.mainWindowPoll = std::chrono::milliseconds(1);
        m_workerOptions.roundPause = std::chrono::milliseconds(1);
        // Small caps make the worker split the queues over several rounds.
        static constexpr std::size_t kCaps[] = {0, 1, 2, 3, 7, 2000};
        m_workerOptions.maxBatch = kCaps[options % std::size(kCaps)];
        if (options & 0x10)
            m_gateway.flags().mainWindowExists.store(true);

        m_gateway.registerCallback();
        // The callback the gateway registered with the fake library; deliver calls it directly, as
        // the library would from its own thread.
        m_entry = process.library.callback();
    }

    // The core stops first, then the worker, given up to 5 seconds; the remaining members are
    // destroyed afterwards in reverse declaration order.
    ~Terminal()
    {
        m_core.stop();
        if (m_worker)
            m_worker->stop(std::chrono::milliseconds(5000));
    }

    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    // The deliveries come from a library thread while this thread runs the GUI's event loop,
    // as in the terminal; then every grid is read as the views would show it.
    void run(FuzzedDataProvider &in)
    {
        // Set by the library thread after its last delivery and read by this thread's event loop
        // to know when to stop.
        std::atomic<bool> delivered{false};
        std::thread library([&] {
            deliverAll(in);
            delivered.store(true);
            // Posting an empty call wakes processEvents, which may otherwise go on waiting for an
            // event that will not come once the last delivery is done.
            QMetaObject::invokeMethod(
                &m_gui, [] {}, Qt::QueuedConnection); // wakes the loop
        });
        // Runs the GUI side meanwhile: the worker's posts and the notice drains go through m_gui
        // on this thread.
        while (!delivered.load())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        library.join();
        // One more pass runs the posts queued after the flag was set, such as a notice drain from
        // the last settle, before readBack reads the grids.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        readBack();
    }

private:
    // The login sequence's hooks. createWorker only reports success; the worker itself is made by
    // showMainWindow.
    void wireLogin()
    {
        LoginSequence::Hooks hooks;
        hooks.createWorker = [] { return true; };
        hooks.postToMainWindow = [this](std::uint16_t, const QString &) { m_posts.fetch_add(1); };
        hooks.loginReply = [this](const CThostFtdcRspUserLoginField &reply,
                                  const QDateTime &arrival) {
            // The login reply goes into the clocks, which the conditional orders later read
            // through the parked host's clock hook.
            m_clocks.setLoginReply(reply, arrival);
        };
        hooks.testOnline = [this] { m_connection.testOnline(); };
        m_login.setHooks(std::move(hooks));
        m_login.installHooks();
    }

    // What start-up, the main window and the account services hook into the callback, with
    // the services' readers in place of their windows.
    void wireCallback()
    {
        // The hooks start-up, the main window and the account services install. Each appends what
        // it produced to m_texts or a counter, so every formatter runs to the end on the fuzzed
        // data.
        m_gateway.callback().updateHooks([this](DeliveryHooks &hooks) {
            hooks.postToMainWindow = [this](std::uint16_t, const QString &) {
                m_posts.fetch_add(1);
            };
            hooks.exchangeStatus = [this](const DeliveryItem &delivery) {
                // Exchange status deliveries feed ConnectionState, which the parked host's status
                // hook then reads.
                m_connection.exchangeStatus(delivery);
            };
            hooks.instrumentArrived = [this](const CThostFtdcInstrumentField &instrument,
                                             const QString &) {
                m_instruments.AddInstrument(&instrument);
            };
            hooks.marketData = [this](const CThostFtdcDepthMarketDataField *record,
                                      const QString &) { m_ticks.take(*record); };
            // Reads the answer as the bank window would and builds its notice text, shown state
            // taken from the main window flag.
            hooks.bankAnswer = [this](std::uint16_t kind, const DeliveryItem &delivery) {
                const BankAnswer answer = BankAnswer::read(kind, delivery);
                m_texts += answer.notice(true, m_gateway.flags().mainWindowShown.load()).text;
            };
            hooks.passwordAnswer = [this](std::uint16_t kind, const QString &text) {
                // Any kind other than KindUserPasswordUpdate is treated as the fund password.
                const auto which = kind == KindUserPasswordUpdate ? PasswordChange::Kind::Trading
                                                                  : PasswordChange::Kind::Fund;
                m_texts += PasswordChange::answer(which, text, true, true).text;
            };
            hooks.settlementHistory = [this](const DeliveryItem &delivery) {
                // For size-0 kinds the record is the input text with the NUL deliver appended;
                // without a record, the envelope's error text is shown instead.
                const char *record =
                    static_cast<const char *>(EnvelopeReader::record(delivery.envelope));
                m_texts += record ? GbkText::readText(record)
                                  : EnvelopeReader::errorText(delivery.envelope);
            };
            // Builds the monitor address only when the envelope carries a key record.
            hooks.marginMonitorKey = [this](const DeliveryItem &delivery) {
                if (const auto *key = EnvelopeReader::record<CThostFtdcCFMMCTradingAccountKeyField>(
                        delivery.envelope))
                    m_texts += MarginMonitorUrl::url(QStringLiteral("https://cfmmc.example/"), *key)
                                   .toString();
            };
        });
    }

    // The record stores' hooks and grids, as the main window wires them.
    void wireStores()
    {
        RecordHooks &hooks = m_records.hooks();
        hooks.showEventStatus = [this](const QString &text, bool, bool) {
            // Counts the characters of each status text rather than showing it.
            m_statusChars.fetch_add(text.size());
        };
        // Every notice kind is wanted, so each notice the stores raise goes through the queue and
        // its drain.
        hooks.noticeWanted = [](EventNoticeQueue::Kind) { return true; };
        hooks.queueNotice = [this](const EventNoticeQueue::Entry &entry) { m_notices.push(entry); };
        // Each request posts one drain to the GUI thread through m_gui; the drain counts the
        // notices shown.
        hooks.postDrainNotices = [this] {
            QMetaObject::invokeMethod(
                &m_gui,
                [this] { m_notices.drain([this](const EventNoticeQueue::Entry &) { ++m_shown; }); },
                Qt::QueuedConnection);
        };
        // Fund queries go through the gateway control into the fake library.
        hooks.reqQryTradingAccount = [this](const QString &account) {
            return m_gateway.control().ReqQryTradingAccount(account);
        };

        m_orders.bindModels(&m_orderGrid, &m_pendingGrid);
        m_trades.bindModels(&m_tradeGrid, &m_tradeTotalsGrid);
        m_positions.bindModels(&m_positionTotalsGrid, &m_positionGrid);
        m_combinations.bindModel(&m_combinationGrid);
        m_funds.bindModel(&m_fundsGrid);
        // The fund details window asks for one account and shows every figure of the answer.
        QObject::connect(&m_funds, &TEleAccountMoney::detailsReady, &m_gui,
                         [this](const QString &, const CThostFtdcTradingAccountField &record) {
                             for (double figure :
                                  {record.PreBalance, record.Deposit, record.Withdraw,
                                   record.CloseProfit, record.PositionProfit, record.Commission,
                                   record.CurrMargin, record.Available, record.DynamicFund,
                                   record.RiskRate, record.WithdrawQuota, record.FrozenMargin})
                                 m_detailChars += TEleAccountMoney::FormatAmount(figure).size();
                         });
        // Asks once, up front, for the details of 7001, so a later funds delivery has a pending
        // request to answer.
        m_funds.RequestDetails(QStringLiteral("7001"));
        // Transfer serial deliveries are turned into a row the way the services window reads them,
        // and the row is discarded.
        m_consumers.setTransferSerialHandler([](const DeliveryItem &delivery) {
            if (const auto *serial =
                    EnvelopeReader::record<CThostFtdcTransferSerialField>(delivery.envelope))
                (void)TransferSerialRows::row(*serial, QString(),
                                              [](const QString &id) { return id; });
        });
    }

    // The conditional orders with a few armed local entries, in front of the instrument list.
    void wireConditional(FuzzedDataProvider &in)
    {
        // The conditional orders, built over the instruments and the parked host. All host hooks
        // are set before TEleParkedCondition is made, and the context is moved into it.
        ParkedConditionContext context(m_instruments, m_parkedHost);
        m_parkedHost.onSubmit = [this](const ChaseIntent &) {
            ++m_chases;
            return QString();
        };
        m_parkedHost.onStatus = [this](const QString &text, bool, bool) {
            m_statusChars.fetch_add(text.size());
        };
        m_parkedHost.clock = [this](int exchange) {
            return m_clocks.clockText(exchange, QDateTime::currentDateTime());
        };
        // A fixed moment, so time conditions do not depend on when the fuzzer runs.
        context.now = [] { return QDateTime(QDate(2025, 1, 6), QTime(10, 0)); };
        m_parkedHost.status = [this](int exchange) {
            return m_connection.exchangeStatusOf(exchange);
        };
        m_parkedHost.onRemoveParked = [](const QString &, const QString &) { return 0; };
        m_parkedHost.onCancel = [](const QString &, const QString &, const QString &) { return 0; };
        m_parkedHost.known = [](const QString &) { return true; };
        // Whether the current session is the terminal's own, as the record context reports it.
        m_parkedHost.ours = [this] { return m_records.ownSession(); };
        m_parkedHost.onConfirm = [](const QString &) { return true; };
        m_parked =
            std::make_unique<TEleParkedCondition>(std::move(context), m_quoteSources.subscriptions);
        m_parkedView = std::make_unique<ParkedGridView>(*m_parked, m_parkedGrid);
        m_parkedConsumer =
            std::make_unique<ParkedConditionConsumer>(*m_parked, *m_parkedView, m_instrumentList);
        // The parked consumer goes to the record consumers as their other handler, so parked
        // deliveries reach the conditional orders.
        m_consumers.setOthers(m_parkedConsumer.get());
        // Server conditional orders found by the stores are forwarded to the parked grid view.
        m_records.hooks().serverConditionalOrder = [this](const QString &account,
                                                          const CThostFtdcOrderField &order) {
            m_parkedView->OnServerConditionalOrder(account, order);
        };

        static const char *const kCodes[] = {"rb2505", "IF2501", "cu2506"};
        static const double kPrices[] = {3500.0, 3550.0, 0.2, 100000.0, 1.0};
        static const char *const kTimes[] = {"09:00:01", "10:00:00", "23:59:59", "00:00:00"};
        // Zero to three armed local entries for 7001, each with input-chosen instrument, price
        // type in -1 to 3, kind, time text, price source, relation, tick count and condition
        // price.
        const int entries = in.ConsumeIntegralInRange(0, 3);
        for (int i = 0; i < entries; ++i) {
            ParkedEntry entry;
            entry.account = QStringLiteral("7001");
            entry.instrument = QString::fromLatin1(in.PickValueInArray(kCodes));
            entry.direction = QStringLiteral("0");
            entry.offset = QStringLiteral("0");
            entry.hedge = QStringLiteral("1");
            entry.volume = 1;
            entry.priceType = in.ConsumeIntegralInRange(-1, 3);
            entry.typedPrice = 3500.0;
            entry.kind = in.ConsumeIntegralInRange(0, 2); // price, exchange open or time
            entry.timeText = QString::fromLatin1(in.PickValueInArray(kTimes));
            entry.priceSource = in.ConsumeIntegralInRange(0, 2);
            entry.relation = in.ConsumeIntegralInRange(0, 1);
            entry.tickCount = in.ConsumeIntegralInRange(1, 3);
            entry.conditionPrice = in.PickValueInArray(kPrices);
            m_parked->AddLocalEntry(entry);
        }
    }

    void wireBoard()
    {
        // One group "main" with the three start-up instruments; the tabs are built and the group
        // shown before any tick can arrive.
        m_board.setGroupLines({QStringLiteral("[main]rb2505;rb|IF2501;IF|cu2506;cu|")});
        m_board.BuildGroupTabs();
        m_board.ShowGroup(QStringLiteral("main"));
        // the ticks' road: the core tick thread for the triggers, the mailbox for the board
        m_mailbox.subscribe(&m_board, [this](const CThostFtdcDepthMarketDataField &record) {
            m_board.ApplyMarketData(record);
        });
        // The core loop starts before the parked conditions are added as a tick consumer.
        m_core.start();
        m_ticks.addConsumer(*m_parked);
    }

    // The account id text as the library passes it.
    static std::unique_ptr<char[]> accountText(FuzzedDataProvider &in)
    {
        std::string text;
        switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0:
        case 1:
        case 2:
            text = kAccounts[0];
            break;
        case 3:
            text = kAccounts[1];
            break;
        case 4:
            text = kAccounts[2];
            break;
        case 5:
            text = kAccounts[3];
            break;
        case 6:
            text = "9999"; // not in the list
            break;
        case 7:
            break; // empty
        case 8:
            text = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 40));
            break;
        default:
            return nullptr; // no account id at all
        }
        // The copy always ends in a NUL; raw bytes holding an earlier NUL read as a shorter id to
        // anything reading a C string.
        auto copy = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(copy.get(), text.data(), text.size());
        copy[text.size()] = '\0';
        return copy;
    }

    // Delivers any 16-bit kind. A kind in kShapes gets its real shape; any other gets a zeroed
    // 24-byte record that raw bytes may overwrite.
    void deliverUnknownKind(FuzzedDataProvider &in)
    {
        static const KindShape unknown{0, 24, &kNoFields, fillNothing};
        std::uint16_t kind = in.ConsumeIntegral<std::uint16_t>();
        if (const KindShape *known = shapeOf(kind))
            deliver(*known, kind, in);
        else
            deliver(unknown, kind, in);
    }

    // Builds one delivery and passes it in through the callback: an account text, a record from
    // the shape, then an envelope, unless the kind has no message, is market data, or mode 0
    // leaves the envelope out.
    void deliver(const KindShape &shape, std::uint16_t kind, FuzzedDataProvider &in)
    {
        std::unique_ptr<char[]> account = accountText(in);
        const char *accountId = account.get();
        // The fill functions get an empty text when the delivery has no account id, so put never
        // reads a null pointer.
        const char *templateAccount = accountId ? accountId : "";

        if (shape.fields == nullptr) { // 1025, 1247, 1248: no message at all
            // The account text is freed when deliver returns, right after the call.
            m_entry(kind, nullptr, accountId);
            return;
        }

        // The record: the template, then some fields from the input.
        std::size_t size = shape.size;
        std::unique_ptr<std::byte[]> record;
        if (size == 0) { // one NUL-terminated text
            // Up to 300 input bytes with a NUL appended, so the text is terminated at its end even
            // when it holds NULs before that.
            const std::string text =
                in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 300));
            size = text.size() + 1;
            record = std::make_unique<std::byte[]>(size);
            std::memcpy(record.get(), text.data(), text.size());
            record[text.size()] = std::byte{0};
        } else {
            record = std::make_unique<std::byte[]>(size);
            std::memset(record.get(), 0, size);
            // The template is written into the zeroed buffer before any field is damaged.
            shape.fill(record.get(), templateAccount);
            if (!shape.fields->empty()) {
                // Zero to six rewrites, each at a field picked by index, so a field can be hit
                // more than once.
                const int changes = in.ConsumeIntegralInRange(0, 6);
                for (int i = 0; i < changes; ++i)
                    writeField(record.get(),
                               (*shape.fields)[in.ConsumeIntegralInRange<std::size_t>(
                                   0, shape.fields->size() - 1)],
                               in);
            } else if (in.ConsumeBool()) {
                // Raw bytes overwrite the start of the record; with less input left than size, the
                // rest keeps the template or zeroes.
                const std::string bytes = in.ConsumeBytesAsString(size);
                std::memcpy(record.get(), bytes.data(), bytes.size());
            }
        }

        if (kind == KindMarketData) { // the record itself, the library's: never released
            // The record and the account text are destroyed when deliver returns, right after the
            // call.
            m_entry(kind, record.get(), accountId);
            return;
        }

        // 0: no envelope, one draw in sixteen; 1: an envelope whose Data is null; 2 to 15: Data
        // points at the record.
        const int envelopeMode = in.ConsumeIntegralInRange(0, 15);
        if (envelopeMode == 0) { // no envelope at all
            m_entry(kind, nullptr, accountId);
            m_keptTexts.push_back(std::move(account)); // a queued item may still read it
            return;
        }

        auto envelope = std::make_unique<MessageEnvelope>();
        // Zeroed, so ErrorMsg starts empty and any envelope field not set below is 0.
        std::memset(envelope.get(), 0, sizeof(MessageEnvelope));
        envelope->Data = envelopeMode == 1 ? nullptr : record.get();
        // Five of eight draws give ErrorID 0; the others give 1 to 100, -100 to -1, or any int32,
        // which can also be 0.
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 5:
            envelope->ErrorID = in.ConsumeIntegralInRange(1, 100);
            break;
        case 6:
            envelope->ErrorID = in.ConsumeIntegralInRange(-100, -1);
            break;
        case 7:
            envelope->ErrorID = in.ConsumeIntegral<std::int32_t>();
            break;
        default:
            envelope->ErrorID = 0;
            break;
        }
        // ErrorMsg is written whenever ErrorID is not 0, and half the time otherwise.
        if (envelope->ErrorID != 0 || in.ConsumeBool()) {
            static constexpr Field kErrorMsg{offsetof(MessageEnvelope, ErrorMsg),
                                             sizeof(MessageEnvelope::ErrorMsg), FieldType::Text};
            writeField(reinterpret_cast<std::byte *>(envelope.get()), kErrorMsg, in);
        }
        // Half the time 1, otherwise any byte, including 0 and values above 1.
        envelope->IsLast = in.ConsumeBool() ? 1 : in.ConsumeIntegral<std::uint8_t>();

        // The address is taken before the envelope moves into the allocation; moving the
        // unique_ptr leaves the object where it is.
        MessageEnvelope *message = envelope.get();
        Allocation allocation;
        allocation.kind = kind;
        allocation.envelope = std::move(envelope);
        allocation.record = std::move(record);
        allocation.account = std::move(account);
        // Booked before the callback runs, so a release that comes while the call is still going,
        // or right after it, finds the envelope live instead of failing as foreign.
        m_process.releases.handOut(std::move(allocation));
        m_entry(kind, message, accountId);
    }

    // Up to 200 steps while input remains. An op below kShapeCount delivers that shape,
    // kShapeCount delivers an arbitrary kind, the next value shows the main window, and the last
    // settles.
    void deliverAll(FuzzedDataProvider &in)
    {
        constexpr int kMaxSteps = 200;
        for (int step = 0; step < kMaxSteps && in.remaining_bytes() > 0; ++step) {
            const auto op = in.ConsumeIntegralInRange<std::size_t>(0, kShapeCount + 2);
            if (op < kShapeCount)
                deliver(kShapes[op], kShapes[op].kind, in);
            else if (op == kShapeCount)
                deliverUnknownKind(in);
            else if (op == kShapeCount + 1)
                showMainWindow();
            else
                settle();
        }
        // A final settle, so every queued delivery is consumed and every envelope released before
        // the GUI thread reads back.
        settle();
    }

    // GUI thread: every cell as the grids show it, the figures the order engine reads.
    void readBack()
    {
        std::size_t length = 0;
        for (const RecordTableModel *grid :
             {&m_orderGrid, &m_pendingGrid, &m_tradeGrid, &m_tradeTotalsGrid, &m_positionTotalsGrid,
              &m_positionGrid, &m_combinationGrid, &m_fundsGrid, &m_parkedGrid,
              &m_instrumentGrid}) {
            for (int row = 0; row < grid->rowCount(); ++row) {
                for (int column = 0; column < grid->columnCount(); ++column)
                    length += std::size_t(grid->displayValue(row, column).size());
            }
        }
        const QuoteBoardModel &board = *m_board.model();
        for (int row = 0; row < board.rowCount(); ++row) {
            for (int column = 0; column < board.columnCount(); ++column)
                length += std::size_t(board.CellText(row, column).size());
        }
        double sum = 0;
        for (const char *id : kAccounts) {
            // Each listed account, including inactive 7004, is asked for the three values "0", "1"
            // and "2".
            for (const char *kind : {"0", "1", "2"}) {
                const double value =
                    m_funds.FundValue(QString::fromLatin1(id), QString::fromLatin1(kind));
                if (!std::isfinite(value))
                    fail("a fund value the order engine reads is not finite");
                sum += value;
            }
        }
        // The pending rows the order engine reads, added into the length.
        length += std::size_t(m_orders.OldestPendingRow() + m_orders.NewestPendingRow());
        m_readBack = length + std::size_t(sum != 0);
    }

    // The main window shows: start-up is over and the worker drains.
    void showMainWindow()
    {
        if (m_worker)
            return;
        // The flags are set before the worker starts, so its first round already sees start-up
        // over and the main window shown.
        SessionFlags &flags = m_gateway.flags();
        flags.startupDone.store(true);
        flags.mainWindowExists.store(true);
        flags.mainWindowShown.store(true);
        m_worker = std::make_unique<ThdAccount>(
            m_gateway.queues(), flags, m_consumers,
            [this](MessageEnvelope *envelope) { m_gateway.control().FreeMessageData(envelope); },
            &m_gui, m_workerOptions);
        m_worker->start();
    }

    // Library thread: lets the worker take everything delivered so far (the GUI thread runs
    // its brackets meanwhile), and the conditional orders look at their clocks.
    void settle()
    {
        showMainWindow();
        m_worker->wake();
        QDeadlineTimer deadline(20000);
        // Deliveries without an envelope are queued too but never released: wait for the
        // queues to empty as well.
        while (!m_process.releases.waitForNone(std::chrono::microseconds(200)) || queued() != 0) {
            if (deadline.hasExpired())
                fail(queued() != 0 ? "a delivery stayed queued" : "an envelope was never released",
                     m_process.releases.anyOutstandingKind());
        }
        m_parked->CheckTimes();
    }

    std::size_t queued()
    {
        std::size_t count = 0;
        for (int queue = 0; queue < DeliveryQueues::kCount; ++queue)
            count += m_gateway.queues().size(queue);
        return count;
    }

    Process &m_process;
    // The GUI-thread context of the worker and of every post; posts still pending when the
    // terminal goes are dropped with it.
    QObject m_gui;
    // Given to the gateway's constructor, so it is declared and built before the gateway.
    DeliveryTaps m_taps;
    Gateway m_gateway;
    SessionContext m_session;
    LoginSequence m_login;
    ListedAccounts m_accounts;
    ExchangeClocks m_clocks;
    ConnectionState m_connection;
    TEleInstrument m_instruments;
    RecordContext m_records;
    // Each grid takes its column set from GridCatalog by id and is bound to its store in
    // wireStores.
    RecordTableModel m_orderGrid{GridCatalog::columns(GridId::WeiTuo)};
    RecordTableModel m_pendingGrid{GridCatalog::columns(GridId::GuaDan)};
    RecordTableModel m_tradeGrid{GridCatalog::columns(GridId::ChengJiaoDetail)};
    RecordTableModel m_tradeTotalsGrid{GridCatalog::columns(GridId::ChengJiaoCollect)};
    RecordTableModel m_positionTotalsGrid{GridCatalog::columns(GridId::ChiCangCollect)};
    RecordTableModel m_positionGrid{GridCatalog::columns(GridId::ChiCangDetail)};
    RecordTableModel m_combinationGrid{GridCatalog::columns(GridId::ChiCangGroup)};
    RecordTableModel m_fundsGrid{GridCatalog::columns(GridId::Money)};
    RecordTableModel m_parkedGrid{GridCatalog::columns(GridId::ParkedOrder)};
    RecordTableModel m_instrumentGrid{GridCatalog::columns(GridId::HeYue)};
    TEleWeiTuo m_orders;
    TEleTrade m_trades;
    TElePosition m_positions;
    TEleComb m_combinations;
    TEleAccountMoney m_funds;
    RecordsConsumers m_consumers;
    InstrumentListConsumer m_instrumentList;
    test::ParkedHostDouble m_parkedHost;
    std::unique_ptr<TEleParkedCondition> m_parked;
    std::unique_ptr<ParkedGridView> m_parkedView;
    std::unique_ptr<ParkedConditionConsumer> m_parkedConsumer;
    velmora::test::QuoteSources m_quoteSources;
    teleHangQing m_board;
    CoreLoop m_core;
    TickMailbox m_mailbox;
    // Built after the core, the quote sources and the mailbox it takes, which are declared above
    // it.
    TickIntake m_ticks{m_core, m_quoteSources.market, m_mailbox};
    EventNoticeQueue m_notices;
    ThdAccount::Options m_workerOptions;
    // Null until the constructor reads it from the fake library after registerCallback.
    TraderApiCallback m_entry = nullptr;
    // Account texts of envelope-less deliveries, kept until the terminal goes, since a queued item
    // may still read one.
    std::vector<std::unique_ptr<char[]>> m_keptTexts;
    // Texts and counts the hooks produce, kept only so their work has a visible result.
    QString m_texts;
    // Atomic, as are the status counter and the release book, because hooks may run off the GUI
    // thread.
    std::atomic<int> m_posts{0};
    std::atomic<qsizetype> m_statusChars{0};
    std::size_t m_readBack = 0;
    qsizetype m_detailChars = 0;
    int m_pickerRows = 0;
    int m_shown = 0;
    int m_chases = 0;
    // Declared last, so it is destroyed first; the destructor has stopped it already in any case.
    std::unique_ptr<ThdAccount> m_worker; // last: stopped before anything it uses goes
};

} // namespace

// Runs once before any input. The offscreen platform is chosen before the application is made, and
// the static application lives until the process ends. The table is copied from the fake library
// and its FreeMessageData is then pointed at the release book.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The quote board's styles read the application palette: a GUI application, offscreen.
    static QGuiApplication app(*argc, *argv);
    g_process = new Process;
    g_releases = &g_process->releases;
    g_process->table = *g_process->library.table();
    // A captureless lambda converts to the plain function pointer the table holds; it reaches the
    // book through g_releases.
    g_process->table.FreeMessageData = [](void *message) { g_releases->release(message); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One provider feeds the constructor and run in that order, so each byte of an input drives
    // the same decision on every run.
    FuzzedDataProvider in(data, size);
    {
        // The terminal lives only in this block: it is destroyed, its worker and core stopped,
        // before the posts it left behind are processed.
        Terminal terminal(*g_process, in);
        terminal.run(in);
    }
    // Runs what is left in the event loop; posts aimed at the destroyed m_gui are dropped with it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    g_process->library.clearCalls();
    // Frees anything still booked and forgets the released addresses, so the next input starts
    // with empty books.
    g_process->releases.reset();
    return 0;
}
