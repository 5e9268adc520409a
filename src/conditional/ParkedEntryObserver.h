#pragma once

#include "conditional/ParkedEntry.h"

namespace velmora {

// What the conditional-order store tells its grid about the local entries. Called on the
// thread that made the change (the GUI thread, the core tick thread, the session worker),
// outside the store's lock, with a copy of the entry.
class ParkedEntryObserver
{
public:
    virtual ~ParkedEntryObserver() = default;
    virtual void entryAdded(const ParkedEntry &entry) = 0;
    // Fired, deleted or expired: the entry with its final status and trigger time. It may
    // arrive before entryAdded when another thread fired the entry meanwhile.
    virtual void entryFinished(const ParkedEntry &entry) = 0;
};

} // namespace velmora
