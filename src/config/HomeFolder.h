#pragma once

#include <QString>

namespace velmora {

// The terminal's home folder with its sub-folders "ini" (settings and data files), "oem"
// (branding), "Sounds" (notice sounds) and "log" (daily event logs).
//
// Where it is, first match wins:
//   1. the --home option (resolve() takes its parsed value),
//   2. the environment variable VELMORA_HOME,
//   3. the folder of the executable, when it is writable,
//   4. $XDG_DATA_HOME/velmora (~/.local/share/velmora when XDG_DATA_HOME is unset).
class HomeFolder
{
public:
    static constexpr const char *EnvironmentVariable = "VELMORA_HOME";

    HomeFolder() = default;
    explicit HomeFolder(const QString &root);

    // Picks the home folder as above. `homeOption` is the value of --home (empty when not
    // given); `executableDir` is for tests (default: the folder of the running executable).
    static HomeFolder resolve(const QString &homeOption, const QString &executableDir = {});

    // The value of "--home DIR" or "--home=DIR" in the arguments, for programs that do not
    // parse their command line with Qt. Empty when absent.
    static QString homeOption(int argc, const char *const *argv);

    // The folder of the running executable (from /proc/self/exe; no QCoreApplication needed).
    static QString executableDir();

    // Creates the home folder and its four sub-folders when missing. False when one cannot be
    // made; errorString() says which.
    bool ensureFolders();
    const QString &errorString() const { return m_error; }

    bool isNull() const { return m_root.isEmpty(); }
    const QString &root() const { return m_root; }
    QString iniDir() const;
    QString oemDir() const;
    QString soundsDir() const;
    QString logDir() const;

    // Full path of a file in "ini" / "oem" / "Sounds".
    QString iniFile(const QString &name) const;
    QString oemFile(const QString &name) const;
    QString soundFile(const QString &name) const;

private:
    QString m_root;
    QString m_error;
};

} // namespace velmora
