#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The group tab strip above the quote grid: one tab per instrument group.
class QuoteGroupTabs
{
public:
    virtual ~QuoteGroupTabs() = default;

    // Deletes every tab and creates one per name, in order.
    virtual void SetGroupTabs(const QStringList &names) = 0;
    // The caption of the active tab (empty when there is none).
    virtual QString ActiveGroupTab() const = 0;

    // The strip's width: the smaller of (main window width - 400) and
    // (tabs x tab width + 30), plus 10.
    static int StripWidth(int mainWindowWidth, int tabCount, int tabWidth)
    {
        const int wanted = tabCount * tabWidth + 30;
        const int room = mainWindowWidth - 400;
        return (room < wanted ? room : wanted) + 10;
    }
};

} // namespace velmora
