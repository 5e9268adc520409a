#pragma once

#include "panels/OrderPanelContext.h"

#include <QObject>
#include <QPointer>

namespace velmora {

class ConditionalWiring;
class PriceOverwrite;
class TAccountlist;
class TfrmMain;
class actBussFastOrder;
struct Settings;

// The main window as the order panels see it: the logged-in accounts, the keyboard, the
// conditional and field order dialogs, the funds filter and the price overwrite. A child of
// the window; the fast order window is made after the panels and told here.
class MainPanelHost : public QObject, public OrderPanelHost
{
public:
    MainPanelHost(TfrmMain &window, const TAccountlist &accounts, const Settings &settings,
                  ConditionalWiring &conditional, PriceOverwrite &overwrite);

    void setFastOrder(actBussFastOrder *fastOrder) { m_fastOrder = fastOrder; }

    bool accountLoggedIn(const QString &account) const override;
    QStringList loggedInAccounts() const override;
    bool ctrlHeld() const override;
    QString productOfHotKey(const QString &key) const override;
    void openConditionalWindow() override;
    void openFieldOrderDialog() override;
    void filterRecordGrids(const QString &account) override;
    void beginOverwrite(QLineEdit *edit) override;

private:
    TfrmMain &m_window;
    const TAccountlist &m_accounts;
    const Settings &m_settings;
    ConditionalWiring &m_conditional;
    PriceOverwrite &m_overwrite;
    QPointer<actBussFastOrder> m_fastOrder;
};

} // namespace velmora
