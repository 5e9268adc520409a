#pragma once

#include "gateway/TraderApi.h"

#include <QString>

namespace velmora {

// Loads the trading library at run time and resolves its 42 functions into a TraderApiTable.
//
// Which file: an explicit path (the "--traderapi PATH" option), else the VELMORA_TRADERAPI
// environment variable, else "libtraderapi.so" beside the executable. Relative paths are made
// absolute first, so the dynamic linker's search path is never consulted.
//
// All or nothing: when the file cannot be loaded or any of the 42 functions is missing, load()
// returns false, errorString() says why (naming the missing function), and nothing stays loaded.
//
// A loaded library stays loaded for the life of the process (its threads may still be running
// at exit); unload() is for tests and explicit use only.
class LibraryLoader
{
public:
    using SetDataDirectoryFn = void (*)(const char *directory);

    static constexpr const char *kFileName = "libtraderapi.so";
    static constexpr const char *kEnvironmentVariable = "VELMORA_TRADERAPI";

    LibraryLoader() = default;
    ~LibraryLoader() = default; // deliberately keeps the library loaded
    LibraryLoader(const LibraryLoader &) = delete;
    LibraryLoader &operator=(const LibraryLoader &) = delete;

    // Loads the library chosen by resolvePath(explicitPath). Fails when one is already loaded.
    bool load(const QString &explicitPath = {});
    bool isLoaded() const { return m_handle != nullptr; }

    // The resolved function table, or null when nothing is loaded.
    const TraderApiTable *table() const { return isLoaded() ? &m_table : nullptr; }
    // The optional "simSetDataDirectory" export (the simulated library's home folder), or null.
    SetDataDirectoryFn setDataDirectory() const { return m_setDataDirectory; }
    // Any other export of the loaded library (e.g. a simulator's control functions), or null.
    void *resolve(const char *symbol) const;

    // The file chosen by the last load(), also after a failure.
    QString libraryPath() const { return m_path; }
    // Why the last load() failed; empty after a success.
    QString errorString() const { return m_error; }

    void unload();

    // explicitPath when not empty, else the environment variable when set and not empty, else
    // defaultPath(); made absolute.
    static QString resolvePath(const QString &explicitPath);
    // kFileName in the executable's folder (QCoreApplication::applicationDirPath() when an
    // application object exists, else the folder of /proc/self/exe).
    static QString defaultPath();

private:
    void *m_handle = nullptr;
    TraderApiTable m_table{};
    SetDataDirectoryFn m_setDataDirectory = nullptr;
    QString m_path;
    QString m_error;
};

} // namespace velmora
