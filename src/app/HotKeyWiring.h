#pragma once

#include "forms/HotKeyDispatch.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QKeyEvent;

namespace velmora {

class InstrumentPicker;
class OrderGridActions;
class PriceOverwrite;
class SettingsStore;
class TAccountlist;
class TOrderPanel;
class actBussFastOrder;
class TfrmMain;
class actBussOrderPanel;
class teleHangQing;
class uiCtrlOrderPanel;

// Plugs the hot keys and the mouse quick orders into the main window: the key handler after
// the order panel's, the quote and position grids' mouse rules, the cancel keys onto the
// grids' cancel jobs and the dock panel captions with their keys. A child of the window.
class HotKeyWiring : public QObject, private HotKeyDispatch::Targets
{
    Q_OBJECT

public:
    // The keys act on the window's parts through this object.
    HotKeyWiring(TfrmMain *window, HotKeyDispatch::Services services, const LockState &lock,
                 teleHangQing *quotes, uiCtrlOrderPanel &fields, OrderGridActions &gridActions,
                 const TAccountlist &accounts);

    HotKeyDispatch &dispatch() { return m_dispatch; }
    // "ProductHotKey.ini" in the settings steps and the editor behind "品种快捷键设置(&F)".
    void attachProductHotKeys(SettingsStore &store);
    // The instrument tree as the drop-down of the main panel's instrument box.
    void attachInstrumentPicker(TOrderPanel *panel, actBussOrderPanel *panelLogic);
    InstrumentPicker *picker() const { return m_picker; }
    // The overwrite entry on the main panel's price field.
    void attachPriceOverwrite(PriceOverwrite *overwrite, TOrderPanel *panel,
                              actBussOrderPanel *panelLogic);
    // The fast order window: the picker on its instrument box, the overwrite entry on its
    // price, and the hot keys while its floating window is the active one.
    void attachFastOrderWindow(actBussFastOrder *fastOrder, PriceOverwrite *overwrite);
    // The eight dock panels' captions with their keys ("持仓(F6)"); at start and after the
    // keys changed.
    void applyPanelCaptions();
    // What a running terminal needs that is missing.
    QStringList gaps() const;

private:
    // What the keys act on.
    bool fastChecked() const override;
    QString panelAccount() const override;
    QString focusedQuoteInstrument() const override;
    bool accountListed(const QString &account) const override;
    bool pendingEmpty() const override;
    void cancelSelected() override;
    void cancelAll() override;
    void cancelOldest() override;
    void cancelNewest() override;
    void showPanel(HotKeyDispatch::Panel panel) override;

    bool handleKey(QKeyEvent *event);
    bool dockActive(const char *objectName) const;
    void editProductHotKeys();

    TfrmMain *m_window;
    teleHangQing *m_quotes;
    uiCtrlOrderPanel &m_fields;
    OrderGridActions &m_gridActions;
    const TAccountlist &m_accounts;
    HotKeyDispatch m_dispatch;
    QStringList m_baseCaptions;
    InstrumentPicker *m_picker = nullptr;
    bool m_productHotKeysStored = false;
    bool m_priceOverwrite = false;
    QPointer<actBussFastOrder> m_fastOrder;
};

} // namespace velmora
