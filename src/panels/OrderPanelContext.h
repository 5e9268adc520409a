#pragma once

#include <QString>
#include <QStringList>

class QLineEdit;

namespace velmora {

class Prompter;
class TEUserGroupMng;
class TEleInstrument;
class TThostControl;
class actOrder;
class teleHangQing;
struct Settings;

// What the order panels ask of the main window around them: the accounts, the keyboard, the
// dialogs they open and the grids they filter.
class OrderPanelHost
{
public:
    virtual bool accountLoggedIn(const QString &account) const = 0;
    // The first field's list when the batch box is unticked.
    virtual QStringList loggedInAccounts() const = 0;
    // Whether Ctrl is held now.
    virtual bool ctrlHeld() const = 0;
    // Product hot keys: the product code of a typed key (upper case), or empty.
    virtual QString productOfHotKey(const QString &key) const = 0;
    // 条件预埋 and 排序.
    virtual void openConditionalWindow() = 0;
    virtual void openFieldOrderDialog() = 0;
    // A funds-grid double click (FundFilter on) filters the record grids to one account.
    virtual void filterRecordGrids(const QString &account) = 0;
    // The overwrite entry of the price field, begun once its part is selected.
    virtual void beginOverwrite(QLineEdit *edit) = 0;

protected:
    ~OrderPanelHost() = default;
};

// What the order panel logic needs from the rest of the terminal; all of it outlives the panels.
struct OrderPanelContext
{
    actOrder &engine;
    TThostControl &control;
    Settings &settings;
    const TEleInstrument &instruments;
    const TEUserGroupMng &groups;
    teleHangQing &quoteBoard;
    // The panel's message boxes (over the main window).
    Prompter &prompter;
    OrderPanelHost &host;
};

} // namespace velmora
