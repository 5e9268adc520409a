#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;

namespace velmora {

class Prompter;
class TEUserGroupMng;
class TEleInstrument;
class TThostControl;
class actOrder;
class teleHangQing;
struct Settings;

// What the order panel logic needs from the rest of the terminal. Pointers must outlive the
// panel; empty functions and null pointers mean "not wired" and are skipped.
struct OrderPanelContext
{
    // Required.
    actOrder *engine = nullptr;
    TThostControl *control = nullptr;
    Settings *settings = nullptr;

    const TEleInstrument *instruments = nullptr; // none: TEleInstrument::instance()
    const TEUserGroupMng *groups = nullptr;
    teleHangQing *quoteBoard = nullptr;
    // The panel's message boxes (over the main window).
    Prompter *prompter = nullptr;

    std::function<bool(const QString &account)> accountLoggedIn;
    // The first field's list when the batch box is unticked.
    std::function<QStringList()> loggedInAccounts;
    // Whether Ctrl is held now (default: the keyboard state of the application).
    std::function<bool()> ctrlHeld;
    // Product hot keys: the product code of a typed key (upper case), or empty.
    std::function<QString(const QString &key)> productOfHotKey;
    // 条件预埋 and 排序.
    std::function<void()> openConditionalWindow;
    std::function<void()> openFieldOrderDialog;
    // A funds-grid double click (FundFilter on) filters the record grids to one account.
    std::function<void(const QString &account)> filterRecordGrids;
    // The overwrite entry of the price field, begun once its part is selected.
    std::function<void(QLineEdit *edit)> beginOverwrite;
};

} // namespace velmora
