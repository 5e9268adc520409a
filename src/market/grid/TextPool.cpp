#include "market/grid/TextPool.h"

#include <QHashFunctions>

namespace velmora {

std::size_t TextPool::ViewHash::operator()(QStringView text) const noexcept
{
    return qHash(text);
}

TextPool &TextPool::instance()
{
    static TextPool pool;
    return pool;
}

TextPool::TextPool()
{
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
    stored = text.toString();
    ++m_count;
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
