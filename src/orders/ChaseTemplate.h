#pragma once

#include <QString>

namespace velmora {

// The re-order manager's template for the orders of one chase submission. It travels with the
// submission that made it, so an order sent at the same time by another submission (another
// thread) can never be taken for part of the chase.
struct ChaseTemplate
{
    bool reorder = false;
    bool limitChase = false;
    QString accountOrGroup;
    QString instrument;
    QString direction;
    QString offset;
    QString hedge;
    int volume = 0;
    int waitSeconds = 0;
    int maxChaseTicks = 0;
    int overTicks = 0;
    int priceSource = 0; // 0 bid, 1 ask, 2 upper limit, 3 lower limit
    double firstPrice = 0.0;
    // A level's close: each re-entry takes only what the position still holds beyond the
    // closes in flight.
    bool capToPosition = false;

    bool operator==(const ChaseTemplate &) const = default;
};

} // namespace velmora
