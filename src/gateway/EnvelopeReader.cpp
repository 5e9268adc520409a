/*
 * Null-tolerant readers of a library envelope: the record only when ErrorID is not negative, the
 * error code or kNoEnvelope, the decoded GBK error text, and IsLast as a bool.
 */
#include "gateway/EnvelopeReader.h"

#include "gateway/GbkText.h"

namespace velmora {

const void *EnvelopeReader::record(const MessageEnvelope *message)
{
    if (message == nullptr || message->ErrorID < 0)
        return nullptr;
    return message->Data;
}

int EnvelopeReader::errorCode(const MessageEnvelope *message)
{
    return message == nullptr ? kNoEnvelope : message->ErrorID;
}

QString EnvelopeReader::errorText(const MessageEnvelope *message)
{
    return message == nullptr ? QString() : GbkText::read(message->ErrorMsg);
}

bool EnvelopeReader::isLast(const MessageEnvelope *message)
{
    return message != nullptr && message->IsLast != 0;
}

} // namespace velmora
