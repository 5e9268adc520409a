/*
 * Routes the order fields' reads, writes and focus moves to the two order panel views. readPanel
 * picks the fast window when the style isn't 0 and a fast window is set, and the main panel
 * otherwise. Single-panel writes and focus moves use the same choice. both() applies batch,
 * close-all and price-mode writes, and AfterOrderSent's full clear, to every panel present. Each
 * accessor does nothing, or returns an empty text, 0 or false, when no panel is chosen.
 */
#include "panels/uiCtrlOrderPanel.h"

#include "config/Settings.h"

namespace velmora {

uiCtrlOrderPanel::uiCtrlOrderPanel(Settings &settings) : m_settings(settings) {}

OrderPanelView *uiCtrlOrderPanel::readPanel() const
{
    // Style 1 or 2 without a fast window falls back to the main panel, which may still be null.
    return (m_style != 0 && m_fast) ? m_fast : m_main;
}

OrderPanelView *uiCtrlOrderPanel::writePanel() const
{
    return readPanel();
}

template<class Write>
void uiCtrlOrderPanel::both(Write write)
{
    // The main panel is written first, then the fast window; a panel that isn't set is skipped.
    for (OrderPanelView *panel : {m_main, m_fast}) {
        if (panel)
            write(*panel);
    }
}

// --- Readers ---

QString uiCtrlOrderPanel::PanelAccountText() const
{
    return readPanel() ? readPanel()->accountText().trimmed() : QString();
}

bool uiCtrlOrderPanel::PanelIsBatch() const
{
    return readPanel() && readPanel()->isBatch();
}

QString uiCtrlOrderPanel::PanelInstrument() const
{
    return readPanel() ? readPanel()->instrumentText().trimmed() : QString();
}

QString uiCtrlOrderPanel::PanelDirection() const
{
    return readPanel() ? readPanel()->directionCode() : QString();
}

QString uiCtrlOrderPanel::PanelOffset() const
{
    return readPanel() ? readPanel()->offsetCode() : QString();
}

QString uiCtrlOrderPanel::PanelHedge() const
{
    // Only the fast window has a hedge field; an empty choice there reads as "1".
    if (m_style != 0 && m_fast) {
        const QString hedge = m_fast->hedgeCode();
        return hedge.isEmpty() ? QStringLiteral("1") : hedge;
    }
    // Otherwise the HedgeFlag setting is used, normalised by BaseConfig.
    return BaseConfig::normalizedHedgeFlag(m_settings.base.hedgeFlag);
}

QString uiCtrlOrderPanel::PanelPriceText() const
{
    return readPanel() ? readPanel()->priceText().trimmed() : QString();
}

int uiCtrlOrderPanel::PanelVolume() const
{
    if (!readPanel())
        return 0;
    bool ok = false;
    // The text is trimmed first: " 12 " gives 12, while "", "1.5" or "abc" give 0.
    const int volume = readPanel()->volumeText().trimmed().toInt(&ok);
    return ok ? volume : 0;
}

int uiCtrlOrderPanel::PanelPriceMode() const
{
    return readPanel() ? readPanel()->priceMode() : 0;
}

bool uiCtrlOrderPanel::PanelIsFast() const
{
    return readPanel() && readPanel()->isFast();
}

bool uiCtrlOrderPanel::PanelCloseAll() const
{
    return readPanel() && readPanel()->closeAll();
}

// --- Writers ---

QString uiCtrlOrderPanel::PriceText(double price)
{
    // Integral values come back from the 15-digit form without a point, so 3500 gives "3500".
    // Other values are printed with three decimals and trailing zeros dropped: 12.5 gives "12.500"
    // and then "12.5", and 2.34567 gives "2.346".
    QString text = QString::number(price, 'g', 15);
    if (!text.contains(QLatin1Char('.')))
        return text;
    text = QString::number(price, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

void uiCtrlOrderPanel::SetPanelAccount(const QString &text)
{
    if (OrderPanelView *panel = writePanel())
        panel->setAccountText(text);
}

void uiCtrlOrderPanel::SetPanelInstrument(const QString &text, bool moveCaretToEnd)
{
    if (OrderPanelView *panel = writePanel())
        panel->setInstrumentText(text, moveCaretToEnd);
}

void uiCtrlOrderPanel::SetPanelDirection(const QString &code)
{
    if (OrderPanelView *panel = writePanel())
        panel->setDirectionCode(code);
}

void uiCtrlOrderPanel::SetPanelOffset(const QString &code)
{
    if (OrderPanelView *panel = writePanel())
        panel->setOffsetCode(code);
}

void uiCtrlOrderPanel::SetPanelHedge(const QString &code)
{
    // This writes to the fast window whatever the style, since the main panel has no hedge field.
    if (m_fast)
        m_fast->setHedgeCode(code);
}

void uiCtrlOrderPanel::SetPanelPrice(double price)
{
    SetPanelPriceText(PriceText(price));
}

void uiCtrlOrderPanel::SetPanelPriceText(const QString &text)
{
    if (OrderPanelView *panel = writePanel())
        panel->setPriceText(text);
}

void uiCtrlOrderPanel::SetPanelVolume(int volume)
{
    SetPanelVolumeText(QString::number(volume));
}

void uiCtrlOrderPanel::SetPanelVolumeText(const QString &text)
{
    if (OrderPanelView *panel = writePanel())
        panel->setVolumeText(text);
}

void uiCtrlOrderPanel::SetPanelBatch(bool batch)
{
    // The list is built once and given to both panels, so they show the same entries; without a
    // callback it is empty.
    const QStringList items = m_firstFieldItems ? m_firstFieldItems(batch) : QStringList();
    both([&](OrderPanelView &panel) {
        panel.setBatch(batch);
        panel.setAccountList(items);
    });
}

void uiCtrlOrderPanel::SetPanelCloseAll(bool closeAll)
{
    both([&](OrderPanelView &panel) { panel.setCloseAll(closeAll); });
}

void uiCtrlOrderPanel::SetPanelPriceMode(int mode)
{
    both([&](OrderPanelView &panel) { panel.setPriceMode(mode); });
}

void uiCtrlOrderPanel::SetPanelHint(const QString &hint)
{
    // Only the main panel shows a hint, and only while it is the active style.
    if (m_style == 0 && m_main)
        m_main->setHint(hint);
}

// --- Focus ---

void uiCtrlOrderPanel::FocusAccount()
{
    if (OrderPanelView *panel = readPanel())
        panel->focusField(OrderPanelView::Field::Account);
}

void uiCtrlOrderPanel::FocusInstrument()
{
    if (OrderPanelView *panel = readPanel())
        panel->focusField(OrderPanelView::Field::Instrument);
}

void uiCtrlOrderPanel::FocusDirection()
{
    if (OrderPanelView *panel = readPanel())
        panel->focusField(OrderPanelView::Field::Direction);
}

void uiCtrlOrderPanel::FocusOffset()
{
    if (OrderPanelView *panel = readPanel())
        panel->focusField(OrderPanelView::Field::Offset);
}

void uiCtrlOrderPanel::FocusVolume()
{
    if (OrderPanelView *panel = readPanel())
        panel->focusField(OrderPanelView::Field::Volume);
}

void uiCtrlOrderPanel::FocusPrice()
{
    if (OrderPanelView *panel = readPanel())
        panel->focusField(OrderPanelView::Field::Price);
}

void uiCtrlOrderPanel::FocusByCode(int code)
{
    // Code 5 and unknown codes leave the focus where it is.
    switch (code) {
    case 0:
        FocusInstrument();
        break;
    case 1:
        FocusDirection();
        break;
    case 2:
        FocusOffset();
        break;
    case 3:
        FocusVolume();
        break;
    case 4:
        FocusPrice();
        break;
    case 6:
        FocusAccount();
        break;
    default:
        break;
    }
}

// --- After an order ---

void uiCtrlOrderPanel::AfterOrderSent()
{
    // This keeps the suppress count raised for the whole clear-and-refocus, so change handlers
    // ignore these program writes; the destructor lowers the count again on return.
    Suppress quiet(*this);
    // Selector 1 empties instrument, price, volume and account on both panels. On the active panel
    // only, 2 empties price and volume, 3 empties volume and 4 empties price. Any other value
    // clears nothing.
    switch (m_settings.base.clearOrderPanelSelector) {
    case 1:
        both([](OrderPanelView &panel) {
            panel.setInstrumentText(QString());
            panel.setPriceText(QString());
            panel.setVolumeText(QString());
            panel.setAccountText(QString());
        });
        break;
    case 2:
        SetPanelPriceText(QString());
        SetPanelVolumeText(QString());
        break;
    case 3:
        SetPanelVolumeText(QString());
        break;
    case 4:
        SetPanelPriceText(QString());
        break;
    default:
        break;
    }
    // Focus moves after the clearing, so it lands on a field that is already emptied.
    FocusByCode(m_settings.base.afterOrderFocs);
    if (m_settings.base.boolSpecify)
        SetPanelPriceMode(0);
    // The close-all box is unticked on both panels after every send.
    SetPanelCloseAll(false);
}

} // namespace velmora
