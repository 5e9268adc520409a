/*
 * Runs the library under test deterministically and records what it delivers. The constructor
 * resets the simulation, gives it a fresh temporary data folder, a fixed clock and seed, and
 * registers one static callback. The callback copies each delivery into a Received and appends it
 * to the harness that g_current points to, releasing the library's envelope right after copying.
 * The query methods return copies under the harness mutex, and waitFor, login and startup build on
 * them. The destructor tears the library down and deletes the folder.
 */
#include "SimHarness.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iconv.h>
#include <thread>

namespace velmora::test {

namespace {

// g_current is set by the constructor and cleared by the destructor. The mutex keeps the callback
// from appending to a harness while it is being cleared.
SimHarness *g_current = nullptr;
std::mutex g_currentMutex;

// Gives the bytes to copy for each kind. An unlisted kind gives 0, so its record stays empty even
// when Data is set, and as() then yields a zeroed struct.
std::size_t recordSize(std::uint16_t kind)
{
    switch (kind) {
    case KindInstrument:
        return sizeof(CThostFtdcInstrumentField);
    case KindOrder:
        return sizeof(CThostFtdcOrderField);
    case KindSettlementConfirm:
        return sizeof(CThostFtdcSettlementInfoConfirmField);
    case KindPositionDetail:
        return sizeof(CThostFtdcInvestorPositionDetailField);
    case KindPositionSummary:
        return sizeof(PositionSummaryField);
    case KindTrade:
        return sizeof(CThostFtdcTradeField);
    case KindTradeSummary:
        return sizeof(TradeSummaryField);
    case KindContractBank:
        return sizeof(CThostFtdcContractBankField);
    case KindTradingAccount:
        return sizeof(CThostFtdcTradingAccountField);
    case KindCombinationDetail:
        return sizeof(CThostFtdcInvestorPositionCombineDetailField);
    case KindParkedOrder:
    case KindParkedOrderPush:
        return sizeof(CThostFtdcParkedOrderField);
    case KindParkedOrderAction:
    case KindParkedOrderActionPush:
        return sizeof(CThostFtdcParkedOrderActionField);
    case KindOrderActionError:
        return sizeof(CThostFtdcOrderActionField);
    case KindInvestor:
        return sizeof(CThostFtdcInvestorField);
    case KindUserLogin:
        return sizeof(CThostFtdcRspUserLoginField);
    case KindCfmmcKey:
        return sizeof(CThostFtdcCFMMCTradingAccountKeyField);
    case KindExchangeStatus:
        return sizeof(ExchangeStatusField);
    case KindBankToFuture:
    case KindFutureToBank:
        return sizeof(CThostFtdcRspTransferField);
    case KindBankBalance:
        return sizeof(CThostFtdcNotifyQueryAccountField);
    case KindTransferSerial:
        return sizeof(CThostFtdcTransferSerialField);
    case KindMarketData:
        return sizeof(CThostFtdcDepthMarketDataField);
    default:
        return 0;
    }
}

// These kinds carry a terminated string instead of a fixed-size struct.
bool isText(std::uint16_t kind)
{
    return kind == KindSettlementInfo || kind == KindNotice || kind == KindFundPasswordUpdate;
}

std::string convert(const char *to, const char *from, const std::string &text)
{
    iconv_t cd = iconv_open(to, from);
    // Four output bytes for each input byte plus four spare. For example, a 10-byte input gets a
    // 44-byte buffer.
    std::string out(text.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(text.data());
    std::size_t inLeft = text.size();
    char *dst = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    // outLeft is the unused space left after conversion, so this trims the buffer to the bytes
    // actually written.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

SimHarness::SimHarness()
{
    // Resetting first clears any state left by an earlier harness before the new settings apply.
    simReset();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-sim-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the directory.
    m_dir = mkdtemp(pattern.data());
    simSetDataDirectory(m_dir.c_str());
    simSetManualClock(1);
    simSetTime("2025-01-06 10:00:00"); // a Monday morning: every exchange trades
    // With tick rate 0, market data comes only from snapshots and ticks that tests push
    // themselves.
    simSetTickRate(0);
    simSeed(7);
    {
        std::lock_guard lock(g_currentMutex);
        // g_current is set before the callback is registered, so the first delivery already finds
        // this harness.
        g_current = this;
    }
    setMsgCallBack(&SimHarness::callback);
}

SimHarness::~SimHarness()
{
    // Teardown happens while g_current still points here, so deliveries made during teardown are
    // stored instead of dropped.
    destroyAndQuit();
    simReset();
    {
        std::lock_guard lock(g_currentMutex);
        g_current = nullptr;
    }
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_dir, ec);
}

void SimHarness::callback(std::uint16_t kind, void *message, const char *accountId)
{
    Received r;
    r.kind = kind;
    r.account = accountId != nullptr ? accountId : "";
    // Market data comes as a bare struct and is not released here. Every other kind comes wrapped
    // in an envelope.
    if (kind == KindMarketData) {
        r.hasRecord = message != nullptr;
        if (message != nullptr) {
            const auto *bytes = static_cast<const unsigned char *>(message);
            r.record.assign(bytes, bytes + sizeof(CThostFtdcDepthMarketDataField));
        }
    } else if (message != nullptr) {
        const auto *envelope = static_cast<const MessageEnvelope *>(message);
        r.hasEnvelope = true;
        // Only the address is kept, as a number, because the envelope is freed below.
        r.envelopeAddress = reinterpret_cast<std::uintptr_t>(message);
        r.errorId = envelope->ErrorID;
        r.errorMsg =
            std::string(envelope->ErrorMsg, strnlen(envelope->ErrorMsg, sizeof envelope->ErrorMsg));
        r.isLast = envelope->IsLast != 0;
        if (envelope->Data != nullptr) {
            r.hasRecord = true;
            const auto *bytes = static_cast<const unsigned char *>(envelope->Data);
            // A text kind's copy includes its terminator, so "abc" gives 4 bytes.
            const std::size_t size =
                isText(kind) ? std::strlen(static_cast<const char *>(envelope->Data)) + 1
                             : recordSize(kind);
            r.record.assign(bytes, bytes + size);
        }
        // The envelope is released once everything needed has been copied out.
        FreeMessageData(message);
    }
    // The lock order is the global mutex, then the harness mutex. Readers take only the harness
    // mutex. With no harness registered, the delivery is dropped.
    std::lock_guard lock(g_currentMutex);
    if (g_current != nullptr) {
        std::lock_guard own(g_current->m_mutex);
        g_current->m_received.push_back(std::move(r));
    }
}

std::vector<Received> SimHarness::all() const
{
    std::lock_guard lock(m_mutex);
    // The list is returned as a copy, so callers can iterate while the callback keeps appending.
    return m_received;
}

std::vector<Received> SimHarness::ofKind(std::uint16_t kind) const
{
    std::vector<Received> list;
    std::lock_guard lock(m_mutex);
    for (const auto &r : m_received) {
        if (r.kind == kind)
            list.push_back(r);
    }
    return list;
}

std::vector<std::uint16_t> SimHarness::kinds() const
{
    std::vector<std::uint16_t> list;
    std::lock_guard lock(m_mutex);
    for (const auto &r : m_received)
        list.push_back(r.kind);
    return list;
}

void SimHarness::clear()
{
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

bool SimHarness::waitFor(const std::function<bool()> &condition, int timeoutMs) const
{
    // The deadline is fixed at the start. Each round may itself wait up to timeoutMs for the
    // library to go idle, so a call can overrun the deadline by about that much.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        simWaitIdle(timeoutMs);
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool SimHarness::login(const std::string &account, const std::string &password)
{
    // Counting replies before the request means a repeated login waits for its own reply. The
    // market-data test counts any earlier one.
    const std::size_t before = count(KindUserLogin);
    if (ReqUserLogin(0, "tcp://127.0.0.1:41205;", account.c_str(), password.c_str(), "9999",
                     "velmora", "", "", 1) != 1)
        return false;
    if (ReqUserLoginMD(0, "tcp://127.0.0.1:41213;", account.c_str(), password.c_str(), "9999",
                       "velmora", "") != 1)
        return false;
    // Any login reply, including a rejection, ends the wait with true.
    return waitFor([&] { return count(KindUserLogin) > before && count(KindMarketLoggedIn) > 0; });
}

bool SimHarness::startup(const std::string &account)
{
    // The counts from before the query let the wait notice whichever answer comes: a confirmation
    // or a statement.
    const std::size_t confirmations = count(KindSettlementConfirm);
    const std::size_t statements = count(KindSettlementInfo);
    if (ReqQrySettlementInfoConfirm(account.c_str()) != 0)
        return false;
    if (!waitFor([&] {
            return count(KindSettlementConfirm) > confirmations ||
                   count(KindSettlementInfo) > statements;
        }))
        return false;
    // If no new confirmation came, a statement arrived instead, and it must be confirmed before
    // the chain.
    if (count(KindSettlementConfirm) == confirmations) {
        if (ReqSettlementInfoConfirm(account.c_str()) != 0)
            return false;
        if (!waitFor([&] { return count(KindSettlementConfirm) > confirmations; }))
            return false;
    }
    auto lastDetails = [&] {
        std::size_t n = 0;
        for (const auto &r : ofKind(KindPositionDetail))
            n += r.isLast ? 1 : 0;
        return n;
    };
    // The chain has finished when one more last-flagged position detail exists than before the
    // query.
    const std::size_t before = lastDetails();
    if (ReqQryInstrument(account.c_str()) != 0)
        return false;
    return waitFor([&] { return lastDetails() > before; });
}

std::string SimHarness::instrument(const char *product, int index) const
{
    char buffer[32] = {};
    // A negative result leaves the name unknown, and an empty string is returned.
    if (simFindInstrument(product, index, buffer, sizeof buffer) < 0)
        return {};
    return buffer;
}

std::string SimHarness::gbk(const std::string &utf8)
{
    return convert("GBK", "UTF-8", utf8);
}

std::string SimHarness::fromGbk(const std::string &gbk)
{
    return convert("UTF-8", "GBK", gbk);
}

} // namespace velmora::test
