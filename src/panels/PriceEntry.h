#pragma once

class QLineEdit;

namespace velmora {

// Once a price has been entered: selects the part of it that a typed number replaces, the
// decimals when the tick has any, else as many trailing characters as the tick has (a tick
// of 0 counts as 1). An existing selection is kept.
void SelectReplaceablePricePart(QLineEdit *edit, double tick);

} // namespace velmora
