#pragma once

#include "panels/OrderPanelContext.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace velmora::test {

// The main window around the order panels: the listed accounts are the logged-in ones (or a
// fixed list), Ctrl as set, the dialogs counted or forwarded.
class PanelHostDouble : public OrderPanelHost
{
public:
    explicit PanelHostDouble(const QSet<QString> &accounts) : m_accounts(accounts) {}

    bool accountLoggedIn(const QString &account) const override
    {
        return m_accounts.contains(account);
    }
    QStringList loggedInAccounts() const override
    {
        if (!loggedIn.isEmpty())
            return loggedIn;
        QStringList ids(m_accounts.begin(), m_accounts.end());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    bool ctrlHeld() const override { return ctrl; }
    QString productOfHotKey(const QString &) const override { return {}; }
    void openConditionalWindow() override { ++conditionalWindows; }
    void openFieldOrderDialog() override
    {
        if (fieldOrderDialog)
            fieldOrderDialog();
    }
    void filterRecordGrids(const QString &account) override { filtered << account; }
    void beginOverwrite(QLineEdit *) override {}

    bool ctrl = false;
    QStringList loggedIn;
    std::function<void()> fieldOrderDialog;
    int conditionalWindows = 0;
    QStringList filtered;

private:
    const QSet<QString> &m_accounts;
};

} // namespace velmora::test
