#include "forms/TfrmInformationTabs.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTabBar>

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
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(TabWidth));
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int index) { emit groupTabChanged(m_tabs->tabText(index)); });
}

void TfrmInformationTabs::SetGroupTabs(const QStringList &names)
{
    {
        const QSignalBlocker blocker(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (const QString &name : names)
            m_tabs->addTab(name);
    }
    emit groupTabChanged(ActiveGroupTab());
}

QString TfrmInformationTabs::ActiveGroupTab() const
{
    const int index = m_tabs->currentIndex();
    return index >= 0 ? m_tabs->tabText(index) : QString();
}

} // namespace velmora
