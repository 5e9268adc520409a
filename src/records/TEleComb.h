#pragma once

#include "records/KeyedGridStage.h"

#include <QString>

namespace velmora {

struct MessageEnvelope;
class RecordContext;
class RecordTableModel;

// The combination positions store: one row per combination leg, found by account, trade number
// and exchange; a leg whose amount falls to zero leaves the grid.
//
// Threads: GUI only, inside the grid's update bracket; ApplyCombinations at its end.
class TEleComb
{
public:
    explicit TEleComb(RecordContext &context);

    void bindModel(RecordTableModel *combinations);

    void OnCombinationPosition(const MessageEnvelope *envelope, const QString &account);
    void ApplyCombinations();

    // The first combination reply has been delivered completely.
    bool firstReplyDone() const { return m_firstReplyDone; }

private:
    RecordContext &m_context;
    KeyedGridStage m_legs;
    bool m_firstReplyDone = false;
};

} // namespace velmora
