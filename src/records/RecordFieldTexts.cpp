#include "records/RecordFieldTexts.h"

#include "gateway/GbkText.h"

#include <QHashFunctions>

namespace velmora {

std::size_t RecordFieldTexts::BytesHash::operator()(std::string_view bytes) const noexcept
{
    return qHashBits(bytes.data(), bytes.size());
}

TextId RecordFieldTexts::lookup(const char *bytes, std::size_t size, bool trim)
{
    ByBytes &known = trim ? m_trimmedFields : m_fields;
    const std::string_view key(bytes, size);
    const auto it = known.find(key);
    if (it != known.end())
        return it->second;
    QString text = GbkText::decode(bytes, size);
    if (trim)
        text = text.trimmed();
    const TextId id = TextPool::instance().intern(text);
    known.emplace(std::string(key), id);
    return id;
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

} // namespace velmora
