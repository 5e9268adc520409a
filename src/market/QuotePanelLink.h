#pragma once

#include <QString>

namespace velmora {

// The order panel as the quote board sees it: the board feeds the linked instrument's prices
// to whichever panel is active (the main order panel or the fast order window).
class QuotePanelLink
{
public:
    // Texts for the fast order window's market box.
    struct FastOrderQuote
    {
        QString upperLimit; // lblHighStop
        QString lowerLimit; // lblLowStop
        QString askPrice;   // LblSalePrice
        QString bidPrice;   // lblBuyPrice
        QString askVolume;  // lblSaleNumber
        QString bidVolume;  // lblBuyNumber
    };

    virtual ~QuotePanelLink() = default;

    // The fast order window is the active order panel.
    virtual bool IsFastOrderWindowActive() const = 0;
    virtual void ShowFastOrderQuote(const FastOrderQuote &quote) = 0;
    // The active panel's price control follows the market (its tag is 1).
    virtual bool IsPriceFollowing() const = 0;
    // The over-price offset for the situation "following price" (range 5); direction '0' buy,
    // '1' sell.
    virtual double OverPriceOffset(const QString &instrument, char direction) const = 0;
    // Writes the text into the active panel's price edit and runs the edit's enter handler.
    virtual void EnterPanelPrice(const QString &price) = 0;
};

} // namespace velmora
