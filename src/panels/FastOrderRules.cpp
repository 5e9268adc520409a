/*
 * Pure functions for the fast order window. Navigate maps a key and the focused control to a Move,
 * and the other three turn field texts into the numbers and codes the window shows or sends.
 * Nothing here keeps state, so each call depends only on its arguments.
 */
#include "panels/FastOrderRules.h"

#include <Qt>

#include <limits>

namespace velmora::FastOrderRules {

namespace {

Move focusOn(Control target)
{
    return {Move::Focus, target};
}

} // namespace

Move Navigate(Control focus, int key, Control direction, Control offset)
{
    // Return and Enter count the same, and Tab and Down both move forward.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool down = key == Qt::Key_Down || key == Qt::Key_Tab;
    const bool forward = enter || down;
    const bool up = key == Qt::Key_Up;
    const bool left = key == Qt::Key_Left;
    const bool right = key == Qt::Key_Right;

    // The three buttons: Enter clicks, down and up walk round the buttons and the batch box.
    const auto button = [&](Control next, Control previous) -> Move {
        if (enter)
            return {Move::Click, focus};
        if (down)
            return focusOn(next);
        if (up)
            return focusOn(previous);
        return {};
    };

    switch (focus) {
    case Control::Batch:
        // Forward runs Batch, Fast, Account, Instrument, the selected direction, the selected
        // offset, Volume, Price, Order, Cancel, Parked and back to Batch; Up walks the same ring
        // the other way.
        return forward ? focusOn(Control::Fast) : up ? focusOn(Control::Parked) : Move{};
    case Control::Fast:
        return forward ? focusOn(Control::Account) : up ? focusOn(Control::Batch) : Move{};
    case Control::Account:
        return forward ? focusOn(Control::Instrument) : up ? focusOn(Control::Fast) : Move{};
    case Control::Instrument:
        return forward ? focusOn(direction) : up ? focusOn(Control::Account) : Move{};
    case Control::Buy:
    // Left and Right pick the other direction button, so with Buy focused, Right moves the focus
    // to Sale.
    case Control::Sale:
        if (forward)
            return focusOn(offset);
        if (up)
            return focusOn(Control::Instrument);
        if (left)
            return focusOn(Control::Buy);
        if (right)
            return focusOn(Control::Sale);
        return {};
    case Control::Hedge:
    case Control::Arbitrage:
        return forward ? focusOn(offset) : up ? focusOn(direction) : Move{};
    case Control::Open:
    case Control::CloseToday:
    case Control::Close:
        // Up from an offset button skips the hedge boxes and goes straight to the selected
        // direction.
        return forward ? focusOn(Control::Volume) : up ? focusOn(direction) : Move{};
    case Control::CloseAll:
        return forward ? focusOn(Control::Volume) : up ? focusOn(offset) : Move{};
    case Control::Volume:
        if (forward)
            return focusOn(Control::Price);
        if (up)
            return focusOn(offset);
        // Left and Right on the number fields step the value instead of moving the focus.
        if (left)
            return {Move::StepDown, Control::Volume};
        if (right)
            return {Move::StepUp, Control::Volume};
        return {};
    case Control::Price:
        if (forward)
            return focusOn(Control::Order);
        if (up)
            return focusOn(Control::Volume);
        if (left)
            return {Move::StepDown, Control::Price};
        if (right)
            return {Move::StepUp, Control::Price};
        return {};
    case Control::Order:
        return button(Control::Cancel, Control::Price);
    case Control::Cancel:
        return button(Control::Parked, Control::Order);
    case Control::Parked:
        return button(Control::Batch, Control::Cancel);
    case Control::None:
        break;
    }
    return {};
}

std::optional<int> ProportionVolume(const QString &maxVolumeText, const QString &itemText)
{
    // The accelerator sign is dropped, so "&15%" reads as 15.
    QString item = itemText.trimmed();
    item.remove(QLatin1Char('&'));
    if (!item.endsWith(QLatin1Char('%')))
        return std::nullopt;
    item.chop(1);
    bool percentOk = false;
    bool maxOk = false;
    const qlonglong percent = item.toLongLong(&percentOk);
    const qlonglong max = maxVolumeText.trimmed().toLongLong(&maxOk);
    if (!percentOk || !maxOk || percent <= 0 || max <= 0)
        return std::nullopt;
    // Integer division: 15% of 200 is 30, but 7% of 10 is 0, which is returned as a value, not as
    // nothing.
    const qlonglong volume = percent * max / 100;
    if (volume > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(volume);
}

int MaxVolumeFor(const QString &offset, int openable, int closableToday, int closable)
{
    // Close ("1"), an empty code or any other code all take the closable figure.
    if (offset == QLatin1String("0"))
        return openable;
    if (offset == QLatin1String("3"))
        return closableToday;
    return closable;
}

QString HedgeCode(bool hedge, bool arbitrage)
{
    // A ticked hedge box wins when both are ticked.
    if (hedge)
        return QStringLiteral("3");
    if (arbitrage)
        return QStringLiteral("2");
    return QStringLiteral("1");
}

} // namespace velmora::FastOrderRules
