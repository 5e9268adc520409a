/*
 * Reads and writes the two dock states as base64 text in one INI section, next to a version
 * number. Both load and parse go through fromIni, so a file on disk and an in-memory template are
 * accepted or refused by the same rules.
 */
#include "forms/DockLayoutFile.h"

#include "config/IniFile.h"

namespace velmora {

namespace {

const QString Section = QStringLiteral("Dock");
const QString VersionKey = QStringLiteral("Version");
const QString TopKey = QStringLiteral("TopSite");
const QString MainKey = QStringLiteral("MainSite");

std::optional<DockLayoutFile::Layout> fromIni(const IniFile &ini)
{
    // A missing version key yields -1, which never equals StateVersion, so a file without the key
    // is refused.
    if (ini.intValue(Section, VersionKey, -1) != DockLayoutFile::StateVersion)
        return std::nullopt;
    const auto decode = [&](const QString &key) {
        // Decoding is strict: text that is not valid base64 gives an empty state rather than a
        // partly decoded one.
        const auto result = QByteArray::fromBase64Encoding(ini.value(Section, key).toLatin1(),
                                                           QByteArray::AbortOnBase64DecodingErrors);
        return result ? *result : QByteArray();
    };
    DockLayoutFile::Layout layout{decode(TopKey), decode(MainKey)};
    // The layout is refused only when both states are empty; one usable state is still returned
    // with the other left empty.
    if (layout.topSite.isEmpty() && layout.mainSite.isEmpty())
        return std::nullopt;
    return layout;
}

} // namespace

std::optional<DockLayoutFile::Layout> DockLayoutFile::load(const QString &path)
{
    IniFile ini(path);
    if (!ini.load())
        return std::nullopt;
    return fromIni(ini);
}

std::optional<DockLayoutFile::Layout> DockLayoutFile::parse(const QByteArray &content)
{
    return fromIni(IniFile::parse(content));
}

bool DockLayoutFile::save(const QString &path, const Layout &layout)
{
    IniFile ini(path);
    ini.setInt(Section, VersionKey, StateVersion);
    ini.setValue(Section, TopKey, QString::fromLatin1(layout.topSite.toBase64()));
    ini.setValue(Section, MainKey, QString::fromLatin1(layout.mainSite.toBase64()));
    return ini.save();
}

} // namespace velmora
