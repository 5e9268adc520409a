#pragma once

#include "orders/OrderPanelAccess.h"
#include "panels/OrderPanelView.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

struct Settings;

// The field operations shared by the main order panel and the fast order window. Reads come
// from the active panel (style 0: the main panel; 1 and 2: the fast order window); writes go to
// the main panel while it is shown, else to the fast order window; a few writes go to both.
// Also holds the suppress flag: set while the program itself writes the offset or clears the
// panel, so that the change handlers stay quiet. GUI thread only.
class uiCtrlOrderPanel : public OrderPanelAccess
{
public:
    // The entries of the first field's list: group names (batch) or logged-in accounts.
    using FirstFieldItems = std::function<QStringList(bool batch)>;

    // `settings` must outlive the object.
    explicit uiCtrlOrderPanel(Settings &settings);

    void setMainPanel(OrderPanelView *panel) { m_main = panel; }
    void setFastPanel(OrderPanelView *panel) { m_fast = panel; }
    OrderPanelView *mainPanel() const { return m_main; }
    OrderPanelView *fastPanel() const { return m_fast; }
    void setFirstFieldItems(FirstFieldItems items) { m_firstFieldItems = std::move(items); }
    // 0 main panel, 1 and 2 the fast order window.
    void setPanelStyle(int style) { m_style = style; }
    int panelStyle() const { return m_style; }
    // The panel reads come from / writes go to (never null once a main panel is set).
    OrderPanelView *readPanel() const;
    OrderPanelView *writePanel() const;

    // --- Readers ---
    QString PanelAccountText() const;
    bool PanelIsBatch() const override;
    QString PanelInstrument() const;
    // "0", "1" or empty.
    QString PanelDirection() const;
    // "0", "1", "3" or empty.
    QString PanelOffset() const;
    // The main panel has no hedge field: the HedgeFlag setting.
    QString PanelHedge() const override;
    QString PanelPriceText() const;
    // 0 when the text is not an integer.
    int PanelVolume() const;
    int PanelPriceMode() const;
    bool PanelIsFast() const;
    // False while the box is hidden.
    bool PanelCloseAll() const;

    // --- Writers ---
    void SetPanelAccount(const QString &text);
    void SetPanelInstrument(const QString &text, bool moveCaretToEnd = false);
    void SetPanelDirection(const QString &code);
    // Shows the close-all box for "1" and "3", unticks and hides it otherwise.
    void SetPanelOffset(const QString &code);
    // Fast order window only.
    void SetPanelHedge(const QString &code);
    // Shortest decimal form; a text with a decimal point as "0.###".
    void SetPanelPrice(double price);
    void SetPanelPriceText(const QString &text);
    void SetPanelVolume(int volume);
    void SetPanelVolumeText(const QString &text);
    // Both panels: the box, the first field's caption and its list.
    void SetPanelBatch(bool batch);
    void SetPanelCloseAll(bool closeAll);
    void SetPanelPriceMode(int mode);
    // Written only in style 0.
    void SetPanelHint(const QString &hint);
    static QString PriceText(double price);

    // --- Focus (only enabled controls) ---
    void FocusAccount() override;
    void FocusInstrument();
    void FocusDirection();
    void FocusOffset();
    void FocusVolume() override;
    void FocusPrice();
    // The codes of AfterOrderFocs and DoubleClickMarketFocs: 0 instrument, 1 direction,
    // 2 offset, 3 volume, 4 price, 5 unchanged, 6 account.
    void FocusByCode(int code);

    // --- After a clean send from the panel ---
    void AfterOrderSent() override;

    // --- Suppress flag ---
    bool suppressed() const { return m_suppress > 0; }
    class Suppress
    {
    public:
        explicit Suppress(uiCtrlOrderPanel &panel) : m_panel(panel) { ++m_panel.m_suppress; }
        ~Suppress() { --m_panel.m_suppress; }
        Suppress(const Suppress &) = delete;
        Suppress &operator=(const Suppress &) = delete;

    private:
        uiCtrlOrderPanel &m_panel;
    };

private:
    template<class Write>
    void both(Write write);

    Settings &m_settings;
    OrderPanelView *m_main = nullptr;
    OrderPanelView *m_fast = nullptr;
    FirstFieldItems m_firstFieldItems;
    int m_style = 0;
    int m_suppress = 0;
};

} // namespace velmora
