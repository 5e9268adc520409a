#pragma once

#include "gateway/ThostRecords.h"
#include "market/TheyueItem.h"
#include "market/grid/TblCacheEntry.h"

#include <QList>

namespace velmora {

class RecordTableModel;

// The instruments grid (cxViewHeYue): what one instrument record shows there, and the
// candidate list the group editor takes from it.
class InstrumentGrid
{
public:
    // The row of one instrument, keyed by its trimmed code. Plain data: build it on any
    // thread (the session worker stages the rows of one instrument reply batch).
    static TblCacheEntry EntryOf(const CThostFtdcInstrumentField &record);

    // Adds one row per record whose trimmed code is not in the grid yet, in one model change
    // (GUI thread). Returns the number of rows added.
    static int AddInstruments(RecordTableModel &grid,
                              const QList<const CThostFtdcInstrumentField *> &records);

    // One item per row with an instrument code: code, name, exchange display text, product.
    static QList<TheyueItem> Candidates(const RecordTableModel &grid);
};

} // namespace velmora
