/*
 * Registers, with the settings store, a loader and a saver step for each of the two default volume
 * files, whose paths are built once from the home folder. Each step lambda keeps a reference to
 * the engine, which must therefore outlive every run of the steps, while the paths are copied into
 * the lambdas.
 */
#include "orders/DefaultVolumeSteps.h"

#include "config/ConfigLog.h"
#include "config/SettingsStore.h"
#include "orders/actOrder.h"

#include <stdexcept>

namespace velmora {

void RegisterDefaultVolumeSteps(SettingsStore &store, actOrder &engine)
{
    const HomeFolder &home = store.home();
    const QString productFile = home.iniFile(QString::fromLatin1(ProductVolumeTable::FileName));
    const QString groupFile = home.iniFile(QString::fromLatin1(GroupVolumeList::FileName));
    store.setLoader(SettingsStep::ProductVolume, [&engine, productFile] {
        // Load reports how many product items it left out; only a positive count becomes a
        // warning.
        const int dropped = engine.productVolumes().Load(productFile);
        if (dropped > 0)
            qCWarning(lcConfig) << productFile << ": items beyond slot 600 not loaded:" << dropped;
    });
    store.setSaver(SettingsStep::ProductVolume, [&engine, productFile] {
        if (!engine.productVolumes().Save(productFile))
            throw std::runtime_error("ProductVolume.ini not written");
    });
    store.setLoader(SettingsStep::GroupVolume,
                    [&engine, groupFile] { engine.groupVolumes().Load(groupFile); });
    store.setSaver(SettingsStep::GroupVolume, [&engine, groupFile] {
        if (!engine.groupVolumes().Save(groupFile))
            throw std::runtime_error("GroupVolume.ini not written");
    });
}

} // namespace velmora
