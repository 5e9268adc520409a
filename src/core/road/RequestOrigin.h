#pragma once

#include <QString>

#include <cstdint>

namespace velmora {

// Who started a request. The lock refuses what the operator starts while the screen is locked;
// what was armed before (a conditional order, a chase) or completes an action the operator
// started before the lock still goes out.
enum class RequestOrigin : std::uint8_t {
    // started by the operator at the screen
    Panel,
    FastWindow,
    FloatingWindow,
    Ladder,
    Chart,
    ConditionEntry,
    HotKey,
    QuoteDoubleClick,
    PositionDoubleClick,
    GridButton,
    GridMenu,
    GridDoubleClick,
    ModifyEditor,
    ClearMenu,
    BackhandMenu,
    BatchWindow,
    ParkedGrid,
    AccountServices,
    // armed before: fires by itself, or completes what the operator started earlier
    ConditionalFire,
    ChaseCancel,
    ChaseReentry,
    BatchReentry,
    ModifyNewOrder,
    ClearFinish,
    BackhandFinish,
    Plugin,
    StopLoss,
    TakeProfit,
    TrailingStop,
};

enum class Initiative { Operator, Armed };

constexpr Initiative initiativeOf(RequestOrigin origin)
{
    return origin >= RequestOrigin::ConditionalFire ? Initiative::Armed : Initiative::Operator;
}

// The path of a request in the audit trail (下单板, 热键, 追单 ...).
QString pathText(RequestOrigin origin);

// One request's origin; the pieces and members of one submission share its number, so the
// duplicate guard does not take them for repeats of each other.
struct RequestTag
{
    RequestOrigin origin = RequestOrigin::Panel;
    std::uint64_t submission = 0; // 0: a submission of its own
    bool asksAnswered = false;    // the operator said yes to the asking limits
    // A close that may take only what the position still holds beyond the closes in flight
    // (the close ledger cuts it down, or refuses it when nothing is free). Such a close can
    // only make a position smaller, so the price band does not judge it.
    bool capToPosition = false;
};

} // namespace velmora
