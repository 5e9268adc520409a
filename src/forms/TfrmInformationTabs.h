#pragma once

#include "market/QuoteGroupTabs.h"

#include <QWidget>

class QTabBar;

namespace velmora {

// The instrument-group tab strip at the right of the top bar: one tab per group; changing
// the tab makes the quote board show that group.
class TfrmInformationTabs : public QWidget, public QuoteGroupTabs
{
    Q_OBJECT

public:
    static constexpr int DefaultWidth = 180;
    static constexpr int TabWidth = 70;

    explicit TfrmInformationTabs(QWidget *parent = nullptr);

    void SetGroupTabs(const QStringList &names) override;
    QString ActiveGroupTab() const override;
    QTabBar *tabBar() const { return m_tabs; }

signals:
    void groupTabChanged(const QString &name);

private:
    QTabBar *m_tabs;
};

} // namespace velmora
