#pragma once

#include "gateway/ThostRecords.h"

#include <QString>

namespace velmora {

// One instrument of the store: the library's record, copied verbatim, its price decimals and
// the texts every lookup returns (decoded once). Immutable once stored.
struct InstrumentEntry
{
    CThostFtdcInstrumentField record{};
    int priceDecimals = 0;
    QString code;     // trimmed, as the library spells it
    QString exchange; // exchange code, not its display text
    QString name;
    QString product;
};

} // namespace velmora
