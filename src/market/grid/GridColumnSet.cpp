#include "market/grid/GridColumnSet.h"

#include <algorithm>

namespace velmora {

GridColumnSet::GridColumnSet(QString viewName, std::vector<GridColumn> columns)
    : m_viewName(std::move(viewName)), m_columns(std::move(columns))
{
    m_sortedNames.reserve(m_columns.size());
    for (int i = 0; i < count(); ++i)
        m_sortedNames.emplace_back(m_columns[size_t(i)].name, i);
    std::stable_sort(m_sortedNames.begin(), m_sortedNames.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto duplicate =
        std::adjacent_find(m_sortedNames.begin(), m_sortedNames.end(),
                           [](const auto &a, const auto &b) { return a.first == b.first; });
    Q_ASSERT_X(duplicate == m_sortedNames.end(), "GridColumnSet", "repeated column name");
    Q_UNUSED(duplicate);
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

int GridColumnSet::indexOf(QStringView name) const
{
    const auto it = std::lower_bound(
        m_sortedNames.begin(), m_sortedNames.end(), name,
        [](const std::pair<QString, int> &entry, QStringView key) { return entry.first < key; });
    if (it == m_sortedNames.end() || it->first != name)
        return -1;
    return it->second;
}

} // namespace velmora
