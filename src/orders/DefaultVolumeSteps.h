#pragma once

namespace velmora {

class SettingsStore;
class actOrder;

// Registers the load and save steps of "ProductVolume.ini" and "GroupVolume.ini" (the
// engine's default volume tables) with the settings store, in its "ini" folder. Items of a
// product file beyond the 601st slot are logged and not loaded.
void RegisterDefaultVolumeSteps(SettingsStore &store, actOrder &engine);

} // namespace velmora
