#pragma once

#include "gateway/ThostRecords.h"

#include <QString>

namespace velmora {

// The four readers of a library envelope. All accept a null envelope.
class EnvelopeReader
{
public:
    // Error code reported when there is no envelope at all.
    static constexpr int kNoEnvelope = 999;

    // The record: Data when ErrorID is not negative, else null (a negative code means the
    // library has no usable record, whatever Data points at).
    static const void *record(const MessageEnvelope *message);
    template<class Record>
    static const Record *record(const MessageEnvelope *message)
    {
        return static_cast<const Record *>(record(message));
    }

    // ErrorID, or kNoEnvelope.
    static int errorCode(const MessageEnvelope *message);
    // ErrorMsg (GBK, read within its width); empty without an envelope.
    static QString errorText(const MessageEnvelope *message);
    // IsLast; false without an envelope.
    static bool isLast(const MessageEnvelope *message);
};

} // namespace velmora
