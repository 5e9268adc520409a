/*
 * Turns the raw bytes of record fields into TextPool numbers through a cache kept by one thread.
 * lookup() hashes the bytes together with how they are read (as delivered, trimmed or made by a
 * caller) and probes an open-addressed slot table. Only on a miss does it decode, intern and
 * remember the bytes. Slots point into one growing byte string, so a hit compares memory without
 * allocating. KeyText builds key strings with the same ASCII-or-GBK rule, CodeTexts interns all
 * 256 code texts up front, and PriceCells caches instrument decimals from the RecordContext.
 */
#include "records/RecordFieldTexts.h"

#include "gateway/GbkText.h"
#include "records/RecordContext.h"

namespace velmora {

RecordFieldTexts::RecordFieldTexts() : m_slots(256) {}

// The length and kind go into the seed, so the same bytes read as Field, Trimmed or Made hash
// apart.
std::uint64_t RecordFieldTexts::hashOf(std::string_view bytes, Kind kind)
{
    // Eight bytes at a time: fields are short, and this runs for every field of every record.
    std::uint64_t hash = (bytes.size() * 0x9E3779B97F4A7C15ull) ^ std::uint64_t(kind);
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * 0xff51afd7ed558ccdull;
        hash ^= hash >> 32;
        p += 8;
        left -= 8;
    }
    // The last 0 to 7 bytes fill the low end of a zeroed word; when nothing is left over, a zero
    // word is mixed in.
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, left);
    hash = (hash ^ tail) * 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 29;
    return hash;
}

// Linear probing starts from the hash's low bits, and an empty slot means a miss. The loop always
// reaches an empty slot because add() keeps the table at most half full. A hit needs equal hash,
// kind, size and bytes, so colliding hashes stay apart.
const TextId *RecordFieldTexts::find(std::string_view bytes, Kind kind, std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.id == TextPool::None)
            return nullptr;
        if (slot.hash == hash && slot.kind == kind && slot.size == bytes.size() &&
            std::memcmp(m_bytes.data() + slot.offset, bytes.data(), bytes.size()) == 0)
            return &slot.id;
    }
}

TextId RecordFieldTexts::add(std::string_view bytes, Kind kind, std::uint64_t hash, TextId id)
{
    // With 256 slots the 128th entry still fits, since (127+1)*2 = 256 is not above 256. The 129th
    // gives 258 and doubles the table to 512 first.
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = std::size_t(hash) & mask;
    while (m_slots[i].id != TextPool::None)
        i = (i + 1) & mask;
    Slot &slot = m_slots[i];
    slot.hash = hash;
    slot.id = id;
    slot.offset = std::uint32_t(m_bytes.size());
    slot.size = std::uint32_t(bytes.size());
    slot.kind = kind;
    m_bytes.append(bytes);
    ++m_used;
    return id;
}

// Every live slot is rehashed into a table twice the size. Offsets stay valid because m_bytes is
// untouched, and the swap leaves the new empty table in m_slots.
void RecordFieldTexts::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (slot.id == TextPool::None)
            continue;
        std::size_t i = std::size_t(slot.hash) & mask;
        while (m_slots[i].id != TextPool::None)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

namespace {

bool isAsciiBytes(std::string_view bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// QString::trimmed()'s blanks among ASCII characters.
bool isAsciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trimmedAscii(std::string_view bytes)
{
    while (!bytes.empty() && isAsciiBlank(bytes.front()))
        bytes.remove_prefix(1);
    while (!bytes.empty() && isAsciiBlank(bytes.back()))
        bytes.remove_suffix(1);
    return bytes;
}

// A field's text as GbkText::read gives it, trimmed when asked.
QString fieldText(std::string_view bytes, bool trim)
{
    // Pure ASCII bytes are trimmed as bytes and widened as Latin-1, so no second string is made.
    // Any byte at 0x80 or above sends the whole field through GbkText::decode.
    if (isAsciiBytes(bytes)) {
        if (trim)
            bytes = trimmedAscii(bytes);
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    }
    QString text = GbkText::decode(bytes.data(), bytes.size());
    return trim ? text.trimmed() : text;
}

} // namespace

// A miss decodes the field once, interns the text in the shared TextPool and remembers these bytes
// for the next call.
TextId RecordFieldTexts::lookup(std::string_view bytes, Kind kind)
{
    const std::uint64_t hash = hashOf(bytes, kind);
    if (const TextId *id = find(bytes, kind, hash))
        return *id;
    return add(bytes, kind, hash,
               TextPool::instance().intern(fieldText(bytes, kind == Kind::Trimmed)));
}

// The magnitude is taken unsigned, so -2147483648 becomes 2147483648u without overflow. The digits
// come out last-first and are appended in reverse: -305 gives 5,0,3, then '-','3','0','5'.
void KeyText::add(int number)
{
    // QString::number(int): decimal digits, '-' for a negative number.
    char16_t digits[12];
    int count = 0;
    std::uint32_t magnitude = number < 0 ? 0u - std::uint32_t(number) : std::uint32_t(number);
    do {
        digits[count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        m_text.append(u'-');
    while (count > 0)
        m_text.append(digits[--count]);
}

// The ASCII path widens byte by byte straight into the buffer; other bytes use the same decoding
// as lookup().
void KeyText::addField(std::string_view bytes, bool trim)
{
    if (isAsciiBytes(bytes)) {
        if (trim)
            bytes = trimmedAscii(bytes);
        for (char c : bytes)
            m_text.append(char16_t(c));
        return;
    }
    append(fieldText(bytes, trim));
}

TextId RecordFieldTexts::text(const QString &text)
{
    const auto it = m_texts.constFind(text);
    if (it != m_texts.constEnd())
        return *it;
    const TextId id = TextPool::instance().intern(text);
    m_texts.insert(text, id);
    return id;
}

CodeTexts::CodeTexts(QString (*text)(char code))
{
    TextPool &pool = TextPool::instance();
    for (int c = 0; c < 256; ++c)
        m_ids[size_t(c)] = pool.intern(text(char(c)));
}

// Once cached, the decimals go to GridCell::price with no name lookup; the instrument's name is
// fetched from TextPool only for the context query.
GridCell PriceCells::cell(TextId instrument, double price, const RecordContext &context)
{
    auto known = m_decimals.constFind(instrument);
    if (known == m_decimals.constEnd()) {
        const int decimals = context.instrumentDecimals(TextPool::instance().text(instrument));
        if (decimals < 0)
            return GridCell::text(TextPool::Empty); // not known (yet): no price text
        known = m_decimals.insert(instrument, decimals);
    }
    return GridCell::price(price, *known);
}

} // namespace velmora
