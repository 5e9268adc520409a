/*
 * Reads the four branding texts of the Caption section into the struct. There is no save.
 */
#include "config/CaptionConfig.h"

#include "config/SettingsFields.h"

namespace velmora {

void CaptionConfig::load(const IniFile &ini)
{
    const detail::SectionReader reader(ini, QString::fromLatin1(Section));
    reader.text("SysCaption", sysCaption);
    reader.text("WebCaption", webCaption);
    reader.text("WebAddress", webAddress);
    reader.text("HelpAddress", helpAddress);
}

} // namespace velmora
