// Drives libtraderapi.so through its C functions the way the terminal does: one callback that
// copies every delivery and releases the envelope at once, and bounded waits on what arrived.
#pragma once

// Linked directly against the library: the exported declarations are wanted.
#define TRADERAPI_DECLARE_EXPORTS
#include "SimControl.h"
#include "ThostRecords.h"
#include "TraderApi.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::test {

struct Received
{
    std::uint16_t kind = 0;
    std::string account;
    std::uintptr_t envelopeAddress = 0; // already released by the harness
    bool hasEnvelope = false;
    bool hasRecord = false;
    std::vector<unsigned char> record;
    int errorId = 0;
    std::string errorMsg; // GBK as delivered
    bool isLast = false;

    template<typename Record>
    Record as() const
    {
        Record r{};
        std::memcpy(&r, record.data(), std::min(sizeof r, record.size()));
        return r;
    }
    std::string text() const
    {
        return hasRecord ? std::string(reinterpret_cast<const char *>(record.data()))
                         : std::string();
    }
};

class SimHarness
{
public:
    SimHarness();
    ~SimHarness();
    SimHarness(const SimHarness &) = delete;
    SimHarness &operator=(const SimHarness &) = delete;

    const std::string &dataDir() const { return m_dir; }

    // Everything received so far, and only the deliveries of one kind.
    std::vector<Received> all() const;
    std::vector<Received> ofKind(std::uint16_t kind) const;
    std::vector<std::uint16_t> kinds() const;
    void clear();
    std::size_t count(std::uint16_t kind) const { return ofKind(kind).size(); }

    // Bounded wait: the library idle and the condition true.
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000) const;
    bool settle() const { return simWaitIdle(5000) == 0; }

    // Logs the account in (trading and market data) and waits for the login reply.
    bool login(const std::string &account, const std::string &password = "secret");
    // Confirms the statement and runs the instrument query chain to its last position detail.
    bool startup(const std::string &account);

    std::string instrument(const char *product, int index = 0) const;

    static std::string gbk(const std::string &utf8);
    static std::string fromGbk(const std::string &gbk);

private:
    static void callback(std::uint16_t kind, void *message, const char *accountId);

    std::string m_dir;
    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
};

} // namespace velmora::test
