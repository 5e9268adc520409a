#pragma once

#include "market/QuoteGroupTabs.h"

#include <QPointer>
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

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Wide enough for every tab (at least TabWidth each), but never closer than 400 pixels to
    // the window's width.
    void fitWidth();

    QTabBar *m_tabs;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace velmora
