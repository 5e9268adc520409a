#pragma once

namespace velmora {

class IniFile;

// Section "Risk" of "BaseConfig.ini": the pre-trade limits the order engine checks for every
// order to one account. Each limit has its own switch; only the duplicate guard is on in a new
// installation.
struct RiskConfig
{
    static constexpr const char *Section = "Risk";

    // Refuses an order of more lots than this (per account, per order).
    bool maxLotsActive = false;
    int maxLots = 100;
    // Refuses an account's order when this many went out in the last second.
    bool orderRateActive = false;
    int maxOrdersPerSecond = 5;
    // Asks before the same account, instrument, direction, price and volume goes out again
    // within this many milliseconds.
    bool duplicateGuardActive = true;
    int duplicateGuardMs = 1000;
    // Asks before a limit price further than this many ticks from the last price goes out.
    bool priceBandActive = false;
    int priceBandTicks = 20;

    void load(const IniFile &ini);
    void save(IniFile &ini) const;

    bool operator==(const RiskConfig &) const = default;
};

} // namespace velmora
