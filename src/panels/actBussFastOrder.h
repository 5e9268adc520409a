#pragma once

#include "panels/OrderPanelContext.h"
#include "panels/OrderPanelView.h"
#include "panels/TfrmJSDOrder.h"
#include "panels/TfrmOrder.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;

namespace velmora {

class TOrderPanel;
class actBussOrderPanel;
class uiCtrlOrderPanel;

// Where the fast order window lives in the main window.
struct FastOrderPlaces
{
    // The main order panel's place (pnlEntrust), hidden while the fast order window serves.
    QWidget *mainPanelPlace = nullptr;
    // The dock panel's inner panel (pnlJSD) that holds the docked fast order window.
    QWidget *dockPlace = nullptr;
    // Shows or hides the dock panel "下单板".
    std::function<void(bool shown)> showDock;
    // Marks the style's item of the hidden style menu.
    std::function<void(int style)> markStyle;
};

// The fast order window's business: the panel style that chooses between the main order panel
// and the fast order window (carrying the values across), floating and docking back, the
// maximum volume, the instrument typed into the window, the fast mode lock, the keyboard
// navigation, and the field order of the main panel with its dialog. The fields are read and
// written through the shared field operations, and the order goes out through the main
// panel's business, so the engine never knows which panel is active. GUI thread only.
class actBussFastOrder : public QObject
{
    Q_OBJECT

public:
    // Makes the fast order window inside places.dockPlace.
    actBussFastOrder(OrderPanelContext context, uiCtrlOrderPanel &fields, actBussOrderPanel &buss,
                     TOrderPanel *mainPanel, FastOrderPlaces places, QObject *parent = nullptr);
    ~actBussFastOrder() override;

    TfrmJSDOrder *window() const { return m_fast; }
    // Null until the first float.
    TfrmOrder *floatingWindow() const { return m_floating; }
    bool isFloating() const { return m_isFloating; }

    // 0: the main panel; 1 and 2: the fast order window. With carryValues, instrument,
    // direction, offset, price, volume and the fast and batch boxes go over to the panel that
    // becomes active, and only when the style changes (start-up in style 0 leaves the main
    // panel its own defaults).
    void ApplyPanelStyle(int style, bool carryValues = true);
    // The style in use (0 to 2).
    int panelStyle() const;
    // Floats the fast order window or docks it back; nothing while it is locked.
    void ToggleFloating();
    // The main panel's fields in the configured order (style 0's field order).
    void LayoutOrderPanel();
    // The field order dialog; an OK stores the order and lays the main panel out again.
    void OpenFieldOrderDialog();
    void ShowMaxVolume();
    // The application key hook's share for the fast order window; true when the key was used.
    bool FastWindowKey(QKeyEvent *event);
    // The fast mode lock (only with LockOrderWhenFast on).
    void EnableFastFields(bool enabled);
    // An instrument typed or picked in the fast order window.
    void InstrumentChanged();
    // The price edit's enter handling: stepper limits, the replaceable part selected and the
    // overwrite entry begun.
    void PriceEntered();

private:
    const TEleInstrument &instruments() const;
    bool loggedIn(const QString &account) const;
    void setPriceStepper(const QString &code);
    void fieldEntered(OrderPanelView::Field field);
    void batchClicked();

    OrderPanelContext m_context;
    uiCtrlOrderPanel &m_fields;
    actBussOrderPanel &m_buss;
    QPointer<TOrderPanel> m_main;
    FastOrderPlaces m_places;
    QPointer<TfrmJSDOrder> m_fast;
    QPointer<TfrmOrder> m_floating;
    bool m_isFloating = false;
};

} // namespace velmora
