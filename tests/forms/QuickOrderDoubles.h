#pragma once

// Stand-ins the quick-order tests and benchmark share: a fixed market and an order panel.
#include "orders/OrderPanelAccess.h"

#include <QString>

namespace velmora::test {

// Bid 3499, ask 3501, last 3500, limits 3300 .. 3700.
inline double fixedQuote(const char *, char kind)
{
    switch (kind) {
    case '0':
        return 3499;
    case '1':
        return 3501;
    case 'L':
        return 3500;
    case 'U':
        return 3700;
    case 'W':
        return 3300;
    default:
        return 0;
    }
}

// An order panel whose "批量" box is `batch` (ticked: the account box names a group).
class PanelDouble : public OrderPanelAccess
{
public:
    bool PanelIsBatch() const override { return batch; }
    QString PanelHedge() const override { return QStringLiteral("1"); }
    void FocusAccount() override {}
    void FocusVolume() override {}
    void AfterOrderSent() override {}
    bool batch = false;
};

} // namespace velmora::test
