// libFuzzer target: the INI reader and writer on arbitrary bytes. A parse must never crash,
// and what it writes must read back to the same sections and keys.
#include "config/IniFile.h"
#include "config/Settings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace velmora;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const IniFile ini = IniFile::parse(bytes);

    // The settings structs read whatever is there without trouble.
    Settings settings;
    settings.base.load(ini);
    settings.orderPanelSeq.load(ini);
    settings.hotKeys.loadKeysAndMouse(ini);
    settings.hotKeys.loadConditionKeys(ini);
    settings.mainFormPos.load(ini);
    settings.marketStyle.load(ini);
    if (settings.orderPanelSeq.defStyle < 0 || settings.orderPanelSeq.defStyle > 2)
        std::abort();
    if (settings.base.hedgeFlag != QLatin1String("1") &&
        settings.base.hedgeFlag != QLatin1String("2") &&
        settings.base.hedgeFlag != QLatin1String("3"))
        std::abort();

    const IniFile again = IniFile::parse(ini.serialize());
    if (again.sections() != ini.sections())
        std::abort();
    return 0;
}
