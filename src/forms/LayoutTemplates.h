#pragma once

#include "forms/DockLayoutFile.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class TfrmMain;

// The six docking layouts the setting guide offers, carried as resources in the format of
// "Dock.ini", each with a 403 x 284 preview picture.
class LayoutTemplates
{
public:
    static QStringList names();
    // Case does not matter ("pro2" is "PRO2"); none for an unknown name.
    static std::optional<DockLayoutFile::Layout> load(const QString &name);
    static QPixmap preview(const QString &name);
    // Replaces the window's docking layout; false when Qt refuses a state.
    static bool apply(TfrmMain &window, const DockLayoutFile::Layout &layout);
};

} // namespace velmora
