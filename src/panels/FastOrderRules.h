#pragma once

#include <QString>

#include <optional>

namespace velmora {

// The fast order window's rules that need no window: the proportion menu, the maximum volume
// figure, the hedge boxes and the keyboard navigation table.
namespace FastOrderRules {

// The controls the keyboard navigation knows.
enum class Control {
    None,
    Batch,
    Fast,
    Account,
    Instrument,
    Buy,
    Sale,
    Hedge,
    Arbitrage,
    Open,
    CloseToday,
    Close,
    CloseAll,
    Volume,
    Price,
    Order,
    Cancel,
    Parked,
};

struct Move
{
    enum Kind { NotHandled, Focus, Click, StepDown, StepUp };
    Kind kind = NotHandled;
    Control target = Control::None;

    bool operator==(const Move &) const = default;
};

// What a key (a Qt::Key; Tab counts as down) does with `focus` holding the focus. `direction`
// is the selected direction button (Sale when it is selected, else Buy), `offset` the selected
// offset button (Close, else CloseToday, else Open).
Move Navigate(Control focus, int key, Control direction, Control offset);

// p% of the maximum volume label: (p × M) div 100 when both the label's number M and the
// item's p ("15%") are positive integers; nothing otherwise.
std::optional<int> ProportionVolume(const QString &maxVolumeText, const QString &itemText);

// The figure the maximum volume label shows for an offset code: openable for "0",
// closable today for "3", closable otherwise.
int MaxVolumeFor(const QString &offset, int openable, int closableToday, int closable);

// "3" for 保值, "2" for 套利, "1" for neither.
QString HedgeCode(bool hedge, bool arbitrage);

} // namespace FastOrderRules

} // namespace velmora
