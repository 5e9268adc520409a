/*
 * Holds a notice back while holds are open and shows only the latest one when the count returns to
 * zero.
 */
#include "forms/NoticeGate.h"

#include <utility>

namespace velmora {

void NoticeGate::release()
{
    if (m_holds == 0 || --m_holds > 0 || !m_hasWaiting)
        return;
    m_hasWaiting = false;
    m_show(std::exchange(m_waiting, QString()));
}

void NoticeGate::show(const QString &text)
{
    if (m_holds > 0) {
        m_waiting = text;
        m_hasWaiting = true;
        return;
    }
    m_show(text);
}

} // namespace velmora
