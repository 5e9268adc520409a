/*
 * Keeps a tab strip of group names: a change of the current tab reports the new caption through
 * groupPicked, while SetGroupTabs rebuilds the strip silently and keeps the previously active
 * caption current if it is still among the names.
 */
#include "market/ui/QuoteGroupTabBar.h"

#include <QSignalBlocker>

namespace velmora {

QuoteGroupTabBar::QuoteGroupTabBar(QWidget *parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("TfrmInformationTabs"));
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            emit groupPicked(tabText(index));
    });
}

void QuoteGroupTabBar::SetGroupTabs(const QStringList &names)
{
    const QString active = ActiveGroupTab();
    // The blocker stops currentChanged during the removals, the additions and the final
    // setCurrentIndex, so a rebuild never emits groupPicked.
    const QSignalBlocker blocker(this);
    while (count() > 0)
        removeTab(0);
    for (const QString &name : names)
        addTab(name);
    // The tab that was active stays active when its group still exists.
    const qsizetype again = names.indexOf(active);
    setCurrentIndex(again >= 0 ? int(again) : 0);
}

QString QuoteGroupTabBar::ActiveGroupTab() const
{
    return currentIndex() >= 0 ? tabText(currentIndex()) : QString();
}

} // namespace velmora
