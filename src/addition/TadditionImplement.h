#pragma once

#include <cstdint>

namespace velmora {

// The host services behind the plug-in command entry, in slot order. Each takes the command's
// record and returns the command's result. A host provides the first three; the last six are
// not provided by this system and answer -1.
class TadditionImplement
{
public:
    virtual ~TadditionImplement() = default;

    virtual std::intptr_t addMenuItem(void *record) = 0;        // command 20000
    virtual std::intptr_t listActiveAccounts(void *record) = 0; // command 30000
    virtual std::intptr_t clearPosition(void *record) = 0;      // command 40000

    virtual std::intptr_t unprovided30001(void *) { return -1; }
    virtual std::intptr_t unprovided30002(void *) { return -1; }
    virtual std::intptr_t unprovided30003(void *) { return -1; }
    virtual std::intptr_t unprovided30004(void *) { return -1; }
    virtual std::intptr_t unprovided30005(void *) { return -1; }
    virtual std::intptr_t unprovided40001(void *) { return -1; }
};

} // namespace velmora
