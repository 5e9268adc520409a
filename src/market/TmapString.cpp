/*
 * Builds a case-insensitive key-to-text table while keeping the lines in the order they were
 * added. AddPair keeps m_keys and m_lines index-aligned, so a replaced key's old line can be found
 * and removed.
 */
#include "market/TmapString.h"

namespace velmora {

void TmapString::AddPair(const QString &key, const QString &text)
{
    const QString folded = key.toCaseFolded();
    if (m_texts.contains(folded)) {
        // Both lists are always appended and removed together, so this index is also valid for
        // m_lines. A replaced pair moves to the end.
        const qsizetype index = m_keys.indexOf(folded);
        m_keys.removeAt(index);
        m_lines.removeAt(index);
    }
    m_keys.append(folded);
    m_lines.append(key + QLatin1Char('=') + text);
    m_texts.insert(folded, text);
}

QString TmapString::GetText(const QString &key) const
{
    return m_texts.value(key.toCaseFolded());
}

} // namespace velmora
