#pragma once

#include "market/QuoteGroupTabs.h"

#include <QTabBar>

namespace velmora {

// The group tab strip above the quote grid. Picking a tab emits groupPicked with its caption
// (connect it to teleHangQing::ShowGroup); rebuilding the tabs emits nothing.
class QuoteGroupTabBar : public QTabBar, public QuoteGroupTabs
{
    Q_OBJECT

public:
    explicit QuoteGroupTabBar(QWidget *parent = nullptr);

    void SetGroupTabs(const QStringList &names) override;
    QString ActiveGroupTab() const override;

signals:
    void groupPicked(const QString &name);
};

} // namespace velmora
