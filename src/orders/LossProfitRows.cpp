/*
 * Keeps the dialog's rows for one position and, after a volume edit, makes their volumes add up to
 * the total again: a shortfall gets a fresh row appended, and an excess is trimmed from the end.
 */
#include "orders/LossProfitRows.h"

#include <QDateTime>

namespace velmora {

LossProfitRows::LossProfitRows(int totalVolume, Clock now)
    : m_total(totalVolume), m_now(std::move(now))
{
    // Without a clock, new rows get the local time as text.
    if (!m_now) {
        m_now = [] {
            return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        };
    }
}

LossProfitRow LossProfitRows::fresh(int volume) const
{
    LossProfitRow row;
    row.setTime = m_now();
    row.volume = volume;
    return row;
}

void LossProfitRows::start(const QList<LossProfitRow> &stored)
{
    m_rows = stored;
    if (m_rows.isEmpty())
        m_rows.append(fresh(m_total));
}

int LossProfitRows::sum(int lastRow) const
{
    int total = 0;
    for (int i = 0; i <= lastRow && i < m_rows.size(); ++i)
        total += m_rows[i].volume;
    return total;
}

void LossProfitRows::rebalanceAfterVolumeEdit(int edited)
{
    if (edited < 0 || edited >= m_rows.size())
        return;
    // With a total of 10, editing row 0 of 3,4,3 to 5 gives 12 in all, so trim cuts the last row
    // to 1. Editing the last row of 5,5 down to 2 appends a row of 3.
    const int partial = sum(edited);
    if (partial < m_total) {
        if (edited == m_rows.size() - 1) {
            m_rows.append(fresh(m_total - partial));
            return;
        }
        const int all = sum(int(m_rows.size()) - 1);
        if (all < m_total)
            m_rows.append(fresh(m_total - all));
        else if (all > m_total)
            trim();
        return;
    }
    // Rows up to the edited one already reach the total, so every later row goes and trim removes
    // the excess; editing row 1 of 5,4,1 to 8 leaves 5,5.
    m_rows.resize(edited + 1);
    trim();
}

void LossProfitRows::trim()
{
    int total = sum(int(m_rows.size()) - 1);
    for (int i = int(m_rows.size()) - 1; i >= 0 && total > m_total; --i) {
        const int volume = m_rows[i].volume;
        // Removing this row would fall short of the total, so it is shrunk by the excess instead.
        if (total - volume < m_total) {
            m_rows[i].volume = volume - (total - m_total);
            return;
        }
        m_rows.removeAt(i);
        if (total - volume == m_total)
            return;
        total -= volume;
    }
}

bool LossProfitRows::unitAllowed(int selected) const
{
    return selected >= 0 && selected < m_rows.size() && m_rows[selected].lossPrice == 0;
}

bool LossProfitRows::unitAuto(int selected)
{
    if (!unitAllowed(selected))
        return false;
    m_rows = {fresh(m_total)};
    return true;
}

bool LossProfitRows::unitOneLot(int selected)
{
    if (!unitAllowed(selected))
        return false;
    m_rows.clear();
    for (int i = 0; i < m_total; ++i)
        m_rows.append(fresh(1));
    return true;
}

bool LossProfitRows::deleteRow(int selected)
{
    if (selected < 0 || selected >= m_rows.size())
        return false;
    m_rows.removeAt(selected);
    return true;
}

void LossProfitRows::deleteAll()
{
    m_rows = {fresh(m_total)};
}

} // namespace velmora
