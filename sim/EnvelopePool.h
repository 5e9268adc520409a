// Envelopes handed to the callback: one block holding the envelope, the account id text and the
// record, allocated here and released by FreeMessageData. Every live block is registered, so a
// second release (or a pointer that never was an envelope) is counted instead of corrupting the
// heap.
#pragma once

#include "SimControl.h"
#include "ThostRecords.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_set>

namespace velmora::sim {

class EnvelopePool
{
public:
    static constexpr std::size_t kAccountCapacity = 64;

    // Process-wide and never destroyed: the terminal may release envelopes at any time.
    static EnvelopePool &instance();

    // record may be null (Data stays null); errorMsg is GBK.
    MessageEnvelope *make(std::string_view accountId, const void *record, std::size_t size,
                          int errorId, std::string_view errorMsg, bool isLast);
    // The account id text that travels with the envelope.
    static const char *accountOf(const MessageEnvelope *envelope);

    // FreeMessageData: false (and counted) when the pointer is not a live envelope.
    bool release(void *message);
    // An envelope that never reached a callback.
    void drop(MessageEnvelope *envelope);

    SimEnvelopeCounters counters() const;
    void resetCounters();

private:
    EnvelopePool() = default;
    static void destroy(MessageEnvelope *envelope);

    mutable std::mutex m_mutex;
    std::unordered_set<const void *> m_live;
    std::int64_t m_allocated = 0;
    std::int64_t m_released = 0;
    std::int64_t m_dropped = 0;
    std::int64_t m_invalidFrees = 0;
};

} // namespace velmora::sim
