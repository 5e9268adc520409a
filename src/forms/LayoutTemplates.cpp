/*
 * Serves six fixed docking layouts and their preview pictures from compiled-in Qt resources,
 * looked up by upper-cased name, and applies a parsed layout to the main window. The top-level and
 * main-site states are restored separately, and the columns are refitted afterwards.
 */
#include "forms/LayoutTemplates.h"

#include "forms/TfrmMain.h"

#include <QFile>

// The resources live in a static library: nothing would pull them in otherwise.
static void initTemplateResources()
{
    // A function-local static makes the resource registration happen once, on first use by load or
    // preview.
    static const bool done = [] {
        Q_INIT_RESOURCE(LayoutTemplates);
        return true;
    }();
    Q_UNUSED(done);
}

namespace velmora {

QStringList LayoutTemplates::names()
{
    return {QStringLiteral("CLASSICAL1"), QStringLiteral("CLASSICAL2"),
            QStringLiteral("CLASSICAL3"), QStringLiteral("PRO1"),
            QStringLiteral("PRO2"),       QStringLiteral("PRO3")};
}

std::optional<DockLayoutFile::Layout> LayoutTemplates::load(const QString &name)
{
    const QString upper = name.toUpper();
    // Unknown names are refused before any resource path is built.
    if (!names().contains(upper))
        return std::nullopt;
    initTemplateResources();
    QFile file(QStringLiteral(":/layouts/%1.txt").arg(upper));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DockLayoutFile::parse(file.readAll());
}

QPixmap LayoutTemplates::preview(const QString &name)
{
    const QString upper = name.toUpper();
    if (!names().contains(upper))
        return {};
    initTemplateResources();
    return QPixmap(QStringLiteral(":/layouts/%1.png").arg(upper));
}

bool LayoutTemplates::apply(TfrmMain &window, const DockLayoutFile::Layout &layout)
{
    bool ok = true;
    if (!layout.topSite.isEmpty())
        ok = window.restoreState(layout.topSite, DockLayoutFile::StateVersion) && ok;
    if (!layout.mainSite.isEmpty())
        ok = window.mainSite()->restoreState(layout.mainSite, DockLayoutFile::StateVersion) && ok;
    // grids moved to other panels: their figures must not come out cut ("21…")
    window.fitColumns();
    return ok;
}

} // namespace velmora
