#pragma once

namespace velmora {

// The settings an order reads on its way out (limits, group split, rounding, batch window),
// copied so an order placed off the GUI thread never reads the live settings.
struct OrderSettings
{
    int volumeLimit = 0;
    bool splitActive = false;
    int tSplit = 0;
    int intTimes = 1;
    int intVolume = 1;
    int calcVolumeDecimal = 0;
    bool orderBatchActive = false;
};

} // namespace velmora
