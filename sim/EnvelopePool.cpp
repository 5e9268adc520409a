/*
 * Allocates each envelope, its account id and a copy of its record in one malloc block and tracks
 * live blocks in a set under one mutex. make registers the block; release or drop unregisters and
 * frees it, and a pointer not in the set is only counted or ignored, never freed. counters reads
 * the same set and tallies.
 */
#include "EnvelopePool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace velmora::sim {

namespace {

struct BlockHeader
{
    MessageEnvelope envelope; // first: the envelope pointer is the block's address
    char accountId[EnvelopePool::kAccountCapacity];
};

// Rounds the header size up to a multiple of max_align_t's alignment so the record copy starts
// aligned; e.g. a 100-byte header with 16-byte alignment puts the data at offset 112.
constexpr std::size_t kDataOffset = (sizeof(BlockHeader) + alignof(std::max_align_t) - 1) /
                                    alignof(std::max_align_t) * alignof(std::max_align_t);

} // namespace

EnvelopePool &EnvelopePool::instance()
{
    // Never deleted, so it stays usable while other statics are torn down.
    static EnvelopePool *pool = new EnvelopePool;
    return *pool;
}

MessageEnvelope *EnvelopePool::make(std::string_view accountId, const void *record,
                                    std::size_t size, int errorId, std::string_view errorMsg,
                                    bool isLast)
{
    const std::size_t total = kDataOffset + (record != nullptr ? size : 0);
    void *memory = std::malloc(total);
    if (memory == nullptr)
        throw std::bad_alloc();
    // Value-initialising zeroes the header, so the truncated account and error texts stay
    // terminated and Data stays null without a record.
    auto *header = new (memory) BlockHeader{};
    // Account ids longer than 63 bytes are cut.
    const std::size_t idLength = std::min(accountId.size(), kAccountCapacity - 1);
    std::memcpy(header->accountId, accountId.data(), idLength);
    header->accountId[idLength] = '\0';
    MessageEnvelope &envelope = header->envelope;
    envelope.ErrorID = errorId;
    const std::size_t msgLength = std::min(errorMsg.size(), sizeof envelope.ErrorMsg - 1);
    std::memcpy(envelope.ErrorMsg, errorMsg.data(), msgLength);
    envelope.IsLast = isLast ? 1 : 0;
    if (record != nullptr) {
        auto *data = static_cast<unsigned char *>(memory) + kDataOffset;
        std::memcpy(data, record, size);
        envelope.Data = data;
    }
    // Allocation and copying happen outside the lock; the block is registered only once complete.
    std::lock_guard lock(m_mutex);
    m_live.insert(memory);
    ++m_allocated;
    return &envelope;
}

const char *EnvelopePool::accountOf(const MessageEnvelope *envelope)
{
    // Valid only for pointers from make, because the envelope is the block's first member.
    return reinterpret_cast<const BlockHeader *>(envelope)->accountId;
}

bool EnvelopePool::release(void *message)
{
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_live.find(message);
        if (it == m_live.end()) {
            ++m_invalidFrees;
            return false;
        }
        m_live.erase(it);
        ++m_released;
    }
    // Freed after leaving the lock; a second release of the same pointer finds it unregistered and
    // is counted.
    destroy(static_cast<MessageEnvelope *>(message));
    return true;
}

void EnvelopePool::drop(MessageEnvelope *envelope)
{
    if (envelope == nullptr)
        return;
    {
        std::lock_guard lock(m_mutex);
        // Unlike release, an unknown pointer is ignored without counting.
        if (m_live.erase(envelope) == 0)
            return;
        ++m_dropped;
    }
    destroy(envelope);
}

void EnvelopePool::destroy(MessageEnvelope *envelope)
{
    auto *header = reinterpret_cast<BlockHeader *>(envelope);
    header->~BlockHeader();
    std::free(header);
}

SimEnvelopeCounters EnvelopePool::counters() const
{
    std::lock_guard lock(m_mutex);
    SimEnvelopeCounters c{};
    c.allocated = m_allocated;
    c.released = m_released;
    c.dropped = m_dropped;
    c.invalidFrees = m_invalidFrees;
    c.outstanding = static_cast<std::int64_t>(m_live.size());
    return c;
}

void EnvelopePool::resetCounters()
{
    std::lock_guard lock(m_mutex);
    // Live envelopes stay registered so that their later release is still accepted.
    m_allocated = static_cast<std::int64_t>(m_live.size());
    m_released = 0;
    m_dropped = 0;
    m_invalidFrees = 0;
}

} // namespace velmora::sim
