/*
 * Turns the --home value, VELMORA_HOME, the executable's folder or the XDG data folder into one
 * absolute root, taking the first that applies, and builds every sub-folder and file path from
 * that root by appending a fixed name. A HomeFolder with an empty root stays empty, so isNull()
 * can report it. ensureFolders() creates the folders on disk before anything is written there, and
 * it records in m_error which folder it could not create.
 */
#include "config/HomeFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace velmora {

namespace {

// Makes a relative path absolute against the current working directory and removes "." and ".."
// parts, so "a/../b" run from /tmp gives "/tmp/b".
QString absoluteClean(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

// An empty root is kept empty rather than made absolute, because QDir("") stands for the working
// directory and would hide a null home.
HomeFolder::HomeFolder(const QString &root)
    : m_root(root.isEmpty() ? QString() : absoluteClean(root))
{}

HomeFolder HomeFolder::resolve(const QString &homeOption, const QString &executableDir)
{
    if (!homeOption.isEmpty())
        return HomeFolder(homeOption);
    const QString fromEnvironment = qEnvironmentVariable(EnvironmentVariable);
    if (!fromEnvironment.isEmpty())
        return HomeFolder(fromEnvironment);

    // Tests pass a folder here; otherwise it comes from /proc/self/exe.
    const QString exeDir = executableDir.isEmpty() ? HomeFolder::executableDir() : executableDir;
    if (!exeDir.isEmpty()) {
        const QFileInfo info(exeDir);
        // A folder that is missing or read-only falls through to the XDG location.
        if (info.isDir() && info.isWritable())
            return HomeFolder(exeDir);
    }

    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return HomeFolder(dataHome + QStringLiteral("/velmora"));
}

QString HomeFolder::homeOption(int argc, const char *const *argv)
{
    QString value;
    // Starts at 1 to skip the program name. A later match replaces an earlier one, so "--home a
    // --home=b" gives "b". A trailing "--home" with no value keeps the earlier value. Anything
    // after "--" is not examined.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--home") == 0) {
            if (i + 1 < argc)
                value = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strncmp(arg, "--home=", 7) == 0) {
            value = QString::fromLocal8Bit(arg + 7);
        } else if (std::strcmp(arg, "--") == 0) {
            break;
        }
    }
    return value;
}

QString HomeFolder::executableDir()
{
    // canonicalFilePath() is empty when the link cannot be resolved, and then resolve() skips the
    // executable-folder step.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

bool HomeFolder::ensureFolders()
{
    m_error.clear();
    if (m_root.isEmpty()) {
        m_error = QStringLiteral("no home folder");
        return false;
    }
    // Stops at the first folder that cannot be made; folders created before it stay.
    for (const QString &dir : {m_root, iniDir(), oemDir(), soundsDir(), logDir()}) {
        if (!QDir().mkpath(dir)) {
            m_error = QStringLiteral("cannot create folder %1").arg(dir);
            return false;
        }
    }
    return true;
}

QString HomeFolder::iniDir() const
{
    return m_root + QStringLiteral("/ini");
}

QString HomeFolder::oemDir() const
{
    return m_root + QStringLiteral("/oem");
}

QString HomeFolder::soundsDir() const
{
    return m_root + QStringLiteral("/Sounds");
}

QString HomeFolder::logDir() const
{
    return m_root + QStringLiteral("/log");
}

QString HomeFolder::iniFile(const QString &name) const
{
    return iniDir() + QLatin1Char('/') + name;
}

QString HomeFolder::oemFile(const QString &name) const
{
    return oemDir() + QLatin1Char('/') + name;
}

QString HomeFolder::soundFile(const QString &name) const
{
    return soundsDir() + QLatin1Char('/') + name;
}

} // namespace velmora
