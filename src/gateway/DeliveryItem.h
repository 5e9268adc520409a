#pragma once

#include "gateway/GbkText.h"
#include "gateway/ThostRecords.h"

#include <QString>

namespace velmora {

// One delivery of the library: the envelope and the account id text, both owned by the library
// until the envelope is released with FreeMessageData (exactly once, by whoever takes the item).
struct DeliveryItem
{
    MessageEnvelope *envelope = nullptr;
    const char *accountId = nullptr;

    QString account() const { return GbkText::readText(accountId); }
};

} // namespace velmora
