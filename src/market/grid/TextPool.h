#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace velmora {

// A text held once for the whole process, named by a small number. Grid cells and row keys
// are these numbers: staging a cell copies a number instead of allocating a string, equal
// texts have equal numbers, and a key is found by number.
using TextId = std::uint32_t;

// Every text the grids hold, each stored once and never freed (a trading day's texts: codes,
// names, times, order numbers and row keys).
//
// Threads: intern() and find() take a lock; text() takes none, so the GUI thread reads cells
// while the session worker adds texts. A number is only ever read after it was handed over
// from the thread that interned it.
class TextPool
{
public:
    // The empty text: always number 0.
    static constexpr TextId Empty = 0;
    // No such text (find()).
    static constexpr TextId None = 0xffffffffu;

    static TextPool &instance();

    TextId intern(QStringView text);
    // The same, keeping `text` itself when it is new (no copy).
    TextId intern(QString &&text);
    // The number of a text already held, or None; adds nothing.
    TextId find(QStringView text) const;
    // The text of a number given by this pool.
    const QString &text(TextId id) const
    {
        return m_chunks[id >> ChunkBits].load(std::memory_order_acquire)[id & ChunkMask];
    }
    std::size_t count() const;

    TextPool();
    ~TextPool();
    TextPool(const TextPool &) = delete;
    TextPool &operator=(const TextPool &) = delete;

private:
    // Under m_lock: stores a text not held yet.
    TextId add(QString &&text);

    static constexpr int ChunkBits = 12;
    static constexpr TextId ChunkMask = (TextId(1) << ChunkBits) - 1;
    static constexpr std::size_t MaxChunks = 16384;

    struct ViewHash
    {
        std::size_t operator()(QStringView text) const noexcept;
    };

    mutable std::mutex m_lock;
    std::unordered_map<QStringView, TextId, ViewHash> m_ids; // views into the stored texts
    std::size_t m_count = 0;
    std::array<std::atomic<QString *>, MaxChunks> m_chunks{};
};

} // namespace velmora
