#pragma once

#include "market/QuotePanelLink.h"

#include <QString>
#include <QStringList>

namespace velmora {

// The price mode captions and their colours, in price-mode order (指定价, 跟盘价, 市价).
inline constexpr const char *PriceModeText[] = {"指定价", "跟盘价", "市价"};
inline constexpr const char *PriceModeColour[] = {"#008000", "#ff0000", "#0000ff"};

// The counter side of a direction code ("0" buy, "1" sell): the side the quote board links to.
inline QString oppositeSide(const QString &direction)
{
    return direction == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
}

// The fields of one order panel as the panel logic sees them: the main window's horizontal
// panel (TOrderPanel) and the fast order window implement it, so one set of field operations
// (uiCtrlOrderPanel) serves whichever is active. Writes made here never run the panel's change
// handlers: those react to the operator only.
class OrderPanelView
{
public:
    enum class Field { Account, Instrument, Direction, Offset, Price, Volume };

    virtual ~OrderPanelView() = default;

    // The first field: account id, or group name while the batch box is ticked.
    virtual QString accountText() const = 0;
    virtual void setAccountText(const QString &text) = 0;
    // Refills the first field's list and selects its first entry.
    virtual void setAccountList(const QStringList &items) = 0;
    virtual bool isBatch() const = 0;
    // Ticks the batch box and sets the first field's caption ("批次号" / "账户").
    virtual void setBatch(bool batch) = 0;

    virtual QString instrumentText() const = 0;
    // Keeps the caret where it was (at the end when moveCaretToEnd).
    virtual void setInstrumentText(const QString &text, bool moveCaretToEnd = false) = 0;
    // "0" buy, "1" sell, empty when none.
    virtual QString directionCode() const = 0;
    virtual void setDirectionCode(const QString &code) = 0;
    // "0", "1", "3", empty when none. Shows the close-all box for "1" and "3" and unticks and
    // hides it otherwise.
    virtual QString offsetCode() const = 0;
    virtual void setOffsetCode(const QString &code) = 0;
    // Panels without a hedge field answer empty.
    virtual QString hedgeCode() const { return {}; }
    virtual void setHedgeCode(const QString &) {}

    virtual QString priceText() const = 0;
    virtual void setPriceText(const QString &text) = 0;
    virtual QString volumeText() const = 0;
    virtual void setVolumeText(const QString &text) = 0;
    // 0 "指定价" (green), 1 "跟盘价" (red), 2 "市价" (blue).
    virtual int priceMode() const = 0;
    virtual void setPriceMode(int mode) = 0;
    virtual bool isFast() const = 0;
    // Ticked and shown.
    virtual bool closeAll() const = 0;
    virtual void setCloseAll(bool closeAll) = 0;

    // Only when the control is enabled.
    virtual void focusField(Field field) = 0;
    virtual bool hasFocus(Field field) const = 0;
    virtual void setHint(const QString &) {}
    // The price stepper's increment and limits.
    virtual void setPriceLimits(double increment, double min, double max) = 0;
    // The fast order window's market box.
    virtual void showQuote(const QuotePanelLink::FastOrderQuote &) {}
};

} // namespace velmora
