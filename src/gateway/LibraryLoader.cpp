/*
 * Chooses the library file through resolvePath(), opens it with dlopen and resolves every function
 * of the table with dlsym. The handle and table are kept only when every function is found. Each
 * failure leaves nothing loaded and stores a reason naming the path, which errorString() returns.
 */
#include "gateway/LibraryLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace velmora {
namespace {

QString executableFolder()
{
    // Without an application object there is no applicationDirPath(), so the target of
    // /proc/self/exe is read instead; if that yields nothing, the current directory is used.
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath();
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return executable.isEmpty() ? QDir::currentPath() : QFileInfo(executable).absolutePath();
}

QString lastDlError()
{
    // dlerror() returns the most recent error and clears it; null means no error is recorded.
    const char *error = dlerror();
    return error != nullptr ? QString::fromLocal8Bit(error) : QString();
}

} // namespace

QString LibraryLoader::defaultPath()
{
    return QDir(executableFolder()).absoluteFilePath(QString::fromLatin1(kFileName));
}

QString LibraryLoader::resolvePath(const QString &explicitPath)
{
    QString path = explicitPath;
    if (path.isEmpty())
        path = qEnvironmentVariable(kEnvironmentVariable);
    if (path.isEmpty())
        return defaultPath();
    return QFileInfo(path).absoluteFilePath();
}

bool LibraryLoader::load(const QString &explicitPath)
{
    if (isLoaded()) {
        // A second load is refused, and the library already open stays in use.
        m_error = QStringLiteral("交易库已经加载: %1").arg(m_path);
        return false;
    }
    // The chosen path is stored before any check, so libraryPath() names it even after a failure.
    m_path = resolvePath(explicitPath);
    m_error.clear();

    if (!QFileInfo(m_path).isFile()) {
        m_error = QStringLiteral("找不到交易库: %1").arg(m_path);
        return false;
    }

    // Clears any stale error so that the message read after dlopen belongs to this call.
    dlerror();
    // RTLD_NOW resolves the library's own undefined symbols at open time, so a broken file fails
    // here rather than on a later call. RTLD_LOCAL keeps its symbols out of lookups made for other
    // libraries.
    void *handle = dlopen(QFile::encodeName(m_path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        m_error = QStringLiteral("无法加载交易库 %1: %2").arg(m_path, lastDlError());
        return false;
    }

    TraderApiTable table{};
    const char *missing = nullptr;
// Expanded once for each name in TRADERAPI_FUNCTIONS. After the first missing name, the remaining
// lookups are skipped, and that first name is the one reported.
#define VELMORA_RESOLVE(name)                                                                      \
    if (missing == nullptr) {                                                                      \
        table.name = reinterpret_cast<Fn_##name>(dlsym(handle, #name));                            \
        if (table.name == nullptr)                                                                 \
            missing = #name;                                                                       \
    }
    TRADERAPI_FUNCTIONS(VELMORA_RESOLVE)
#undef VELMORA_RESOLVE

    if (missing != nullptr) {
        // Closes the half-resolved library so that nothing stays loaded after a failure.
        dlclose(handle);
        m_error = QStringLiteral("交易库 %1 缺少函数 %2").arg(m_path, QString::fromLatin1(missing));
        return false;
    }

    m_handle = handle;
    m_table = table;
    // Optional export: a null result is accepted and leaves setDataDirectory() null.
    m_setDataDirectory = reinterpret_cast<SetDataDirectoryFn>(dlsym(handle, "simSetDataDirectory"));
    return true;
}

void *LibraryLoader::resolve(const char *symbol) const
{
    if (m_handle == nullptr || symbol == nullptr)
        return nullptr;
    return dlsym(m_handle, symbol);
}

void LibraryLoader::unload()
{
    if (m_handle == nullptr)
        return;
    dlclose(m_handle);
    m_handle = nullptr;
    // Clears the table together with the handle so that no pointer into the closed library
    // remains.
    m_table = TraderApiTable{};
    m_setDataDirectory = nullptr;
}

} // namespace velmora
