#pragma once

#include <QString>

namespace velmora {

// What the order engine needs from the active order panel (main panel or fast order window).
class OrderPanelAccess
{
public:
    virtual ~OrderPanelAccess() = default;

    // The batch box: the first field holds a group.
    virtual bool PanelIsBatch() const = 0;
    // "1", "2" or "3".
    virtual QString PanelHedge() const = 0;
    virtual void FocusAccount() = 0;
    virtual void FocusVolume() = 0;
    // After a clean send from the panel: clear by ClearOrderPanelSelector, focus by
    // AfterOrderFocs, price mode back to specified price with BoolSpecify, close-all unticked.
    virtual void AfterOrderSent() = 0;
};

} // namespace velmora
