/*
 * Builds a column set's name index: an open-addressing table of column numbers filled by linear
 * probing, which indexOf walks from the name's hash until it finds the name or an empty slot. The
 * setters only store captions and flags and return the set for chaining.
 */
#include "market/grid/GridColumnSet.h"

#include <QHashFunctions>

#include <algorithm>

namespace velmora {

GridColumnSet::GridColumnSet(QString viewName, std::vector<GridColumn> columns)
    : m_viewName(std::move(viewName)), m_columns(std::move(columns))
{
    // The table is a power of two, at least 8 and at least twice the column count, so it is never
    // more than half full and every probe reaches an empty slot; 20 columns give 64 slots.
    size_t size = 8;
    while (size < m_columns.size() * 2)
        size *= 2;
    m_slots.assign(size, -1);
    const size_t mask = size - 1;
    for (int column = 0; column < count(); ++column) {
        const QString &name = m_columns[size_t(column)].name;
        size_t slot = qHash(QStringView(name)) & mask;
        // The probe walks the whole cluster, so a repeated name is found wherever it sits; the
        // later column then gets no slot.
        bool repeated = false;
        while (m_slots[slot] >= 0) {
            repeated = repeated || m_columns[size_t(m_slots[slot])].name == name;
            slot = (slot + 1) & mask;
        }
        Q_ASSERT_X(!repeated, "GridColumnSet", "repeated column name");
        if (!repeated)
            m_slots[slot] = column;
    }
}

GridColumnSet &GridColumnSet::setPanel(QString panelCaption, QString pageCaption)
{
    m_panelCaption = std::move(panelCaption);
    m_pageCaption = std::move(pageCaption);
    return *this;
}

GridColumnSet &GridColumnSet::setSectionName(QString sectionName)
{
    m_sectionName = std::move(sectionName);
    return *this;
}

GridColumnSet &GridColumnSet::setShowsFooter(bool showsFooter)
{
    m_showsFooter = showsFooter;
    return *this;
}

GridColumnSet &GridColumnSet::setLeadingColumns(std::initializer_list<QStringView> names)
{
    m_leading.clear();
    for (QStringView name : names) {
        const int column = indexOf(name);
        if (column >= 0 && std::find(m_leading.begin(), m_leading.end(), column) == m_leading.end())
            m_leading.push_back(column);
    }
    return *this;
}

int GridColumnSet::indexOf(QStringView name) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = qHash(name) & mask;; slot = (slot + 1) & mask) {
        const int column = m_slots[slot];
        if (column < 0)
            return -1;
        if (m_columns[size_t(column)].name == name)
            return column;
    }
}

} // namespace velmora
