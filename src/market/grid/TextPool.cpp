/*
 * Interns texts into one process-wide pool. A hash map of views into the stored strings gives each
 * distinct text a single number. The strings sit in chunks of 4096 that are allocated on demand,
 * never moved, and freed only by the destructor, so the views stay valid. intern() and find()
 * search the map under the lock. add() publishes a new chunk pointer with release order, and
 * text() reads it with acquire order and no lock.
 */
#include "market/grid/TextPool.h"

#include <cstring>

namespace velmora {

std::size_t TextPool::ViewHash::operator()(QStringView text) const noexcept
{
    // Four characters at a time: texts are short and every new field of a record is hashed.
    std::uint64_t hash = std::uint64_t(text.size()) * 0x9E3779B97F4A7C15ull;
    const char16_t *p = text.utf16();
    qsizetype left = text.size();
    // Each 8-byte word holds four UTF-16 units. A 6-unit text mixes one word here, then its last 2
    // units as a zero-padded tail.
    while (left >= 4) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        hash = (hash ^ word) * 0xff51afd7ed558ccdull;
        hash ^= hash >> 32;
        p += 4;
        left -= 4;
    }
    std::uint64_t tail = 0;
    if (left > 0)
        std::memcpy(&tail, p, std::size_t(left) * sizeof(char16_t));
    hash = (hash ^ tail) * 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 29;
    return std::size_t(hash);
}

TextPool &TextPool::instance()
{
    static TextPool pool;
    return pool;
}

TextPool::TextPool()
{
    // Being interned first, the empty view takes number 0, and later empty texts find it here.
    intern(QStringView()); // number 0: the empty text
}

TextPool::~TextPool()
{
    for (auto &chunk : m_chunks)
        delete[] chunk.load();
}

TextId TextPool::intern(QStringView text)
{
    std::lock_guard guard(m_lock);
    const auto known = m_ids.find(text);
    if (known != m_ids.end())
        return known->second;
    return add(text.toString());
}

TextId TextPool::intern(QString &&text)
{
    std::lock_guard guard(m_lock);
    const auto known = m_ids.find(QStringView(text));
    if (known != m_ids.end())
        return known->second;
    return add(std::move(text));
}

TextId TextPool::add(QString &&text)
{
    // A number splits into chunk and slot: text 5000 goes to chunk 5000 >> 12 = 1, slot 5000 &
    // 4095 = 904.
    const std::size_t chunk = m_count >> ChunkBits;
    if (chunk >= MaxChunks) {
        Q_ASSERT_X(false, "TextPool", "no room for another text");
        return Empty;
    }
    QString *texts = m_chunks[chunk].load(std::memory_order_relaxed);
    if (texts == nullptr) {
        texts = new QString[std::size_t(1) << ChunkBits];
        m_chunks[chunk].store(texts, std::memory_order_release);
    }
    const TextId id = TextId(m_count);
    QString &stored = texts[id & ChunkMask];
    // Text over memory it does not own (QString::fromRawData) is copied: the pool keeps it.
    if (text.data_ptr().d_ptr() == nullptr && !text.isEmpty())
        stored = QString(text.constData(), text.size());
    else
        stored = std::move(text);
    ++m_count;
    // The key views the string now held in the chunk, not the argument, which was moved from or
    // copied.
    m_ids.emplace(QStringView(stored), id);
    return id;
}

TextId TextPool::find(QStringView text) const
{
    std::lock_guard guard(m_lock);
    const auto known = m_ids.find(text);
    return known != m_ids.end() ? known->second : None;
}

std::size_t TextPool::count() const
{
    std::lock_guard guard(m_lock);
    return m_count;
}

} // namespace velmora
