#pragma once

#include "records/KeyedGridStage.h"

#include <QString>

namespace velmora {

struct MessageEnvelope;
class RecordContext;
class RecordTableModel;

// The positions store: position totals (one row per account, instrument, direction and hedge
// flag) and position details (one row per opening trade still held), kept equal to the
// library's latest record of each row. Rows whose quantity falls to zero leave the grid.
//
// Threads: GUI only. The On* calls run inside the grid's update bracket and stage; the Apply*
// calls at the bracket's end write the batch as one model change.
class TElePosition
{
public:
    explicit TElePosition(RecordContext &context);

    void bindModels(RecordTableModel *totals, RecordTableModel *details);

    // One position summary record (bracket 6).
    void OnPositionTotal(const MessageEnvelope *envelope, const QString &account);
    void ApplyPositionTotals();

    // One position detail record (bracket 5).
    void OnPositionDetail(const MessageEnvelope *envelope, const QString &account);
    void ApplyPositionDetails();

private:
    RecordContext &m_context;
    KeyedGridStage m_totals;
    KeyedGridStage m_details;
};

} // namespace velmora
