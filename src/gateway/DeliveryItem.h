#pragma once

#include "gateway/GbkText.h"
#include "gateway/ThostRecords.h"

#include <QString>

#include <cstdint>

namespace velmora {

// One delivery of the library: the envelope and the account id text, both owned by the library
// until the envelope is released with FreeMessageData (exactly once, by whoever takes the item),
// and its place in the arrival order (ArrivalClock), taken at the callback.
struct DeliveryItem
{
    MessageEnvelope *envelope = nullptr;
    const char *accountId = nullptr;
    std::uint64_t arrival = 0;

    QString account() const { return GbkText::readText(accountId); }
};

} // namespace velmora
