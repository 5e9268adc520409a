/*
 * Stores each entry with its time text and clipped text, then hands the stored entry to the
 * appended callback if one is set. kind is never set here, so it stays 1.
 */
#include "forms/EventLogList.h"

namespace velmora {

void EventLogList::append(const QString &text, bool error, const QTime &time)
{
    Entry entry;
    entry.error = error;
    entry.time = time.toString(QStringLiteral("HH:mm:ss"));
    entry.text = text.left(MaxText);
    m_entries.append(entry);
    if (m_appended)
        m_appended(entry);
}

QString EventLogList::levelText(bool error)
{
    return error ? QStringLiteral("错误") : QStringLiteral("信息");
}

QString EventLogList::kindText(int kind)
{
    return kind == 1 ? QStringLiteral("状态") : QStringLiteral("其他");
}

} // namespace velmora
