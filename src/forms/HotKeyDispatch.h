#pragma once

#include "config/HotKeyConfig.h"

#include <QString>
#include <Qt>

namespace velmora {

class LockState;
class Prompter;
class TEleInstrument;
class TThostControl;
class actOrder;
struct Settings;

// The trader's hot keys and mouse quick orders: which key cancels or sends what, which key
// brings which dock panel to the front, and the orders of a double click on the quote grid
// and on the position summary. The order itself goes through the order engine as a panel
// order does (validation, fan-out, confirmation, offline guard); the cancels are the grids'
// own cancel jobs. GUI thread.
class HotKeyDispatch
{
public:
    // The dock panels with a key of "TabFastkeys", in the order the keys are compared.
    enum Panel {
        PositionPanel,
        TradePanel,
        OrderPanel,
        PendingPanel,
        InstrumentPanel,
        AccountPanel,
        ParkedPanel,
        PendingProcessPanel,
        PanelCount,
    };

    // What the keys act on in the main window: the active order panel, the quote grid, the
    // grids' cancel jobs (with the hot-key origin) and the dock panels.
    class Targets
    {
    public:
        // The active order panel's "快速&K" box and its account or group text.
        virtual bool fastChecked() const = 0;
        virtual QString panelAccount() const = 0;
        // The instrument text of the quote grid's focused row; empty without one.
        virtual QString focusedQuoteInstrument() const = 0;
        virtual bool accountListed(const QString &account) const = 0;
        virtual bool pendingEmpty() const = 0;
        virtual void cancelSelected() = 0;
        virtual void cancelAll() = 0;
        virtual void cancelOldest() = 0;
        virtual void cancelNewest() = 0;
        virtual void showPanel(Panel panel) = 0;

    protected:
        ~Targets() = default;
    };

    // The terminal's parts a quick order goes through.
    struct Services
    {
        Settings &settings;
        actOrder &engine;
        TThostControl &control;
        Prompter &prompter;
        const TEleInstrument &instruments;
    };

    static constexpr const char *EmptyAccountText = "下单板中账户为空,请返回填写.";
    static constexpr const char *PriceLimitText = "价格不允许超出涨停价,跌停价,请返回确认";

    // While `lock` is set no key or double click acts (the request road refuses what would go
    // out anyway; this keeps the panel keys and the questions quiet too).
    HotKeyDispatch(Services services, Targets &targets, const LockState &lock);

    const Services &services() const { return m_services; }

    // A key down in the main window (after the order panel's own keys): keypad digits as the
    // main digits, then the quick-order and the dock panel keys. True when a key acted.
    bool KeyDown(int code, Qt::KeyboardModifiers modifiers);
    // Quick cancels and quick orders by a plain key code; nothing unless the fast box is on.
    bool QuickOrderKeys(int code);
    // The dock panel keys; true when a panel was brought to the front.
    bool PanelTabKeys(int code, Qt::KeyboardModifiers modifiers);

    // A double click on the quote grid's bid side ('0': "买价", "买量") or ask side ('1':
    // "卖价", "卖量") of a row; other sides do nothing.
    void QuoteDoubleClick(const QString &instrument, char side, bool ctrlHeld);
    // A double click on a position summary row, with the row's texts.
    void PositionDoubleClick(const QString &account, const QString &direction, const QString &hedge,
                             const QString &instrument);

    // The stored shortcut value of a key code with the modifiers held (a modifier key does
    // not add its own bit).
    static int ShortcutValue(int code, Qt::KeyboardModifiers modifiers);
    static int TabKey(const HotKeyConfig::TabKeys &keys, Panel panel);
    // "持仓(F6)"; the base caption when the panel has no key.
    static QString PanelCaption(const QString &baseCaption, int key);

private:
    bool locked() const;
    QString canonical(const QString &instrument) const;
    double marketPrice(const QString &instrument, char kind) const;
    void error(const QString &text, const QString &title = QString());
    void information(const QString &text);

    Services m_services;
    Targets &m_targets;
    const LockState &m_lock;
};

} // namespace velmora
