/*
 * Test double for a trader API that is exposed as a table of function entries, so gateway code can
 * be driven and checked without a live connection. Each table entry reaches the one live instance
 * through a global atomic pointer, records its name and formatted arguments as a Call, and returns
 * a queued or fixed result. Tests push messages through the registered callback as heap envelopes
 * keyed by header address. FreeMessageData counts releases per envelope and poisons the memory on
 * the first release, so later reads show up. A callback must be registered before any delivery,
 * and only one instance may exist at a time.
 */
#include "gateway/testing/FakeTraderApi.h"

#include "gateway/GbkText.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ and Clang reports address_sanitizer through __has_feature; both
// set the same macro, so the ASan region calls below compile only in sanitized builds.
#define VELMORA_FAKE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_FAKE_ASAN 1
#endif
#endif
#ifdef VELMORA_FAKE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace velmora {
namespace {

// The table entries are lambdas without captures, so the static helpers find the instance here.
// While it is null they return 0 or nullptr and record nothing.
std::atomic<FakeTraderApi *> g_current{nullptr};

// Fills the region with 0xDD so a read after release sees a fixed garbage pattern even without
// ASan; under ASan any access to the region is also reported. A null pointer or zero size is
// ignored.
void poison(void *memory, std::size_t size)
{
    if (memory == nullptr || size == 0)
        return;
    std::memset(memory, 0xDD, size);
#ifdef VELMORA_FAKE_ASAN
    ASAN_POISON_MEMORY_REGION(memory, size);
#endif
}

// Only lifts the ASan marking; the bytes keep their 0xDD fill. The destructor calls it so released
// envelopes are no longer marked when their buffers are freed.
void unpoison([[maybe_unused]] void *memory, [[maybe_unused]] std::size_t size)
{
#ifdef VELMORA_FAKE_ASAN
    if (memory != nullptr && size != 0)
        ASAN_UNPOISON_MEMORY_REGION(memory, size);
#endif
}

// A null argument is recorded as "<null>", so tests can tell it apart from an empty string.
QString str(const char *text)
{
    return text == nullptr ? QStringLiteral("<null>") : GbkText::readText(text);
}
// A NUL char is recorded as the two characters backslash and 0, so it stays visible in call texts.
QString chr(char c)
{
    return c == '\0' ? QStringLiteral("\\0") : QString(QLatin1Char(c));
}
QString num(int value)
{
    return QString::number(value);
}
// Uses the shortest form that round-trips, e.g. 1.5 gives "1.5" and 100.0 gives "100".
QString num(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
// Records only whether the pointer is null and never the address, so call texts are the same on
// every run.
QString ptr(const void *pointer)
{
    return pointer == nullptr ? QStringLiteral("null") : QStringLiteral("ptr");
}

// Returns the encoded bytes plus a terminator in a buffer the caller owns. If size is given it
// receives the count including the terminator, e.g. 3 encoded bytes give 4.
std::unique_ptr<char[]> gbkCopy(const QString &text, std::size_t *size = nullptr)
{
    const std::string bytes = GbkText::encode(text);
    auto copy = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
    if (size != nullptr)
        *size = bytes.size() + 1;
    return copy;
}

} // namespace

// Owns everything behind one delivered message: the header whose address the receiver gets, the
// zero-padded record copy and the account text. It stays in m_envelopes until the fake is
// destroyed, even after it has been released.
struct FakeTraderApi::Envelope
{
    std::uint16_t kind = 0;
    std::unique_ptr<MessageEnvelope> header;
    std::unique_ptr<std::max_align_t[]> record; // aligned for the doubles of the records
    // This is the rounded allocation size, not the caller's record size, so poisoning covers the
    // whole buffer.
    std::size_t recordSize = 0;
    std::unique_ptr<char[]> account;
    std::size_t accountSize = 0;
    // 0 means never released, 1 means released once, and more than 1 means over-released.
    // Poisoning happens only on the step from 0 to 1.
    int releases = 0;
};

// Formats a call as name(arg, arg), e.g. "setOpenOff(1)", or "destroyAndQuit()" with no arguments.
QString FakeTraderApi::Call::text() const
{
    return name + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// compare_exchange claims the global slot; if an instance already exists it throws and leaves that
// instance in place. The defaults make both logins, IsMDlogined and PriceIsRight return 1 until a
// test overrides them.
FakeTraderApi::FakeTraderApi()
{
    FakeTraderApi *expected = nullptr;
    if (!g_current.compare_exchange_strong(expected, this))
        throw std::logic_error("only one FakeTraderApi may exist at a time");
    m_results[QStringLiteral("ReqUserLogin")] = 1;
    m_results[QStringLiteral("ReqUserLoginMD")] = 1;
    m_results[QStringLiteral("IsMDlogined")] = 1;
    m_results[QStringLiteral("PriceIsRight")] = 1;
    // Stored as the double 48, which the GetOffsetFlagByFilter entry casts back to the char '0'.
    m_results[QStringLiteral("GetOffsetFlagByFilter")] = '0';
    buildTable();
}

FakeTraderApi::~FakeTraderApi()
{
    // The slot is cleared first, so table calls made during or after teardown become no-ops.
    // Released envelopes are then unmarked before the map frees their buffers.
    g_current.store(nullptr);
    std::lock_guard guard(m_lock);
    for (auto &[address, envelope] : m_envelopes) {
        if (envelope->releases > 0) {
            unpoison(envelope->header.get(), sizeof(MessageEnvelope));
            unpoison(envelope->record.get(), envelope->recordSize);
            unpoison(envelope->account.get(), envelope->accountSize);
        }
    }
}

// --- Trampolines ---

double FakeTraderApi::invoke(const char *name, QStringList arguments)
{
    // A result comes from the front of the name's queue first, then from the fixed result, else it
    // is 0. With setResult("X", 1) and queueResults("X", {5, 6}), successive calls return 5, 6, 1,
    // 1. The observer is copied under the lock and run after it is released, so the observer may
    // call the fake's locking methods.
    FakeTraderApi *self = g_current.load();
    if (self == nullptr)
        return 0;
    Call call{QString::fromLatin1(name), std::move(arguments)};
    double result = 0;
    std::function<void(const Call &)> observer;
    {
        std::lock_guard guard(self->m_lock);
        auto queued = self->m_queuedResults.find(call.name);
        if (queued != self->m_queuedResults.end() && !queued->second.empty()) {
            result = queued->second.front();
            // Taking the front element keeps queued values in FIFO order. Each call uses up
            // exactly one value.
            queued->second.erase(queued->second.begin());
        } else if (auto fixed = self->m_results.find(call.name); fixed != self->m_results.end()) {
            result = fixed->second;
        }
        self->m_calls.push_back(call);
        observer = self->m_observer;
    }
    if (observer)
        observer(call);
    return result;
}

// A pointer not in m_envelopes counts as stray; this includes null and the market data copies from
// deliverMarketData. For a known envelope every call is counted, but only the first poisons it.
// The memory stays owned by the map, so repeated frees are counted instead of freeing twice.
void FakeTraderApi::freeMessage(void *message)
{
    FakeTraderApi *self = g_current.load();
    if (self == nullptr)
        return;
    std::lock_guard guard(self->m_lock);
    auto found = self->m_envelopes.find(message);
    if (found == self->m_envelopes.end()) {
        ++self->m_strayReleases;
        return;
    }
    Envelope &envelope = *found->second;
    if (++envelope.releases == 1) {
        poison(envelope.header.get(), sizeof(MessageEnvelope));
        poison(envelope.record.get(), envelope.recordSize);
        poison(envelope.account.get(), envelope.accountSize);
    }
}

void FakeTraderApi::registerCallback(TraderApiCallback callback)
{
    // With no instance this does nothing; otherwise it replaces any earlier callback.
    if (FakeTraderApi *self = g_current.load()) {
        std::lock_guard guard(self->m_lock);
        self->m_callback = callback;
    }
}

// The pointer refers to the copy in m_marketData. It stays valid until setMarketData replaces that
// instrument or the fake is destroyed. An unknown instrument gives nullptr.
const void *FakeTraderApi::marketDataOf(const char *instrumentId)
{
    FakeTraderApi *self = g_current.load();
    if (self == nullptr)
        return nullptr;
    std::lock_guard guard(self->m_lock);
    auto found = self->m_marketData.find(str(instrumentId));
    return found == self->m_marketData.end() ? nullptr : found->second.get();
}

// Each null out-pointer is skipped, and the others receive the values from setInvestorOffset.
void FakeTraderApi::writeInvestorOffset(int *openable, int *closableToday, int *closable)
{
    FakeTraderApi *self = g_current.load();
    if (self == nullptr)
        return;
    std::lock_guard guard(self->m_lock);
    if (openable != nullptr)
        *openable = self->m_openable;
    if (closableToday != nullptr)
        *closableToday = self->m_closableToday;
    if (closable != nullptr)
        *closable = self->m_closable;
}

// Each entry records its call through invoke and casts the double result to the entry's return
// type; static_cast<int> truncates, so a result of 2.7 returns 2.
void FakeTraderApi::buildTable()
{
    TraderApiTable &t = m_table;
    // The callback is stored before the call is recorded, so an observer reacting to
    // setMsgCallBack can already deliver messages.
    t.setMsgCallBack = [](TraderApiCallback callback) {
        registerCallback(callback);
        invoke("setMsgCallBack", {ptr(reinterpret_cast<const void *>(callback))});
    };
    t.setMessageHandle = [](const char *account, void *window) {
        invoke("setMessageHandle", {str(account), ptr(window)});
    };
    t.setOpenOff = [](int value) { invoke("setOpenOff", {num(value)}); };
    t.setParam1 = [](const char *account, int value) {
        invoke("setParam1", {str(account), num(value)});
    };
    t.setMDisSendMessage = [](int value) { invoke("setMDisSendMessage", {num(value)}); };
    t.destroyAndQuit = [] { invoke("destroyAndQuit", {}); };

    // Passwords and every other string argument are recorded in full in the call texts. The result
    // is 1 unless a test sets or queues another.
    t.ReqUserLogin = [](int reserved, const char *fronts, const char *account, const char *password,
                        const char *broker, const char *product, const char *auth,
                        const char *reservedText, int flag) {
        return static_cast<int>(invoke("ReqUserLogin", {num(reserved), str(fronts), str(account),
                                                        str(password), str(broker), str(product),
                                                        str(auth), str(reservedText), num(flag)}));
    };
    t.ReqUserLoginMD = [](int reserved, const char *fronts, const char *account,
                          const char *password, const char *broker, const char *product,
                          const char *reservedText) {
        return static_cast<int>(
            invoke("ReqUserLoginMD", {num(reserved), str(fronts), str(account), str(password),
                                      str(broker), str(product), str(reservedText)}));
    };
    t.IsMDlogined = [] { return static_cast<int>(invoke("IsMDlogined", {})); };

    t.ReqQrySettlementInfoConfirm = [](const char *account) {
        return static_cast<int>(invoke("ReqQrySettlementInfoConfirm", {str(account)}));
    };
    t.ReqSettlementInfoConfirm = [](const char *account) {
        return static_cast<int>(invoke("ReqSettlementInfoConfirm", {str(account)}));
    };
    t.ReqQryInstrument = [](const char *account) {
        return static_cast<int>(invoke("ReqQryInstrument", {str(account)}));
    };
    t.ReqQryTradingAccount = [](const char *account) {
        return static_cast<int>(invoke("ReqQryTradingAccount", {str(account)}));
    };
    t.ReqQryParkedOrder = [](const char *account) {
        return static_cast<int>(invoke("ReqQryParkedOrder", {str(account)}));
    };
    t.ReqQrySettlementInfo = [](const char *account, const char *day) {
        return static_cast<int>(invoke("ReqQrySettlementInfo", {str(account), str(day)}));
    };
    t.ReqQryCFMMCTradingAccountKey = [](const char *account) {
        return static_cast<int>(invoke("ReqQryCFMMCTradingAccountKey", {str(account)}));
    };
    t.ReqQryTransferSerial = [](const char *account, const char *bankAccount, const char *bank) {
        return static_cast<int>(
            invoke("ReqQryTransferSerial", {str(account), str(bankAccount), str(bank)}));
    };

    t.ReqNormalOrderInsert = [](const char *account, const char *instrument, char direction,
                                const char *offset, int volume, double price, const char *hedge,
                                char priceType, int overPriceTicks) {
        return static_cast<int>(
            invoke("ReqNormalOrderInsert",
                   {str(account), str(instrument), chr(direction), str(offset), num(volume),
                    num(price), str(hedge), chr(priceType), num(overPriceTicks)}));
    };
    t.ReqMarketOrderInsert = [](const char *account, const char *instrument, char direction,
                                const char *offset, int volume, const char *hedge) {
        return static_cast<int>(
            invoke("ReqMarketOrderInsert", {str(account), str(instrument), chr(direction),
                                            str(offset), num(volume), str(hedge)}));
    };
    t.ReqFilterOrderInsert = [](const char *account, const char *instrument, char direction,
                                const char *offset, int volume, double price, const char *hedge,
                                char condition, double stopPrice, int reserved) {
        return static_cast<int>(
            invoke("ReqFilterOrderInsert",
                   {str(account), str(instrument), chr(direction), str(offset), num(volume),
                    num(price), str(hedge), chr(condition), num(stopPrice), num(reserved)}));
    };
    t.ReqParkedNormalOrderInsert = [](const char *account, const char *instrument, char direction,
                                      const char *offset, int volume, double price,
                                      const char *hedge) {
        return static_cast<int>(invoke("ReqParkedNormalOrderInsert",
                                       {str(account), str(instrument), chr(direction), str(offset),
                                        num(volume), num(price), str(hedge)}));
    };
    t.ReqParkedMarketOrderInsert = [](const char *account, const char *instrument, char direction,
                                      const char *offset, int volume, const char *hedge) {
        return static_cast<int>(
            invoke("ReqParkedMarketOrderInsert", {str(account), str(instrument), chr(direction),
                                                  str(offset), num(volume), str(hedge)}));
    };
    t.ReqCancelOrderAction = [](const char *account, const char *orderSysId, const char *exchange) {
        return static_cast<int>(
            invoke("ReqCancelOrderAction", {str(account), str(orderSysId), str(exchange)}));
    };
    t.ReqCancelParkedOrderAction = [](const char *account, const char *orderSysId,
                                      const char *exchange, const char *instrument) {
        return static_cast<int>(
            invoke("ReqCancelParkedOrderAction",
                   {str(account), str(orderSysId), str(exchange), str(instrument)}));
    };
    t.ReqRemoveParkedOrder = [](const char *account, const char *parkedOrderId) {
        return static_cast<int>(invoke("ReqRemoveParkedOrder", {str(account), str(parkedOrderId)}));
    };
    t.ClearPosition = [](const char *account, int cancelFirstDone, int priceMode, int reserved) {
        return static_cast<int>(invoke(
            "ClearPosition", {str(account), num(cancelFirstDone), num(priceMode), num(reserved)}));
    };
    t.BackHand = [](const char *accounts, const char *instrument, char direction, char hedge,
                    int priceMode) {
        return static_cast<int>(invoke("BackHand", {str(accounts), str(instrument), chr(direction),
                                                    chr(hedge), num(priceMode)}));
    };
    // The double result is narrowed to char. By default it is 48, which gives '0'.
    t.GetOffsetFlagByFilter = [](const char *account, char hedge, const char *instrument,
                                 char direction) {
        return static_cast<char>(invoke(
            "GetOffsetFlagByFilter", {str(account), chr(hedge), str(instrument), chr(direction)}));
    };
    // The out-values are written before the call is recorded and do not depend on its result. The
    // out-pointers themselves are not among the recorded arguments.
    t.AccountInvestorOffset = [](const char *account, char hedge, char direction,
                                 const char *instrument, double price, int *openable,
                                 int *closableToday, int *closable) {
        writeInvestorOffset(openable, closableToday, closable);
        return static_cast<int>(
            invoke("AccountInvestorOffset",
                   {str(account), chr(hedge), chr(direction), str(instrument), num(price)}));
    };

    t.SubscribeMarketData = [](const char *ids, int count) {
        return static_cast<int>(invoke("SubscribeMarketData", {str(ids), num(count)}));
    };
    t.UnSubscribeMarketData = [](const char *ids, int count) {
        return static_cast<int>(invoke("UnSubscribeMarketData", {str(ids), num(count)}));
    };
    // The call is recorded, but its invoke result is ignored. The returned pointer comes only from
    // setMarketData records.
    t.getOneMarketData = [](const char *instrument) -> const void * {
        invoke("getOneMarketData", {str(instrument)});
        return marketDataOf(instrument);
    };
    // Returns the raw double result, which is 0 unless a test sets or queues one.
    t.getPriceFromMarketData = [](const char *instrument, char kind) {
        return invoke("getPriceFromMarketData", {str(instrument), chr(kind)});
    };
    t.PriceIsRight = [](const char *instrument, double price) {
        return static_cast<int>(invoke("PriceIsRight", {str(instrument), num(price)}));
    };
    t.getUpperLimitPrice = [](const char *instrument) {
        return invoke("getUpperLimitPrice", {str(instrument)});
    };
    t.getLowerLimitPrice = [](const char *instrument) {
        return invoke("getLowerLimitPrice", {str(instrument)});
    };

    t.ReqFromBankToFutureByFuture = [](const char *account, const char *bank, double amount,
                                       const char *currency, const char *bankPassword,
                                       const char *futuresPassword) {
        return static_cast<int>(invoke("ReqFromBankToFutureByFuture",
                                       {str(account), str(bank), num(amount), str(currency),
                                        str(bankPassword), str(futuresPassword)}));
    };
    t.ReqFromFutureToBankByFuture = [](const char *account, const char *bank, double amount,
                                       const char *currency, const char *bankPassword,
                                       const char *futuresPassword) {
        return static_cast<int>(invoke("ReqFromFutureToBankByFuture",
                                       {str(account), str(bank), num(amount), str(currency),
                                        str(bankPassword), str(futuresPassword)}));
    };
    t.ReqQueryBankAccountMoneyByFuture = [](const char *account, const char *bank, double amount,
                                            const char *currency, const char *bankPassword,
                                            const char *futuresPassword) {
        return static_cast<int>(invoke("ReqQueryBankAccountMoneyByFuture",
                                       {str(account), str(bank), num(amount), str(currency),
                                        str(bankPassword), str(futuresPassword)}));
    };
    t.ReqUserPasswordUpdate = [](const char *account, const char *oldPassword,
                                 const char *newPassword) {
        return static_cast<int>(
            invoke("ReqUserPasswordUpdate", {str(account), str(oldPassword), str(newPassword)}));
    };
    t.ReqTradingAccountPasswordUpdate = [](const char *account, const char *oldPassword,
                                           const char *newPassword) {
        return static_cast<int>(invoke("ReqTradingAccountPasswordUpdate",
                                       {str(account), str(oldPassword), str(newPassword)}));
    };

    // Not recorded as a call; it only updates release bookkeeping.
    t.FreeMessageData = [](void *message) { freeMessage(message); };
}

// --- Calls and results ---

std::vector<FakeTraderApi::Call> FakeTraderApi::calls() const
{
    // Returns a copy, so callers can iterate without holding the lock while table calls keep
    // arriving.
    std::lock_guard guard(m_lock);
    return m_calls;
}

// Matches the exact name as recorded, e.g. "ReqUserLogin" does not also pick up "ReqUserLoginMD".
std::vector<FakeTraderApi::Call> FakeTraderApi::calls(const QString &name) const
{
    std::lock_guard guard(m_lock);
    std::vector<Call> selected;
    for (const Call &call : m_calls) {
        if (call.name == name)
            selected.push_back(call);
    }
    return selected;
}

QStringList FakeTraderApi::callTexts() const
{
    std::lock_guard guard(m_lock);
    QStringList texts;
    for (const Call &call : m_calls)
        texts << call.text();
    return texts;
}

int FakeTraderApi::callCount(const QString &name) const
{
    // The lock is taken inside calls(name), so this builds and then discards a filtered copy.
    return static_cast<int>(calls(name).size());
}

// Only the call log is cleared. Results, queues, envelopes and release counters stay as they are.
void FakeTraderApi::clearCalls()
{
    std::lock_guard guard(m_lock);
    m_calls.clear();
}

void FakeTraderApi::setCallObserver(std::function<void(const Call &)> observer)
{
    std::lock_guard guard(m_lock);
    m_observer = std::move(observer);
}

// The fixed result persists across calls, but queued values for the same name still come first.
void FakeTraderApi::setResult(const QString &name, double value)
{
    std::lock_guard guard(m_lock);
    m_results[name] = value;
}

// Appends to any values still pending for the name instead of replacing them.
void FakeTraderApi::queueResults(const QString &name, const std::vector<double> &values)
{
    std::lock_guard guard(m_lock);
    auto &queue = m_queuedResults[name];
    queue.insert(queue.end(), values.begin(), values.end());
}

void FakeTraderApi::setInvestorOffset(int openable, int closableToday, int closable)
{
    std::lock_guard guard(m_lock);
    m_openable = openable;
    m_closableToday = closableToday;
    m_closable = closable;
}

// Keyed by the decoded InstrumentID. Replacing an instrument frees the old copy, so pointers
// returned for it earlier by getOneMarketData become invalid.
void FakeTraderApi::setMarketData(const CThostFtdcDepthMarketDataField &record)
{
    std::lock_guard guard(m_lock);
    m_marketData[GbkText::read(record.InstrumentID)] =
        std::make_unique<CThostFtdcDepthMarketDataField>(record);
}

// --- Deliveries ---

TraderApiCallback FakeTraderApi::callback() const
{
    // Copied under the lock so hand() can call it after the lock is released.
    std::lock_guard guard(m_lock);
    return m_callback;
}

// The callback runs without m_lock held, so the receiver can call FreeMessageData or other table
// entries from inside it.
void FakeTraderApi::hand(std::uint16_t kind, void *message, const char *accountId)
{
    TraderApiCallback target = callback();
    target(kind, message, accountId);
}

// Throws before allocating anything if no callback is registered. The record buffer is rounded up
// to whole max_align_t units: if sizeof(std::max_align_t) is 16, size 20 gives (20+15)/16 = 2
// units, i.e. 32 bytes, and size 0 still gives 1 unit. The padding is zeroed, and the account text
// lives as long as the envelope.
MessageEnvelope *FakeTraderApi::makeEnvelope(std::uint16_t kind, const void *record,
                                             std::size_t size, bool withRecord,
                                             const QString &accountId, const Reply &reply,
                                             const char **accountText)
{
    std::lock_guard guard(m_lock);
    if (m_callback == nullptr)
        throw std::logic_error("FakeTraderApi: no callback registered (setMsgCallBack)");
    auto envelope = std::make_unique<Envelope>();
    envelope->kind = kind;
    envelope->header = std::make_unique<MessageEnvelope>();
    MessageEnvelope &header = *envelope->header;
    // Zeroing the header leaves Data null when there is no record and clears any fields not set
    // below.
    std::memset(&header, 0, sizeof header);
    if (withRecord) {
        const std::size_t units = std::max<std::size_t>(1, (size + sizeof(std::max_align_t) - 1) /
                                                               sizeof(std::max_align_t));
        envelope->record = std::make_unique<std::max_align_t[]>(units);
        envelope->recordSize = units * sizeof(std::max_align_t);
        std::memset(envelope->record.get(), 0, envelope->recordSize);
        if (record != nullptr && size > 0)
            std::memcpy(envelope->record.get(), record, size);
        header.Data = envelope->record.get();
    }
    header.ErrorID = reply.errorId;
    GbkText::write(header.ErrorMsg, reply.errorMsg);
    header.IsLast = reply.isLast ? 1 : 0;
    // The account buffer size is kept so poison() and unpoison() cover the terminator too.
    envelope->account = gbkCopy(accountId, &envelope->accountSize);
    *accountText = envelope->account.get();
    // The header address is both the map key and the message pointer handed to the callback, so
    // FreeMessageData(message) finds the envelope.
    MessageEnvelope *address = envelope->header.get();
    m_envelopes.emplace(address, std::move(envelope));
    return address;
}

MessageEnvelope *FakeTraderApi::deliver(std::uint16_t kind, const void *record, std::size_t size,
                                        const QString &accountId, const Reply &reply)
{
    const char *account = nullptr;
    // The record is copied before the callback runs, so the caller's record may go out of scope
    // once this returns. The returned header can be passed to releaseCount.
    MessageEnvelope *envelope = makeEnvelope(kind, record, size, true, accountId, reply, &account);
    hand(kind, envelope, account);
    return envelope;
}

MessageEnvelope *FakeTraderApi::deliverText(std::uint16_t kind, const QString &text,
                                            const QString &accountId, const Reply &reply)
{
    // The size includes the terminator, so the record holds NUL-terminated GBK text; for example
    // "ab" copies 3 bytes into a zero-padded buffer.
    const std::string bytes = GbkText::encode(text);
    return deliver(kind, bytes.c_str(), bytes.size() + 1, accountId, reply);
}

MessageEnvelope *FakeTraderApi::deliverEmpty(std::uint16_t kind, const QString &accountId,
                                             const Reply &reply)
{
    // No record buffer is allocated, so Data stays null. The envelope is still tracked and counts
    // as unreleased until it is freed.
    const char *account = nullptr;
    MessageEnvelope *envelope = makeEnvelope(kind, nullptr, 0, false, accountId, reply, &account);
    hand(kind, envelope, account);
    return envelope;
}

const CThostFtdcDepthMarketDataField *
FakeTraderApi::deliverMarketData(const CThostFtdcDepthMarketDataField &record,
                                 const QString &accountId)
{
    // The copy is handed to the callback as the message itself, not inside an envelope. It stays
    // alive in m_deliveredMarketData until the fake is destroyed, and freeing it counts as a stray
    // release.
    CThostFtdcDepthMarketDataField *copy = nullptr;
    const char *account = nullptr;
    {
        std::lock_guard guard(m_lock);
        if (m_callback == nullptr)
            throw std::logic_error("FakeTraderApi: no callback registered (setMsgCallBack)");
        m_deliveredMarketData.push_back(std::make_unique<CThostFtdcDepthMarketDataField>(record));
        copy = m_deliveredMarketData.back().get();
        m_accountTexts.push_back(gbkCopy(accountId));
        account = m_accountTexts.back().get();
    }
    hand(KindMarketData, copy, account);
    return copy;
}

void FakeTraderApi::deliverSignal(std::uint16_t kind, const QString &accountId)
{
    // The message is null and no envelope is created, so signals never affect release counts. The
    // account text is kept alive in m_accountTexts.
    const char *account = nullptr;
    {
        std::lock_guard guard(m_lock);
        if (m_callback == nullptr)
            throw std::logic_error("FakeTraderApi: no callback registered (setMsgCallBack)");
        m_accountTexts.push_back(gbkCopy(accountId));
        account = m_accountTexts.back().get();
    }
    hand(kind, nullptr, account);
}

// --- Releases ---

int FakeTraderApi::releaseCount(const void *message) const
{
    // Unknown addresses give 0, the same as an envelope that was never released.
    std::lock_guard guard(m_lock);
    auto found = m_envelopes.find(message);
    return found == m_envelopes.end() ? 0 : found->second->releases;
}

int FakeTraderApi::envelopeCount() const
{
    // Counts every envelope ever delivered, including released ones, since envelopes are only
    // removed by the destructor.
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_envelopes.size());
}

int FakeTraderApi::unreleasedCount() const
{
    // Counts envelopes with no FreeMessageData call. Market data and signal deliveries are never
    // included.
    std::lock_guard guard(m_lock);
    int count = 0;
    for (const auto &[address, envelope] : m_envelopes)
        count += envelope->releases == 0 ? 1 : 0;
    return count;
}

int FakeTraderApi::overReleasedCount() const
{
    // Counts envelopes freed more than once. Each envelope counts once however many extra frees it
    // had.
    std::lock_guard guard(m_lock);
    int count = 0;
    for (const auto &[address, envelope] : m_envelopes)
        count += envelope->releases > 1 ? 1 : 0;
    return count;
}

int FakeTraderApi::strayReleaseCount() const
{
    // Counts frees of pointers that were never envelopes, such as market data copies.
    std::lock_guard guard(m_lock);
    return m_strayReleases;
}

} // namespace velmora
