#pragma once

#include "market/QuotePanelLink.h"
#include "orders/OrderIntent.h"
#include "panels/OrderPanelContext.h"
#include "panels/OrderPanelView.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;

namespace velmora {

class TOrderPanel;
class uiCtrlOrderPanel;

// The order panel's business: fills from quote, position and instrument clicks, the change
// handlers, the 下单 button, the hints and the keys. It addresses the panel only through the
// shared field operations (uiCtrlOrderPanel), so the fast order window can use it too, and it
// is the order panel the quote board feeds (QuotePanelLink). GUI thread only.
class actBussOrderPanel : public QObject, public QuotePanelLink
{
    Q_OBJECT

public:
    actBussOrderPanel(OrderPanelContext context, uiCtrlOrderPanel &fields,
                      QObject *parent = nullptr);

    // Connects the main panel's controls to the handlers below, fills its first field's
    // list and lays out its fields in the configured order.
    void attachMainPanel(TOrderPanel *panel);
    uiCtrlOrderPanel &fields() { return m_fields; }

    // --- Fills ---
    // text: the first field's text; direction "0"/"买" buy, anything else sell; price 0:
    // the market's, or at the next tick when there is none yet.
    void FillFromQuote(const QString &text, const QString &instrument, const QString &hedge,
                       bool keepOffset, bool autoOffset, double price, const QString &direction);
    void FillFromPosition(const QString &account, const QString &instrument, QString hedge,
                          QString group, double price, const QString &direction);
    bool fillInProgress() const { return m_filling; }

    // --- Clicks that fill the panel ---
    // column: QuoteBoardModel::Column of the clicked cell.
    void OnQuoteClick(const QString &instrument, int column, bool ctrlHeld);
    // direction and hedge as the position grids show them (texts or codes).
    void OnPositionClick(const QString &account, const QString &instrument,
                         const QString &direction, const QString &hedge, bool ctrlHeld);
    void OnInstrumentListClick(const QString &instrument);
    void OnFundsDoubleClick(const QString &account);

    // --- Change handlers (quiet while the suppress flag is set) ---
    void InstrumentChanged();
    void DirectionChanged();
    void OffsetChanged();
    void PriceModeClicked();
    void PriceTyped();
    void BatchClicked();
    void FastClicked();
    // The fast mode lock of the main panel for the state of its fast box and the current
    // LockOrderWhenFast (after the settings changed).
    void ApplyFastLock();
    void CancelClicked();

    // --- 下单 ---
    void SubmitPanelOrder();
    // The same from the fast order window, docked or floating (its path in the audit trail).
    void SubmitFastWindowOrder(bool floating);
    // The focus after a refused order: below 100 account, 200 instrument, 300 direction,
    // 400 offset, 500 volume, 600 price, 700 volume, else unchanged.
    void FocusByError(int code);

    // --- Hints and keys ---
    void FieldEntered(OrderPanelView::Field field);
    // The order panel's share of the application key hook; true when the key was used.
    bool HandleKey(QKeyEvent *event);

    // --- QuotePanelLink ---
    bool IsFastOrderWindowActive() const override;
    void ShowFastOrderQuote(const FastOrderQuote &quote) override;
    bool IsPriceFollowing() const override;
    double OverPriceOffset(const QString &instrument, char direction) const override;
    void EnterPanelPrice(const QString &price) override;

private:
    void submitFrom(RequestOrigin origin);
    const TEleInstrument &instruments() const;
    bool loggedIn(const QString &account) const;
    bool ctrlHeld() const;
    QString codeOf(const QString &instrument) const;
    // A market price, or 0 when there is none.
    double marketPrice(const QString &instrument, char side) const;
    QString positionHint() const;
    void priceEntered();
    void setPriceStepper(const QString &code);
    QStringList firstFieldItems(bool batch) const;

    OrderPanelContext m_context;
    uiCtrlOrderPanel &m_fields;
    QPointer<TOrderPanel> m_main;
    bool m_filling = false;
};

} // namespace velmora
