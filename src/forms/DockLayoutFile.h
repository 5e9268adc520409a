#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// "Dock.ini": the docking layout of the main window, written whole at exit and read whole at
// start. Two states: the top site (the quote panel) and the main site (the record panels),
// each a QMainWindow::saveState() kept as base64 text in section "Dock". The layout
// templates use the same format.
class DockLayoutFile
{
public:
    // Raised when the panels change in a way an older layout cannot describe.
    static constexpr int StateVersion = 1;

    struct Layout
    {
        QByteArray topSite;
        QByteArray mainSite;
        bool operator==(const Layout &) const = default;
    };

    // None for a missing or unreadable file, another version, or no states at all.
    static std::optional<Layout> load(const QString &path);
    static std::optional<Layout> parse(const QByteArray &content);
    // Atomic: a failed write leaves the old file.
    static bool save(const QString &path, const Layout &layout);
};

} // namespace velmora
