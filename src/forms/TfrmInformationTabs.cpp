/*
 * Shows the group names as a scrollable tab bar and reports each change as groupTabChanged with
 * the tab's text. The strip's width is fixed and refitted by fitWidth() whenever the tab list is
 * replaced, whenever the widget is shown and whenever the top-level window it sits in is resized.
 * showEvent() installs the filter on that window.
 */
#include "forms/TfrmInformationTabs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>

namespace velmora {

TfrmInformationTabs::TfrmInformationTabs(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmInformationTabs"));
    setFixedWidth(DefaultWidth);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabInformation"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    // Long group names widen their tab instead of being cut.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(TabWidth));
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int index) { emit groupTabChanged(m_tabs->tabText(index)); });
}

void TfrmInformationTabs::SetGroupTabs(const QStringList &names)
{
    {
        // Without the blocker, removing and adding tabs would emit currentChanged at each step.
        // Instead one signal follows, carrying the first tab's name, or an empty string when
        // `names` is empty.
        const QSignalBlocker blocker(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (const QString &name : names)
            m_tabs->addTab(name);
    }
    fitWidth();
    emit groupTabChanged(ActiveGroupTab());
}

void TfrmInformationTabs::fitWidth()
{
    int widest = TabWidth;
    for (int i = 0; i < m_tabs->count(); ++i)
        widest = std::max(widest, m_tabs->tabRect(i).width());
    const QWidget *top = window();
    // A widget that is its own window measures against DefaultWidth + 400 instead.
    const int windowWidth = top && top != this ? top->width() : DefaultWidth + 400;
    // Never narrower than DefaultWidth, whatever StripWidth returns.
    setFixedWidth(std::max(DefaultWidth, StripWidth(windowWidth, m_tabs->count(), widest)));
}

void TfrmInformationTabs::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *top = window();
    // Moves the filter when the widget now sits in a different window, so only the current top
    // window is watched.
    if (top != this && top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    fitWidth();
}

bool TfrmInformationTabs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        fitWidth();
    // The event is passed on, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QString TfrmInformationTabs::ActiveGroupTab() const
{
    const int index = m_tabs->currentIndex();
    return index >= 0 ? m_tabs->tabText(index) : QString();
}

} // namespace velmora
